#pragma once
// Cuentas de la caja: diferencia de un cierre, contador de billetes y monedas, el estado de caja
// que muestran las vistas, el registro del cierre, el comprobante y el aviso de ventas que llegaron
// después de cerrar. Montos en textos decimales; la hora y la fecha llegan ya formateadas.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvena::caja {

struct Cuadre {
  std::string diferencia;  // contado − esperado
  std::string estado;      // "cuadra", "faltan" o "sobran"
  std::string monto;       // valor absoluto de la diferencia
  bool operator==(const Cuadre&) const = default;
};
Cuadre cuadre(const std::string& esperado, const std::string& contado);

// Billetes de 100 000 a 2 000 y monedas de 1 000 a 50, en el orden en que se muestran.
inline constexpr std::array<std::int64_t, 11> kDenominaciones = {100'000, 50'000, 20'000, 10'000, 5'000, 2'000,
                                                                 1'000,   500,    200,    100,    50};
inline constexpr std::size_t kPrimeraMoneda = 6;
inline constexpr std::int64_t kMaxConteo = 9'999;

// Lo que queda de un conteo escrito: solo dígitos, los cuatro primeros.
std::int64_t conteoDesdeTexto(const std::string& texto);
// Suma (o resta) al conteo, sin salir de 0–9 999.
std::int64_t ajustarConteo(std::int64_t actual, std::int64_t delta);

struct TotalContador {
  std::string total;
  std::int64_t piezas = 0;
};
// REQUIERE: conteos.size() == kDenominaciones.size(). Con total escrito, ese es el total.
TotalContador totalContador(const std::vector<std::int64_t>& conteos, const std::optional<std::string>& totalEscrito);

using MapaMontos = std::vector<std::pair<std::string, std::string>>;  // método → monto, en orden

struct AjustePosterior {
  std::string efectivo = "0.0000";
  std::int64_t ventas = 0;
  std::int64_t cobros = 0;
};

struct UltimoCierreServicio {
  std::string turnoId;
  std::optional<std::string> valorEsperado;
  AjustePosterior ajustePosterior;
};

struct MovimientoVista {
  std::string id, tipo, valor, motivo;
  std::optional<std::string> motivoCodigo;
  std::string creadoEn;
};

// Lo que se necesita del estado del turno del servicio para armar el estado de caja.
struct TurnoAbierto {
  std::string id;
  std::string caja;
  std::string baseEfectivo;
  std::string cajaEsperada;
  MapaMontos propinas;
  MapaMontos ventas;  // lo vendido por medio, sin propinas
  std::string ingresos = "0.0000", retiros = "0.0000", gastos = "0.0000", redondeo = "0.0000";
};

// Ventas con tarjeta y por transferencia: no entran al cajón, pero el cajero entrega sus comprobantes.
inline constexpr const char* kMediosSinCajon[] = {"tarjeta", "transferencia"};

struct EstadoCaja {
  std::string nombre;
  std::string turno;
  bool abierta = false;
  std::optional<std::string> turnoId;
  std::string contadoInicial = "0";
  std::string esperado = "0";
  std::string ventasEfectivo = "0";
  MapaMontos propinas;
  std::string ingresos = "0", retiros = "0", gastos = "0";
  std::optional<std::string> redondeo;
  MapaMontos ventasOtrosMedios;  // tarjeta y transferencia, en ese orden
  std::vector<MovimientoVista> movimientos;
  std::optional<UltimoCierreServicio> ultimoCierre;
};

// horaApertura: la hora local del turno ya formateada ("9:05 a. m." o como la escriba quien llama).
EstadoCaja estadoCaja(const std::optional<TurnoAbierto>& turno, std::vector<MovimientoVista> movimientos,
                      std::optional<UltimoCierreServicio> ultimoCierre, const std::string& persona,
                      const std::string& horaApertura);

struct RegistroCierre {
  std::string caja, cerradoEn, inicial, ventasEfectivo;
  MapaMontos propinas;
  std::string ingresos, retiros, gastos, esperado, contado, diferencia, nota;
  std::optional<std::string> turnoId;
  std::optional<std::string> redondeo;
  MapaMontos ventasOtrosMedios;
};
RegistroCierre registroCierre(const EstadoCaja& estado, const std::string& contado, const std::string& nota,
                              const std::string& cerradoEn);

struct LineaTiquete {
  std::string cantidad, descripcion, total;
  bool operator==(const LineaTiquete&) const = default;
};
struct ResumenTiquete {
  std::string empresa, numero, fecha;
  std::vector<LineaTiquete> lineas;
  std::string total;
  std::optional<std::string> pie;
};
// fecha: la hora del cierre ya en formato local.
ResumenTiquete comprobanteCierre(const RegistroCierre& cierre, const std::string& fecha);

struct AvisoPosterior {
  std::int64_t ventas = 0, cobros = 0;
  std::string efectivo;           // como dinero
  std::string ahoraDeberiaHaber;  // como dinero
  std::string texto;
};
// El aviso solo existe si el último cierre del servicio es el del cierre guardado (o este no tiene
// turno) y reporta ventas o cobros posteriores.
std::optional<AvisoPosterior> avisoPosterior(const RegistroCierre& guardado,
                                             const std::optional<UltimoCierreServicio>& delServicio);

// Nombre visible de un método para el comprobante y el resumen.
std::string nombreMetodo(const std::string& metodo);
// Las propinas en el orden efectivo, tarjeta, transferencia y luego las demás, solo las mayores que 0.
MapaMontos propinasOrdenadas(const MapaMontos& propinas);

}  // namespace tolvena::caja
