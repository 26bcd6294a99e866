#pragma once
// Lo que comparten las operaciones del catálogo y el inventario: la escritura en curso con sus
// cambios por anunciar y la paginación.

#include <tolvena/base/resultado.hpp>
#include <tolvena/registros/reglas.hpp>
#include "almacen/almacen.hpp"
#include "almacen/pagina.hpp"

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contexto.hpp"
#include "http/cuerpo.hpp"
#include "sync/marca_tiempo.hpp"

namespace tolvena::servicio {

// Un cambio que la escritura anuncia en el flujo de eventos (entidad, registro, momento).
struct CambioAnunciado {
  std::string entidad;
  std::optional<std::string> id;
  std::string actualizadoEn;
};

// Una escritura en curso de una empresa. REQUIERE: `db` dentro de una transacción de escritura;
// quien la abrió registra `cambios` como eventos en esa misma transacción antes de confirmarla.
struct Escritura {
  Transaccion& t;
  std::string empresaId;
  RelojCambios& reloj;
  std::vector<CambioAnunciado> cambios;

  void anunciar(std::string entidad, std::optional<std::string> id, std::string actualizadoEn) {
    for (const auto& c : cambios)
      if (c.entidad == entidad && c.id == id) return;
    cambios.push_back({std::move(entidad), std::move(id), std::move(actualizadoEn)});
  }
};

// Listas del catálogo y del inventario: 100 por omisión y a lo más 500 (almacen/pagina.hpp).
inline constexpr ReglaPagina kReglaCatalogo{100, 500};

bool esIdentificador(std::string_view texto);
// Decimal canónico ("12.5" → "12.5000").
std::string canonico(std::string_view decimal);
// Diezmilésimas ↔ texto decimal canónico.
std::int64_t aEscalado(std::string_view decimal);
std::string deEscalado(std::int64_t escalado);
// UUID versión 4 aleatorio para registros creados en el servicio.
std::string idNuevo();
// UUID versión 7 (ordena por hora de creación) para las filas que se agregan sin parar, como el
// kárdex: su índice único crece por el final en vez de tocar una página al azar por fila.
std::string idOrdenado();

// El reloj de las marcas de cambio del catálogo, uno por proceso (las escrituras van de a una).
RelojCambios& relojCambios();

// Registra como eventos los cambios que juntó `e`, con el dispositivo que los causó, dentro de la
// transacción `t`; se avisan al flujo cuando la transacción se confirma. Para otras áreas que
// mueven existencias (ventas, compras, conteos) con `moverExistencia`.
void anunciarCambios(Contexto& ctx, Transaccion& t, const Escritura& e, const std::optional<std::string>& dispositivo);

}  // namespace tolvena::servicio
