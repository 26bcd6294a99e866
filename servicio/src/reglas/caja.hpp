#pragma once
// Reglas de la caja: abrir, mover y cerrar turnos, y lo que otras reglas (ventas, cobros,
// devoluciones, pagos) suman a un turno.

#include <map>
#include <optional>
#include <string>

#include "reglas/comandos.hpp"

namespace tolvena::servicio {

Estado aplicarCajaAbrir(ContextoComando& c);
Estado aplicarCajaMovimiento(ContextoComando& c);
Estado aplicarCajaCerrar(ContextoComando& c);

// Conceptos del resumen por medio de pago.
inline constexpr const char* kConceptoVentas = "ventas";
inline constexpr const char* kConceptoCobros = "cobros";
inline constexpr const char* kConceptoDevoluciones = "devoluciones";
inline constexpr const char* kConceptoPagosProveedores = "pagosProveedores";
inline constexpr const char* kConceptoPropinas = "propinas";

struct TurnoBreve {
  std::string id;
  std::string caja;
  bool abierto = false;
};
// El turno de la empresa, si existe.
std::optional<TurnoBreve> buscarTurno(Transaccion& t, const std::string& empresaId, const std::string& turnoId);
// El turno abierto en este momento (el de la caja "Principal" primero, si no el más reciente).
std::optional<TurnoBreve> turnoAbiertoActual(Transaccion& t, const std::string& empresaId);

// Suma (con signo) un monto en diezmilésimas al concepto y medio del turno.
void sumarAlTurno(Transaccion& t, const std::string& turnoId, const std::string& concepto, const std::string& metodo,
                  std::int64_t valor);
void sumarRedondeo(Transaccion& t, const std::string& empresaId, const std::string& turnoId, std::int64_t valor);
// Lo que llegó después de cerrar el turno: su efectivo y cuántas ventas y cobros.
void sumarAjustePosterior(Transaccion& t, const std::string& empresaId, const std::string& turnoId,
                          std::int64_t efectivo, int ventas, int cobros);
// Efectivo que debe haber en el cajón (diezmilésimas).
std::int64_t cajaEsperada(Transaccion& t, const std::string& empresaId, const std::string& turnoId);

// Columnas de la tabla turnos para SELECT.
extern const char* const kColumnasTurno;
// Montos del turno por concepto y medio de pago (diezmilésimas).
using MontosTurno = std::map<std::string, std::map<std::string, std::int64_t>>;
MontosTurno montosDe(Transaccion& t, const std::string& turnoId);
// Efectivo que debe haber en el cajón según la fila del turno y sus montos.
std::int64_t esperadaDe(const Fila& turno, const MontosTurno& montos);

}  // namespace tolvena::servicio
