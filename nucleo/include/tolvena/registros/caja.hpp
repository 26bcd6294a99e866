/*
 * Defines the data shapes of a cash shift and the field-by-field description that goes with each
 * one. Each record struct has a describir template that hands the visitor v a JSON name, a
 * reference to the member, a value rule and, where needed, a Presencia; what happens to them is up
 * to the visitor. The movement records share the fields of DatosMovimiento through
 * describirMovimiento, and two of them also forward to comprobarMovimiento for a check across
 * fields. CierreTurno and EstadoTurno nest the shift, its summary and its movements. Money is held
 * as decimal text in std::string, not as a floating-point number.
 */
#pragma once
// Turnos de caja, su resumen, movimientos de efectivo y las cargas de los comandos de caja.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/registros/esquema.hpp"
#include "tolvena/registros/vocabularios.hpp"

namespace tolvena::registros {

inline constexpr std::string_view kMensajeValorMovimiento = "El valor debe ser mayor que cero";

// The closing data are optional, so a shift that does not have them yet can be represented; the
// opening data are plain strings and have no such unset state.
struct Turno {
  static constexpr std::string_view kNombre = "Turno";
  std::string id;
  std::string caja;
  std::string estado;
  std::string abiertoPor;
  std::string abiertoEn;
  std::string baseEfectivo;
  std::optional<std::string> cerradoPor;
  std::optional<std::string> cerradoEn;
  std::optional<std::string> valorEsperado;
  std::optional<std::string> valorContado;
  std::optional<std::string> diferencia;
  std::optional<std::string> nota;
};
template <class V>
void describir(V& v, Turno& r) {
  // The literal is the key in the JSON, so changing it changes the format, while renaming the C++
  // member does not.
  v.campo("id", r.id, identificador());
  v.campo("caja", r.caja, texto());
  v.campo("estado", r.estado, de(kEstadoTurno));
  v.campo("abiertoPor", r.abiertoPor, identificador());
  v.campo("abiertoEn", r.abiertoEn, marcaTiempo());
  v.campo("baseEfectivo", r.baseEfectivo, decimal());
  v.campo("cerradoPor", r.cerradoPor, identificador(), Presencia::nulable);
  v.campo("cerradoEn", r.cerradoEn, marcaTiempo(), Presencia::nulable);
  v.campo("valorEsperado", r.valorEsperado, decimal(), Presencia::nulable);
  v.campo("valorContado", r.valorContado, decimal(), Presencia::nulable);
  v.campo("diferencia", r.diferencia, decimal(), Presencia::nulable);
  // nota may be null or missing; the closing fields above use nulable, which allows null but still
  // expects the key.
  v.campo("nota", r.nota, texto(), Presencia::nulableOpcional);
}

// Ventas y cobros del turno hechos sin conexión que llegaron después del cierre.
struct AjustePosterior {
  static constexpr std::string_view kNombre = "AjustePosterior";
  // Starts as "0" and not as empty text, so an adjustment that was not filled in still holds a
  // decimal.
  std::string efectivo = "0";
  std::int64_t ventas = 0;
  std::int64_t cobros = 0;
};
template <class V>
void describir(V& v, AjustePosterior& r) {
  v.campo("efectivo", r.efectivo, decimal());
  // The two counts have a floor of 0; efectivo takes decimal(), which is not the non-negative rule
  // used for movement values.
  v.campo("ventas", r.ventas, entero(0));
  v.campo("cobros", r.cobros, entero(0));
}

struct ResumenTurno {
  static constexpr std::string_view kNombre = "ResumenTurno";
  std::string turnoId;
  std::string desde;
  std::string hasta;
  std::string baseEfectivo;
  Mapa<std::string> ventas;
  Mapa<std::string> cobros;
  Mapa<std::string> devoluciones;
  Mapa<std::string> pagosProveedores;
  Mapa<std::string> propinas;
  std::string ingresos = "0";
  std::string retiros = "0";
  std::string gastos = "0";
  std::string redondeo = "0";
  AjustePosterior ajustePosterior;
  std::string cajaEsperada;
};
template <class V>
void describir(V& v, ResumenTurno& r) {
  // campo receives no default value, so a porOmision field that is absent keeps its member
  // initialiser: a summary without "retiros" ends with "0", and one without "propinas" with an
  // empty map.
  constexpr auto o = Presencia::porOmision;
  // One rule serves the five maps: keys must come from kMetodoPago and values must be decimals.
  const auto montos = mapa(decimal(), de(kMetodoPago));
  v.campo("turnoId", r.turnoId, identificador());
  v.campo("desde", r.desde, marcaTiempo());
  v.campo("hasta", r.hasta, marcaTiempo());
  v.campo("baseEfectivo", r.baseEfectivo, decimal());
  v.campo("ventas", r.ventas, montos);
  v.campo("cobros", r.cobros, montos);
  v.campo("devoluciones", r.devoluciones, montos);
  v.campo("pagosProveedores", r.pagosProveedores, montos);
  v.campo("propinas", r.propinas, montos, o);
  v.campo("ingresos", r.ingresos, decimal(), o);
  v.campo("retiros", r.retiros, decimal(), o);
  v.campo("gastos", r.gastos, decimal(), o);
  v.campo("redondeo", r.redondeo, decimal(), o);
  v.campo("ajustePosterior", r.ajustePosterior, registro, o);
  v.campo("cajaEsperada", r.cajaEsperada, decimal());
}

// DecimalNoNegativo mayor que cero.
std::optional<std::string> reglaValorMovimiento(std::string_view valor);

// Common part of the movement records. It declares no kNombre; each derived struct supplies its
// own.
struct DatosMovimiento {
  std::string id;
  std::string tipo;
  std::string valor;
  std::string motivo;
  std::optional<std::string> motivoCodigo;
};
// Because this is not called describir, a derived record that lacks its own overload cannot
// silently bind to one for the base and lose its extra fields.
template <class V>
void describirMovimiento(V& v, DatosMovimiento& r) {
  v.campo("id", r.id, identificador());
  v.campo("tipo", r.tipo, de(kTipoMovimientoCaja));
  // Two rules are combined: "0" passes decimalNoNegativo() but not reglaValorMovimiento, which
  // asks for more than zero.
  v.campo("valor", r.valor, con(decimalNoNegativo(), &reglaValorMovimiento));
  v.campo("motivo", r.motivo, recortado(1, 200));
  v.campo("motivoCodigo", r.motivoCodigo, de(kMotivoCodigo), Presencia::opcional);
}
// El código de motivo, si viene, es del mismo tipo de movimiento.
void comprobarMovimiento(const DatosMovimiento& r, std::vector<Falla>& fallas);

struct MovimientoCaja : DatosMovimiento {
  static constexpr std::string_view kNombre = "MovimientoCaja";
};
template <class V>
void describir(V& v, MovimientoCaja& r) {
  describirMovimiento(v, r);
}
// Holds the check that campo cannot make: each campo call sees one field, and this one compares
// motivoCodigo with tipo. It must be inline because it is an ordinary function defined in a
// header.
inline void comprobarRegistro(const MovimientoCaja& r, std::vector<Falla>& f) { comprobarMovimiento(r, f); }

// El movimiento como lo registró el servicio.
struct MovimientoCajaRegistrado : DatosMovimiento {
  static constexpr std::string_view kNombre = "MovimientoCajaRegistrado";
  std::string turnoId;
  std::string creadoPor;
  std::string creadoEn;
};
// Visits the shared fields first and then those added by the service, so a rule changed in
// describirMovimiento reaches this record too.
template <class V>
void describir(V& v, MovimientoCajaRegistrado& r) {
  describirMovimiento(v, r);
  v.campo("turnoId", r.turnoId, identificador());
  v.campo("creadoPor", r.creadoPor, identificador());
  v.campo("creadoEn", r.creadoEn, marcaTiempo());
}

// Carga de caja.movimiento.
struct ComandoMovimientoCaja : DatosMovimiento {
  static constexpr std::string_view kNombre = "ComandoMovimientoCaja";
  std::string turnoId;
};
template <class V>
void describir(V& v, ComandoMovimientoCaja& r) {
  describirMovimiento(v, r);
  v.campo("turnoId", r.turnoId, identificador());
}
// The overload for MovimientoCaja does not accept this sibling type, so the command needs its own.
inline void comprobarRegistro(const ComandoMovimientoCaja& r, std::vector<Falla>& f) { comprobarMovimiento(r, f); }

// Carga de caja.abrir.
struct AbrirCaja {
  static constexpr std::string_view kNombre = "AbrirCaja";
  std::optional<std::string> id;
  std::string caja = "Principal";
  std::string baseEfectivo = "0";
};
template <class V>
void describir(V& v, AbrirCaja& r) {
  v.campo("id", r.id, identificador(), Presencia::opcional);
  // "Principal" has 9 characters, inside the 1 to 60 range; a new default has to meet this rule as
  // well.
  v.campo("caja", r.caja, recortado(1, 60), Presencia::porOmision);
  v.campo("baseEfectivo", r.baseEfectivo, decimal(), Presencia::porOmision);
}

// Carga de caja.cerrar.
struct CerrarCaja {
  static constexpr std::string_view kNombre = "CerrarCaja";
  std::string turnoId;
  std::string valorContado;
  std::optional<std::string> nota;
};
// The payload carries the counted amount but neither valorEsperado nor diferencia, which exist in
// Turno. The note has a minimum length of 0, so it may be empty as well as absent.
template <class V>
void describir(V& v, CerrarCaja& r) {
  v.campo("turnoId", r.turnoId, identificador());
  v.campo("valorContado", r.valorContado, decimal());
  v.campo("nota", r.nota, recortado(0, 300), Presencia::opcional);
}

struct CierreTurno {
  static constexpr std::string_view kNombre = "CierreTurno";
  Turno turno;
  std::optional<ResumenTurno> resumen;
  std::vector<MovimientoCajaRegistrado> movimientos;
};
// A closing always has its shift, but its summary may be null. The movement list has no minimum
// size, so a shift without movements gives an empty list.
template <class V>
void describir(V& v, CierreTurno& r) {
  v.campo("turno", r.turno, registro);
  v.campo("resumen", r.resumen, registro, Presencia::nulable);
  v.campo("movimientos", r.movimientos, lista(registro));
}

// GET /caja/turnos/actual
struct EstadoTurno {
  static constexpr std::string_view kNombre = "EstadoTurno";
  std::optional<Turno> turno;
  std::optional<ResumenTurno> resumen;
  std::vector<MovimientoCajaRegistrado> movimientos;
  // Nests a whole CierreTurno by value, which requires that struct to be complete at this point;
  // keep it defined above.
  std::optional<CierreTurno> ultimoCierre;
};
template <class V>
void describir(V& v, EstadoTurno& r) {
  v.campo("turno", r.turno, registro, Presencia::nulable);
  v.campo("resumen", r.resumen, registro, Presencia::nulable);
  v.campo("movimientos", r.movimientos, lista(registro));
  v.campo("ultimoCierre", r.ultimoCierre, registro, Presencia::nulable);
}

// The views do not own their characters: copying a MotivoCaja, as motivosDeTipo does in its
// result, copies pointers and lengths, so the texts must outlive each copy.
struct MotivoCaja {
  std::string_view codigo;
  std::string_view tipo;
  std::string_view etiqueta;
};
// Los códigos de motivo en el orden en que se ofrecen, con su tipo y su etiqueta.
const std::vector<MotivoCaja>& motivosCaja();
// Los de un tipo de movimiento, en ese orden.
std::vector<MotivoCaja> motivosDeTipo(std::string_view tipo);

}  // namespace tolvena::registros
