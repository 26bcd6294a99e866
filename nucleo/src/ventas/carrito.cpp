/*
 * Turns the catalogue and the quantities typed in the cart into priced lines and totals.
 * calcularTotales first picks the valid lines, then hands them to totalesDeLineas for discounts
 * and IVA, copies the results back by position and adds the tip last.
 */
#include "tolvena/ventas/carrito.hpp"

#include <unordered_map>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/ventas/venta.hpp"

namespace tolvena::ventas {

using namespace tolvena::dinero;

std::string precioVenta(const ItemCarrito& item) {
  if (item.libre) return escribirDecimal(leerDecimal(item.precio));
  return precioConIva({item.precio, item.ivaPorcentaje, item.precioIncluyeIva});
}

TotalesCarrito calcularTotales(const std::vector<ItemCarrito>& catalogo,
                               const std::vector<std::pair<std::string, std::string>>& cantidades,
                               const ExtrasCarrito& extras) {
  std::unordered_map<std::string, Escalado> unidadesPorId;
  for (const auto& [id, texto] : cantidades) {
    const auto n = intentarLeerDecimal(texto);
    // Unreadable, zero or negative quantities are ignored; if an id repeats, its last valid
    // quantity stays.
    if (n && *n > 0) unidadesPorId[id] = *n;
  }
  std::unordered_map<std::string, std::string> descuentoPorId(extras.descuentos.begin(), extras.descuentos.end());

  TotalesCarrito t;
  std::vector<LineaVentaEntrada> entradas;
  // Walking the catalogue gives the lines its order and drops quantities of unknown products.
  for (const auto& item : catalogo) {
    auto it = unidadesPorId.find(item.id);
    if (it == unidadesPorId.end()) continue;
    const bool entera = it->second % kEscala == 0;
    // A fraction such as 1.5 is accepted only for products sold by weight; otherwise the line is
    // left out.
    if (!entera && !item.porPeso) continue;
    LineaTotal l;
    l.productoId = item.id;
    l.cantidad = escribirDecimal(it->second);
    l.unitario = precioVenta(item);
    const auto d = descuentoPorId.find(item.id);
    // One entry per line in the same order: the copy by index below depends on it. It must also
    // come before l is moved.
    entradas.push_back({l.unitario, l.cantidad, d == descuentoPorId.end() ? std::nullopt : std::optional(d->second),
                        item.ivaPorcentaje});
    // A weighed product counts as one unit whatever its weight: 2.5 of it adds 1, three ordinary
    // units add 3.
    t.unidades += item.porPeso ? 1 : static_cast<std::int64_t>(it->second / kEscala);
    t.lineas.push_back(std::move(l));
  }
  const TotalesVenta v = totalesDeLineas(entradas, extras.descuentoGlobal);
  for (std::size_t i = 0; i < t.lineas.size(); ++i) {
    t.lineas[i].bruto = v.lineas[i].bruto;
    t.lineas[i].descuentoLinea = v.lineas[i].descuentoLinea;
    t.lineas[i].total = v.lineas[i].total;
    t.lineas[i].iva = v.lineas[i].iva;
    t.baseDescuento = sumar(t.baseDescuento, restar(t.lineas[i].bruto, t.lineas[i].descuentoLinea));
  }
  t.totalVenta = v.total;
  t.iva = v.iva;
  t.subtotal = v.subtotal;
  t.descuentos = v.descuentos;
  // A fixed tip wins over a percentage, which is taken on the subtotal without IVA.
  if (extras.propinaValor) {
    t.propina = escribirDecimal(leerDecimal(*extras.propinaValor));
  } else if (extras.propinaPorcentaje) {
    t.propina = redondearPeso(aplicarPorcentaje(t.subtotal, *extras.propinaPorcentaje));
  }
  t.total = sumar(t.totalVenta, t.propina);
  return t;
}

}  // namespace tolvena::ventas
