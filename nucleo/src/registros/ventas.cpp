/*
 * Checks payment values and works out the money figures of a sale: its total, the cash and credit
 * parts, and the tip per payment method. Amounts travel as decimal texts and the arithmetic is
 * left to dinero. For cash and credit, a non-empty list of split payments takes precedence over
 * the single metodoPago, which falls back on totalDeVenta.
 */
#include "tolvena/registros/ventas.hpp"

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/dinero/validacion.hpp"
#include "tolvena/registros/reglas.hpp"

namespace tolvena::registros {

using dinero::comparar;

std::optional<std::string> reglaValorPago(std::string_view valor) {
  if (valor.starts_with("-") || comparar(valor, "0") <= 0) return std::string(kMensajeValorPago);
  return std::nullopt;
}

std::optional<std::string> reglaDecimalPositivo(std::string_view valor) {
  if (comparar(valor, "0") <= 0) return std::string(kMensajeGenerico);
  return std::nullopt;
}

// Each line is rounded to cents before its discount is taken off: 2 × 1000 less 100 gives 1900,
// and a global discount of 50 leaves 1850. A missing price or discount counts as 0.
std::string totalDeVenta(const NuevaVenta& venta) {
  std::vector<std::string> lineas;
  lineas.reserve(venta.lineas.size());
  for (const auto& l : venta.lineas) {
    const std::string bruto =
        dinero::redondearCentavos(dinero::multiplicar(l.precioUnitario.value_or("0"), l.cantidad));
    lineas.push_back(dinero::restar(bruto, l.descuento.value_or("0")));
  }
  return dinero::restar(dinero::sumarLista(lineas), venta.descuentoGlobal.value_or("0"));
}

std::string efectivoDeVenta(const NuevaVenta& venta) { return efectivoDeVenta(venta, totalDeVenta(venta)); }

std::string efectivoDeVenta(const NuevaVenta& venta, std::string_view total) {
  std::string efectivo = "0.0000";
  if (venta.pagos && !venta.pagos->empty()) {
    std::vector<std::string> valores;
    for (const auto& p : *venta.pagos)
      if (p.metodo == "efectivo") valores.push_back(p.valor);
    // Split payments are added as they stand; the tip is added only when metodoPago decides.
    efectivo = dinero::sumarLista(valores);
  } else if (venta.metodoPago == "efectivo") {
    efectivo = dinero::sumar(total, venta.propina.value_or("0"));
  }
  // The rounding adjustment needs some cash to act on: 10000 plus a tip of 1000 with an adjustment
  // of -20 gives 10980.
  if (comparar(efectivo, "0") > 0) efectivo = dinero::sumar(efectivo, venta.ajusteRedondeo.value_or("0"));
  return efectivo;
}

std::string creditoDeVenta(const NuevaVenta& venta) {
  if (venta.pagos && !venta.pagos->empty()) {
    std::vector<std::string> valores;
    for (const auto& p : *venta.pagos)
      if (p.metodo == "credito") valores.push_back(p.valor);
    return dinero::sumarLista(valores);
  }
  if (venta.metodoPago == "credito") return dinero::sumar(totalDeVenta(venta), venta.propina.value_or("0"));
  return "0.0000";
}

Mapa<std::string> propinasPorMedio(const NuevaVenta& venta) {
  Mapa<std::string> r;
  const std::string propina = venta.propina.value_or("0");
  if (comparar(propina, "0") <= 0 || venta.metodoPago == "credito") return r;
  if (!venta.pagos) {
    // Adding 0 gives the tip the same text form that sumar writes for accumulated entries.
    if (venta.metodoPago) r.emplace_back(*venta.metodoPago, dinero::sumar(propina, "0"));
    return r;
  }
  std::vector<dinero::PagoPropina> pagos;
  for (const auto& p : *venta.pagos) pagos.push_back({p.metodo, p.valor});
  const auto partes = dinero::repartirPropina(pagos, propina);
  for (std::size_t i = 0; i < pagos.size() && i < partes.size(); ++i) {
    bool sumado = false;
    // Payments that repeat a method are merged into one entry, kept in order of first appearance.
    for (auto& [metodo, valor] : r) {
      if (metodo == pagos[i].metodo) {
        valor = dinero::sumar(valor, partes[i]);
        sumado = true;
      }
    }
    if (!sumado) r.emplace_back(pagos[i].metodo, dinero::sumar(partes[i], "0"));
  }
  return r;
}

std::string numeroMostrado(const ResumenVenta& venta) { return venta.numeroCompleto.value_or(venta.serie); }

std::string cantidadDevuelta(const std::vector<Devolucion>& devoluciones, std::string_view lineaId) {
  std::vector<std::string> cantidades;
  // One sale line can be returned in several parts, so every return is searched.
  for (const auto& d : devoluciones)
    for (const auto& l : d.lineas)
      if (l.lineaOrigenId == lineaId) cantidades.push_back(l.cantidad);
  return dinero::sumarLista(cantidades);
}

}  // namespace tolvena::registros
