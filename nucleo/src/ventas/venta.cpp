/*
 * Computes the totals of a sale in two passes: line amounts and their own discounts first, then
 * the global discount spread over the net amounts. IVA is separated from each final line total, so
 * the spread must come before it.
 */
#include "tolvena/ventas/venta.hpp"

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::ventas {

using namespace tolvena::dinero;

TotalesVenta totalesDeLineas(const std::vector<LineaVentaEntrada>& lineas, const std::string& descuentoGlobal) {
  TotalesVenta t;
  std::vector<std::string> netos;
  netos.reserve(lineas.size());
  Escalado brutos = 0;
  for (const auto& l : lineas) {
    LineaVentaCalculada c;
    c.bruto = redondearCentavos(multiplicar(l.precioUnitario, l.cantidad));
    c.descuentoLinea = topeDescuento(l.descuento, c.bruto);
    netos.push_back(restar(c.bruto, c.descuentoLinea));
    brutos += leerDecimal(c.bruto);
    t.lineas.push_back(std::move(c));
  }
  const auto partes = prorratearDescuento(netos, descuentoGlobal);
  Escalado total = 0;
  Escalado iva = 0;
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    auto& c = t.lineas[i];
    c.descuentoGlobal = escribirDecimal(leerDecimal(partes[i]));
    // netos, partes and lineas share the same index.
    c.total = restar(netos[i], partes[i]);
    c.iva = separarIva(c.total, lineas[i].ivaPorcentaje).iva;
    total += leerDecimal(c.total);
    iva += leerDecimal(c.iva);
  }
  t.total = escribirDecimal(total);
  t.iva = escribirDecimal(iva);
  // Line totals already include IVA, so the subtotal is what remains without it.
  t.subtotal = escribirDecimal(total - iva);
  // Covers line and global discounts together.
  t.descuentos = escribirDecimal(brutos - total);
  return t;
}

}  // namespace tolvena::ventas
