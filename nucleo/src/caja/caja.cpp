/*
 * Works out what a cash drawer should hold, compares it with what was counted and words the result
 * for screens and receipts. Amounts travel as decimal strings and become Escalado integers only
 * while they are added or compared. An open shift becomes an EstadoCaja, which closing copies into
 * a RegistroCierre; that record then feeds both the printed receipt and the notice about
 * operations that arrive later.
 */
#include "tolvena/caja/caja.hpp"

#include <algorithm>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::caja {

using namespace tolvena::dinero;

namespace {

// A missing key reads as "0", so callers can pass the result straight to the decimal functions.
std::string montoDe(const MapaMontos& mapa, const std::string& clave) {
  for (const auto& [k, v] : mapa) {
    if (k == clave) return v;
  }
  return "0";
}

Escalado sumaDe(const MapaMontos& mapa) {
  Escalado total = 0;
  for (const auto& [k, v] : mapa) total += leerDecimal(v);
  return total;
}

}  // namespace

// The difference is counted minus expected: with 100 expected and 90 counted it is minus 10, the
// verdict is "faltan" and the last field holds a plain 10.
Cuadre cuadre(const std::string& esperado, const std::string& contado) {
  const Escalado d = leerDecimal(contado) - leerDecimal(esperado);
  return {escribirDecimal(d), d == 0 ? "cuadra" : (d < 0 ? "faltan" : "sobran"), escribirDecimal(d < 0 ? -d : d)};
}

// Skips non-digits and stops at the fifth digit, so "1.234" gives 1234 and "12345" also gives 1234
// before the clamp. Text without digits gives 0.
std::int64_t conteoDesdeTexto(const std::string& texto) {
  std::int64_t n = 0;
  int digitos = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') continue;
    if (digitos++ == 4) break;
    n = n * 10 + (c - '0');
  }
  return std::clamp<std::int64_t>(n, 0, kMaxConteo);
}

std::int64_t ajustarConteo(std::int64_t actual, std::int64_t delta) {
  return std::clamp<std::int64_t>(actual + delta, 0, kMaxConteo);
}

TotalContador totalContador(const std::vector<std::int64_t>& conteos, const std::optional<std::string>& totalEscrito) {
  TotalContador t;
  Escalado suma = 0;
  // Counts pair with denominations by index; missing counts add nothing and surplus ones are
  // ignored.
  for (std::size_t i = 0; i < kDenominaciones.size() && i < conteos.size(); ++i) {
    suma += static_cast<Escalado>(kDenominaciones[i]) * conteos[i] * kEscala;
    t.piezas += conteos[i];
  }
  // A typed total replaces the computed amount, but the number of pieces still comes from the
  // counts.
  t.total = totalEscrito ? escribirDecimal(leerDecimal(soloDigitos(*totalEscrito))) : escribirDecimal(suma);
  return t;
}

EstadoCaja estadoCaja(const std::optional<TurnoAbierto>& turno, std::vector<MovimientoVista> movimientos,
                      std::optional<UltimoCierreServicio> ultimoCierre, const std::string& persona,
                      const std::string& horaApertura) {
  EstadoCaja e;
  e.ultimoCierre = std::move(ultimoCierre);
  // With no open shift only the last close and the two texts are filled; the other fields keep
  // their defaults.
  if (!turno) {
    e.nombre = "Caja";
    e.turno = "Sin turno abierto, sesión de " + persona;
    return e;
  }
  e.nombre = turno->caja == "Principal" ? "Caja" : turno->caja;
  e.turno = "Turno abierto a las " + horaApertura;
  e.abierta = true;
  e.turnoId = turno->id;
  e.contadoInicial = turno->baseEfectivo;
  e.esperado = turno->cajaEsperada;
  e.propinas = turno->propinas;
  e.ingresos = turno->ingresos;
  e.retiros = turno->retiros;
  e.gastos = turno->gastos;
  e.redondeo = turno->redondeo;
  for (const char* medio : kMediosSinCajon)
    e.ventasOtrosMedios.emplace_back(medio, sumar("0", montoDe(turno->ventas, medio)));
  // Cash sales are derived by undoing every other movement in the expected cash. With 180
  // expected, 20 withdrawn, 10 spent, 30 paid in, a base of 100 and 5 in cash tips, sales are 180
  // + 20 + 10 - 30 - 100 - 5 = 75. A new kind of cash movement has to enter this formula too, or
  // it would show up as sales.
  const Escalado ventas = leerDecimal(turno->cajaEsperada) + leerDecimal(turno->retiros) + leerDecimal(turno->gastos) -
                          leerDecimal(turno->ingresos) - leerDecimal(turno->baseEfectivo) -
                          leerDecimal(montoDe(turno->propinas, "efectivo"));
  e.ventasEfectivo = escribirDecimal(ventas);
  e.movimientos = std::move(movimientos);
  return e;
}

