#include "tolvena/ventas/carrito.hpp"

#include <unordered_map>

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::ventas {

using namespace tolvena::dinero;

std::string precioVenta(const ItemCarrito& item) {
  if (item.libre) return escribirDecimal(leerDecimal(item.precio));
  return precioConIva({item.precio, item.ivaPorcentaje, item.precioIncluyeIva});
}

TotalesCarrito calcularTotales(const std::vector<ItemCarrito>& catalogo,
                               const std::vector<std::pair<std::string, std::int64_t>>& cantidades,
                               const ExtrasCarrito& extras) {
  std::unordered_map<std::string, std::int64_t> unidadesPorId;
  for (const auto& [id, n] : cantidades) {
    if (n > 0) unidadesPorId[id] = n;
  }
  std::unordered_map<std::string, std::string> descuentoPorId(extras.descuentos.begin(), extras.descuentos.end());

  TotalesCarrito t;
  std::vector<std::string> netos;
  std::vector<const ItemCarrito*> items;
  Escalado brutoTotal = 0;
  for (const auto& item : catalogo) {
    auto it = unidadesPorId.find(item.id);
    if (it == unidadesPorId.end()) continue;
    LineaTotal l;
    l.productoId = item.id;
    l.cantidad = it->second;
    l.unitario = precioVenta(item);
    l.bruto = totalLinea(l.unitario, l.cantidad);
    const auto d = descuentoPorId.find(item.id);
    l.descuentoLinea = topeDescuento(d == descuentoPorId.end() ? std::nullopt : std::optional(d->second), l.bruto);
    netos.push_back(restar(l.bruto, l.descuentoLinea));
    brutoTotal += leerDecimal(l.bruto);
    t.unidades += l.cantidad;
    items.push_back(&item);
    t.lineas.push_back(std::move(l));
  }

  const auto partes = prorratearDescuento(netos, extras.descuentoGlobal);
  Escalado totalVenta = 0;
  Escalado iva = 0;
  for (std::size_t i = 0; i < t.lineas.size(); ++i) {
    auto& l = t.lineas[i];
    l.total = restar(netos[i], partes[i]);
    l.iva = separarIva(l.total, items[i]->ivaPorcentaje).iva;
    totalVenta += leerDecimal(l.total);
    iva += leerDecimal(l.iva);
  }
  t.totalVenta = escribirDecimal(totalVenta);
  t.iva = escribirDecimal(iva);
  t.subtotal = escribirDecimal(totalVenta - iva);
  t.descuentos = escribirDecimal(brutoTotal - totalVenta);
  if (extras.propinaValor) {
    t.propina = escribirDecimal(leerDecimal(*extras.propinaValor));
  } else if (extras.propinaPorcentaje) {
    t.propina = redondearPeso(aplicarPorcentaje(t.subtotal, *extras.propinaPorcentaje));
  }
  t.total = sumar(t.totalVenta, t.propina);
  return t;
}

}  // namespace tolvena::ventas
