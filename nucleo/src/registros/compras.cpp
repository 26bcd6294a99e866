/*
 * Derives what a purchase order shows from its stored state and lines: a display status, the
 * quantity still to receive, and the amounts per line and per order. Quantities and money stay
 * decimal strings and are combined through the dinero functions. Typed quantities and costs share
 * one text pattern, which runs before a numeric comparison.
 */
#include "tolvena/registros/compras.hpp"

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::registros {

using dinero::comparar;

std::string estadoCompraMostrado(const OrdenCompra& orden) {
  if (orden.estado == "borrador" || orden.estado == "confirmada" || orden.estado == "anulada") return orden.estado;
  // Without lines the result is "recibida". One line with nothing received, or invoiced below what
  // arrived (received 5, invoiced 3), also keeps the whole order there.
  bool facturada = !orden.lineas.empty();
  for (const auto& l : orden.lineas)
    facturada =
        facturada && comparar(l.cantidadRecibida, "0") > 0 && comparar(l.cantidadFacturada, l.cantidadRecibida) >= 0;
  return facturada ? "facturada" : "recibida";
}

std::string porRecibir(const LineaCompra& linea) {
  const std::string falta = dinero::restar(linea.cantidad, linea.cantidadRecibida);
  // Receiving more than ordered must not show as negative: 10 ordered and 12 received gives
  // "0.0000".
  return comparar(falta, "0") < 0 ? "0.0000" : falta;
}

MontosLinea montosLineaCompra(std::string_view cantidad, std::string_view costoUnitario,
                              std::string_view ivaPorcentaje) {
  const std::string subtotal = dinero::multiplicar(cantidad, costoUnitario);
  const std::string iva = dinero::aplicarPorcentaje(subtotal, ivaPorcentaje);
  return {subtotal, iva, dinero::sumar(subtotal, iva)};
}

MontosLinea montosOrdenCompra(const std::vector<LineaParaMontos>& lineas) {
  MontosLinea r{"0.0000", "0.0000", "0.0000"};
  for (const auto& l : lineas) {
    const auto m = montosLineaCompra(l.cantidad, l.costoUnitario, l.ivaPorcentaje);
    // Adds the finished line amounts instead of applying tax to the order subtotal, so the order
    // agrees with its lines.
    r = {dinero::sumar(r.subtotal, m.subtotal), dinero::sumar(r.iva, m.iva), dinero::sumar(r.total, m.total)};
  }
  return r;
}

namespace {
// ^\d+(\.\d{1,4})?$ ; además, sin pasar de 14 enteros para que sea un decimal válido.
bool patronTecleado(std::string_view t) {
  std::size_t i = 0, enteros = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++enteros;
  if (enteros == 0 || enteros > 14) return false;
  if (i == t.size()) return true;
  if (t[i] != '.') return false;
  ++i;
  std::size_t decimales = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++decimales;
  // A point needs one to four digits after it, so "5." and "1.23456" fail.
  return i == t.size() && decimales >= 1 && decimales <= 4;
}
}  // namespace

bool cantidadTecleadaValida(std::string_view t) { return patronTecleado(t) && comparar(t, "0") > 0; }
bool costoTecleadoValido(std::string_view t) { return patronTecleado(t); }

}  // namespace tolvena::registros