// Copies the state so the record stands on its own, and takes the difference from cuadre so that
// it agrees with the verdict for the same two amounts.
RegistroCierre registroCierre(const EstadoCaja& estado, const std::string& contado, const std::string& nota,
                              const std::string& cerradoEn) {
  RegistroCierre r;
  r.caja = estado.nombre;
  r.cerradoEn = cerradoEn;
  r.inicial = estado.contadoInicial;
  r.ventasEfectivo = estado.ventasEfectivo;
  r.propinas = estado.propinas;
  r.ingresos = estado.ingresos;
  r.retiros = estado.retiros;
  r.gastos = estado.gastos;
  r.esperado = estado.esperado;
  r.contado = escribirDecimal(leerDecimal(contado));
  r.diferencia = cuadre(estado.esperado, contado).diferencia;
  r.nota = std::string(texto::recortar(nota));
  r.turnoId = estado.turnoId;
  r.redondeo = estado.redondeo;
  r.ventasOtrosMedios = estado.ventasOtrosMedios;
  return r;
}

std::string nombreMetodo(const std::string& metodo) {
  if (metodo == "efectivo") return "Efectivo";
  if (metodo == "tarjeta") return "Tarjeta";
  if (metodo == "transferencia") return "Transferencia";
  if (metodo == "credito") return "Crédito";
  return metodo;
}

// The first pass fixes the order of the known methods and the second appends the others in input
// order; both drop amounts that are not positive. For otro 5, tarjeta 3 and efectivo 0 the result
// is tarjeta, otro.
MapaMontos propinasOrdenadas(const MapaMontos& propinas) {
  MapaMontos r;
  for (const char* conocido : {"efectivo", "tarjeta", "transferencia"}) {
    for (const auto& [k, v] : propinas) {
      if (k == conocido && leerDecimal(v) > 0) r.emplace_back(k, v);
    }
  }
  for (const auto& [k, v] : propinas) {
    if (k != "efectivo" && k != "tarjeta" && k != "transferencia" && leerDecimal(v) > 0) r.emplace_back(k, v);
  }
  return r;
}

ResumenTiquete comprobanteCierre(const RegistroCierre& c, const std::string& fecha) {
  ResumenTiquete t;
  t.empresa = c.caja;
  t.numero = "Cierre de caja";
  t.fecha = fecha;
  const auto linea = [&](std::string descripcion, const std::string& monto) {
    t.lineas.push_back({"", std::move(descripcion), formatearPesos(monto)});
  };
  linea("Efectivo inicial", c.inicial);
  linea("Ventas en efectivo", c.ventasEfectivo);
  const Escalado propinas = sumaDe(c.propinas);
  // The tip block appears only when there are tips, whereas the other movements are printed even
  // at zero.
  if (propinas > 0) {
    linea("Propina cobrada (no es venta)", escribirDecimal(propinas));
    for (const auto& [metodo, valor] : propinasOrdenadas(c.propinas)) {
      linea("Propina en " + texto::aMinusculas(nombreMetodo(metodo)), valor);
    }
  }
  linea("Ingresos", c.ingresos);
  linea("Retiros", c.retiros);
  linea("Gastos", c.gastos);
  linea("Debe haber", c.esperado);
  linea("Diferencia", c.diferencia);
  for (const auto& [medio, valor] : c.ventasOtrosMedios)
    if (leerDecimal(valor) > 0) linea(medio == "tarjeta" ? "Ventas con tarjeta" : "Ventas por transferencia", valor);
  // The receipt total is the counted cash, not the sum of the lines above it.
  t.total = formatearPesos(c.contado);
  if (!c.nota.empty()) t.pie = "Nota: " + c.nota;
  return t;
}

std::optional<AvisoPosterior> avisoPosterior(const RegistroCierre& guardado,
                                             const std::optional<UltimoCierreServicio>& delServicio) {
  if (!delServicio) return std::nullopt;
  // A notice about another shift would mislead, so differing ids end here; a record saved without
  // an id skips this comparison.
  if (guardado.turnoId && *guardado.turnoId != delServicio->turnoId) return std::nullopt;
  const auto& a = delServicio->ajustePosterior;
  if (a.ventas + a.cobros <= 0) return std::nullopt;
  AvisoPosterior aviso;
  aviso.ventas = a.ventas;
  aviso.cobros = a.cobros;
  aviso.efectivo = formatearPesos(a.efectivo);
  // The saved record stays untouched: with 200 expected at closing and 30 in late cash, the notice
  // says 230.
  aviso.ahoraDeberiaHaber = formatearPesos(sumar(guardado.esperado, a.efectivo));
  aviso.texto = "Llegaron " + std::to_string(a.ventas) + " venta(s) y " + std::to_string(a.cobros) +
                " cobro(s) de este turno hechos sin internet, por " + aviso.efectivo +
                " en efectivo. El cierre no cambia: ahora debería haber " + aviso.ahoraDeberiaHaber + " en el cajón.";
  return aviso;
}

}  // namespace tolvena::caja
