/*
 * Builds the data of a printable document and works out its money totals with decimal text. A sale
 * enters through datosDeVenta, which maps it to a DatosDocumento and already needs
 * totalesDocumento to fill in the payment and the balance. dividirPrecuenta also starts from those
 * totals, spreading them over several copies. The functions share no mutable state, and totals are
 * recomputed from the lines on every call.
 */
#include "tolvena/documentos/datos.hpp"

#include <algorithm>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/documentos/formato.hpp"

namespace tolvena::documentos {

using namespace tolvena::dinero;

PlantillaResuelta plantillaDe(const Configuracion& config, std::string_view tipo) {
  return resolverPlantilla(tipo, registros::buscar(config.plantillas, tipoDocumento(tipo).tipo));
}

// Prices carry their tax inside: the tax is separated from each final net and subtotal is
// totalVenta minus that tax. With 2 x 1000, a line discount of 300 and a global one of 100, bruto
// is 2000, the net 1700, totalVenta 1600 and descuentos 400.
TotalesDocumento totalesDocumento(const DatosDocumento& datos) {
  TotalesDocumento t;
  std::string bruto = "0";
  for (const auto& l : datos.lineas) {
    const std::string monto = multiplicar(l.cantidad, l.unitario);
    bruto = sumar(bruto, monto);
    std::string neto = restar(monto, l.descuento);
    // A discount larger than its line brings the net to zero instead of lowering the other lines.
    // As descuentos is later derived from bruto, only the part that was really applied is counted.
    if (comparar(neto, "0") < 0) neto = "0.0000";
    t.netos.push_back(neto);
  }
  // The global discount is spread over the lines before separating tax, because each line may have
  // another rate. partes is read with the same index as netos.
  const auto partes = prorratearDescuento(t.netos, datos.descuentoGlobal);
  for (std::size_t i = 0; i < t.netos.size(); ++i) t.netosFinales.push_back(restar(t.netos[i], partes[i]));
  t.totalVenta = sumarLista(t.netosFinales);

  for (std::size_t i = 0; i < datos.lineas.size(); ++i) {
    const auto& l = datos.lineas[i];
    // Untaxed lines form no group, yet they remain in totalVenta and therefore in subtotal.
    if (l.tipoImpuesto == "ninguno") continue;
    const BaseIva s = separarIva(t.netosFinales[i], l.tarifa);
    // The normalised text is part of the group key, so "19" and "19.00" fall into the same group.
    const std::string tarifa = cantidadTexto(l.tarifa);
    auto g = std::find_if(t.impuestos.begin(), t.impuestos.end(),
                          [&](const GrupoImpuesto& x) { return x.tipo == l.tipoImpuesto && x.tarifa == tarifa; });
    if (g == t.impuestos.end())
      t.impuestos.push_back({l.tipoImpuesto, tarifa, s.base, s.iva});
    else {
      g->base = sumar(g->base, s.base);
      g->impuesto = sumar(g->impuesto, s.iva);
    }
  }
  // Sorting by type and rate makes the order of the groups independent of the order of the lines.
  std::stable_sort(t.impuestos.begin(), t.impuestos.end(), [](const GrupoImpuesto& a, const GrupoImpuesto& b) {
    return a.tipo != b.tipo ? a.tipo < b.tipo : a.tarifa < b.tarifa;
  });
  std::vector<std::string> impuestos;
  for (const auto& g : t.impuestos) impuestos.push_back(g.impuesto);
  t.totalImpuestos = sumarLista(impuestos);
  t.subtotal = restar(t.totalVenta, t.totalImpuestos);
  t.descuentos = restar(bruto, t.totalVenta);
  t.propina = sumar(datos.propina, "0");
  // The tip is added after taxes and discounts, so neither of them touches it.
  t.total = sumar(t.totalVenta, t.propina);
  return t;
}

DatosDocumento datosDeVenta(const DatosVenta& venta, std::string_view tipo, const Configuracion& config,
                            const std::optional<ClienteImpreso>& impreso) {
  DatosDocumento d;
  d.id = venta.id;
  d.tipo = std::string(tipoDocumento(tipo).tipo);
  d.numero = venta.numero;
  // "C1-000001" gives "C1"; without a hyphen, find returns npos and the series is the whole
  // number.
  d.serie = venta.numero.substr(0, venta.numero.find('-'));
  d.fecha = venta.fecha;
  d.cajero = venta.cajero;
  for (const auto& l : venta.lineas) {
    LineaDocumento x;
    x.descripcion = l.descripcion;
    x.cantidad = l.cantidad;
    x.unitario = l.unitario;
    x.descuento = l.descuento.empty() ? "0" : l.descuento;
    x.nota = l.nota;
    const bool gravada = comparar(l.ivaPorcentaje, "0") > 0;
    x.tipoImpuesto = gravada ? "iva" : "ninguno";
    x.tarifa = l.ivaPorcentaje;
    d.lineas.push_back(std::move(x));
  }
  d.descuentoGlobal = venta.descuentoGlobal;
  d.propina = venta.propina;
  // The client given for printing wins if it has a name or a document; otherwise the one in the
  // sale is kept.
  if (impreso && (!impreso->nombre.empty() || !impreso->documento.empty()))
    d.cliente = Cliente{impreso->nombre, impreso->documento, {}, {}, {}};
  else
    d.cliente = venta.cliente;

  // Needs the lines, global discount and tip already in d; payments do not enter the calculation.
  const std::string total = totalesDocumento(d).total;
  if (!venta.pagos.empty()) {
    for (const auto& p : venta.pagos) d.pagos.push_back({nombreMedioPago(p.metodo), p.valor});
  } else {
    // A sale without a payment list is shown as one payment for the full total, tip included.
    d.pagos.push_back({nombreMedioPago(venta.metodo), total});
  }
  d.recibido = venta.recibido;
  // Lo fiado queda pendiente: todo en una venta a crédito, la parte "credito" en una dividida.
  d.saldo = "0";
  if (venta.metodo == "credito") {
    d.saldo = total;
  } else {
    std::vector<std::string> fiado;
    for (const auto& p : venta.pagos)
      if (p.metodo == "credito") fiado.push_back(p.valor);
    if (!fiado.empty()) d.saldo = sumarLista(fiado);
  }
  d.extras = venta.contexto;
  // Runs after copying the context, so the computed date replaces any "validez" that came in it.
  if (d.tipo == "cotizacion")
    d.extras["validez"] = fechaLarga(venta.fecha, static_cast<int>(config.validezCotizacionDias));
  return d;
}

// Each part becomes a document with a single line. Fewer than 2 or more than 20 parts return the
// original untouched, as a list of one.
std::vector<DatosDocumento> dividirPrecuenta(const DatosDocumento& datos, int partes) {
  if (partes < 2 || partes > 20) return {datos};
  const TotalesDocumento t = totalesDocumento(datos);
  const std::vector<std::string> pesos(static_cast<std::size_t>(partes), "1");
  const auto montos = prorratear(t.totalVenta, pesos);
  const auto propinas = prorratear(t.propina, pesos);
  std::vector<DatosDocumento> r;
  for (int k = 1; k <= partes; ++k) {
    DatosDocumento d = datos;
    d.numero = datos.numero + "-" + std::to_string(k);
    LineaDocumento l;
    l.descripcion = "Cuenta dividida " + std::to_string(k) + " de " + std::to_string(partes);
    l.cantidad = "1";
    l.unitario = montos[static_cast<std::size_t>(k - 1)];
    d.lineas = {l};
    // The amounts come from totalVenta, which already has the discounts taken off; keeping the
    // global discount would subtract it again in every part.
    d.descuentoGlobal = "0";
    d.propina = propinas[static_cast<std::size_t>(k - 1)];
    d.pagos.clear();
    d.recibido = "0";
    d.saldo = "0";
    r.push_back(std::move(d));
  }
  return r;
}

DatosDocumento documentoMuestra(std::string_view tipo, std::string_view fechaIso) {
  DatosDocumento d;
  d.id = "00000000-0000-7000-8000-000000000000";
  d.tipo = std::string(tipoDocumento(tipo).tipo);
  d.serie = "C1";
  d.numero = "C1-000001";
  d.fecha = std::string(fechaIso);
  d.cajero = "Cajero";
  LineaDocumento producto;
  producto.descripcion = "Producto";
  producto.tipoImpuesto = "iva";
  producto.tarifa = "19";
  LineaDocumento servicio;
  servicio.descripcion = "Servicio";
  servicio.tipoImpuesto = "inc";
  servicio.tarifa = "8";
  d.lineas = {producto, servicio};
  d.pagos = {{"Efectivo", "0"}};
  d.extras = {{"mesa", "1"},
              {"mesero", "Mesero"},
              {"comensales", "1"},
              {"estacion", "Cocina"},
              {"validez", "15 días"},
              {"equipo", "Equipo"},
              {"falla", "Descripción de la falla"},
              {"tecnico", "Técnico"},
              {"anticipo", "$0"},
              {"turno", "A-001"}};
  return d;
}

}  // namespace tolvena::documentos
