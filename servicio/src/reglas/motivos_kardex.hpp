#pragma once
// Motivos de kardex que otras partes del servicio reconocen por su texto exacto.

#include <string>

namespace tolvena::servicio {

// Motivo de las existencias iniciales (las de la demostración y las que carga una importación de
// existencias): entran como `entrada` con este motivo exacto y su costo, y el diario las asienta contra
// los saldos iniciales, no como compra. Quien las revierta (deshacer la importación) deja una `salida`
// con el mismo motivo.
inline constexpr const char* kMotivoExistenciaInicial = "Inventario inicial";

// Las filas del kardex que son existencias iniciales, como condición SQL sobre sus columnas. Los
// ajustes y los traslados quedan fuera porque su motivo lo escribe la persona. El índice parcial de
// los informes se define con esta misma condición, y una consulta solo lo usa si la repite.
inline std::string condicionExistenciaInicial() {
  return std::string("motivo = '") + kMotivoExistenciaInicial + "' AND tipo <> 'ajuste' AND tipo <> 'traslado'";
}

}  // namespace tolvena::servicio
