// Informes: IVA por tarifa.
#include "api/informes/lineas.hpp"
#include "api/informes/tabla.hpp"

#include <algorithm>
#include <map>

#include <tolvena/dinero/decimal.hpp>
#include <tolvena/registros/registros.hpp>

#include "api/ventas/ventas.hpp"
#include "contabilidad/diario.hpp"
#include "reglas/motivos_kardex.hpp"
#include "reglas/zona.hpp"

namespace tolvena::servicio::informes {

namespace json = boost::json;

// ---- IVA -------------------------------------------------------------------------------------

Resultado<json::object> ivaTarifa(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  // One row of the report, in scaled integers. Sales, returns and purchases are added into it from
  // separate queries before anything is formatted.
  struct Fila_ {
    dinero::Escalado baseVentas = 0, ivaVentas = 0, baseCompras = 0, ivaCompras = 0;
  };
  // Por tarifa en orden numérico, con la tarifa leída como decimal exacto.
  std::map<dinero::Escalado, std::pair<std::string, Fila_>> porTarifa;
  for (const auto& g : agruparLineas(t, empresa, f, Agrupar::tarifa, false).grupos) {
    // The key is the numeric value, so two spellings of one rate, such as 19 and 19.0, share a
    // row; the text kept in first is only the label.
    auto& e = porTarifa[dinero::leerDecimal(g.clave)];
    e.first = g.clave;
    // The line total includes IVA, so the base is what remains: a total of 119 with IVA 19 adds
    // 100.
    e.second.baseVentas += g.total - g.iva;
    e.second.ivaVentas += g.iva;
  }
  // Finds the row of a rate or creates it at zero, so a rate that appears only in returns or
  // purchases still gets its row. An existing label is kept. The returned reference stays valid
  // when other rates are added, since std::map does not move its elements.
  const auto deTarifa = [&](const std::string& tarifa) -> Fila_& {
    auto& e = porTarifa[dinero::leerDecimal(tarifa)];
    if (e.first.empty()) e.first = tarifa;
    return e.second;
  };
  // Lo devuelto en el periodo descuenta de lo vendido con la tarifa de la línea vendida, como en el diario.
  {
    // Returns count by their own date, even if the sale belongs to an earlier period. creado_en is
    // text, hence the ISO limits. A return line without a source line or rate falls under rate 0.
    std::string sql =
        "SELECT COALESCE(vl.iva_porcentaje, '0') AS tarifa, dl.total FROM devoluciones d"
        " JOIN devolucion_lineas dl ON dl.devolucion_id = d.id JOIN ventas v ON v.id = d.venta_id AND v.empresa_id = "
        "d.empresa_id"
        " LEFT JOIN venta_lineas vl ON vl.id = dl.linea_origen_id"
        " WHERE d.empresa_id = ? AND d.creado_en >= ? AND d.creado_en < ?";
    std::vector<Valor> valores{empresa, f.desdeIso, f.hastaIso};
    // Seller and warehouse are those of the original sale. Each condition is appended together
    // with its value, which keeps placeholders and values in step.
    if (f.vendedorId) {
      sql += " AND v.vendedor_id = ?";
      valores.emplace_back(*f.vendedorId);
    }
    if (f.bodegaId) {
      sql += " AND v.bodega_id = ?";
      valores.emplace_back(*f.bodegaId);
    }
    for (const auto& r : t.consultar(sql, valores)) {
      const auto partes = tolvena::dinero::separarIva(decimalDe(r.entero("total")), r.texto("tarifa"));
      auto& e = deTarifa(r.texto("tarifa"));
      // Subtracting can leave a rate negative when the period has more returns than sales.
      e.baseVentas -= escalado(partes.base);
      e.ivaVentas -= escalado(partes.iva);
    }
  }
  // Las compras cuentan con la factura del proveedor, que es la que da el IVA descontable: cada línea
  // por lo que la factura cubrió de ella, con la misma cuenta que hizo la factura. Las facturas que no
  // guardaron sus líneas toman las de su compra si la factura es por el total de la compra, y si no,
  // su total sin IVA (lo mismo que asienta el diario).
  for (const auto& r :
       t.consultar("SELECT l.iva_porcentaje AS tarifa, l.costo_unitario, fl.cantidad FROM cuentas_pagar cp"
                   " JOIN factura_lineas fl ON fl.cuenta_pagar_id = cp.id JOIN compra_lineas l ON l.id = fl.linea_id"
                   " WHERE cp.empresa_id = ? AND cp.creado_en >= ? AND cp.creado_en < ?",
                   {empresa, f.desdeIso, f.hastaIso})) {
    // The quantity is the one the invoice covered and the cost is that of the purchase line: if 6
    // of 10 units were invoiced, only 6 count. The purchase queries take just company and period;
    // the seller and warehouse filters do not narrow them.
    const auto m = registros::montosLineaCompra(decimalDe(r.entero("cantidad")), decimalDe(r.entero("costo_unitario")),
                                                r.texto("tarifa"));
    auto& e = deTarifa(r.texto("tarifa"));
    e.baseCompras += escalado(m.subtotal);
    e.ivaCompras += escalado(m.iva);
  }
  // NOT EXISTS keeps out the invoices already counted by the previous loop, so none is added
  // twice.
  for (const auto& cp :
       t.consultar("SELECT cp.total, cp.compra_id, c.total AS total_compra FROM cuentas_pagar cp"
                   " JOIN compras c ON c.id = cp.compra_id WHERE cp.empresa_id = ? AND cp.creado_en >= ?"
                   " AND cp.creado_en < ? AND NOT EXISTS (SELECT 1 FROM factura_lineas fl"
                   " WHERE fl.cuenta_pagar_id = cp.id)",
                   {empresa, f.desdeIso, f.hastaIso})) {
    // Without lines of its own, an invoice for a different amount cannot be split by rate: one of
    // 80 against a purchase of 100 adds 80 to the purchase base of rate 0 and no IVA.
    if (cp.entero("total") != cp.entero("total_compra")) {
      deTarifa("0").baseCompras += cp.entero("total");
      continue;
    }
    for (const auto& l : t.consultar("SELECT iva_porcentaje, cantidad, costo_unitario FROM compra_lineas"
                                     " WHERE compra_id = ?",
                                     {cp.texto("compra_id")})) {
      const auto m = registros::montosLineaCompra(decimalDe(l.entero("cantidad")),
                                                  decimalDe(l.entero("costo_unitario")), l.texto("iva_porcentaje"));
      auto& e = deTarifa(l.texto("iva_porcentaje"));
      e.baseCompras += escalado(m.subtotal);
      e.ivaCompras += escalado(m.iva);
    }
  }
  std::vector<json::object> todas;
  Fila_ tot;
  // Totals are added over every rate, in ascending order, before pagina cuts the rows, so they do
  // not depend on the page requested.
  for (const auto& [_, e] : porTarifa) {
    const auto& x = e.second;
    tot.baseVentas += x.baseVentas;
    tot.ivaVentas += x.ivaVentas;
    tot.baseCompras += x.baseCompras;
    tot.ivaCompras += x.ivaCompras;
    // The net is negative when purchases carry more IVA than sales: 19 generated and 25 deductible
    // give -6.
    todas.push_back({{"tarifa", e.first + " %"},
                     {"baseVentas", dinero(x.baseVentas)},
                     {"ivaVentas", dinero(x.ivaVentas)},
                     {"baseCompras", dinero(x.baseCompras)},
                     {"ivaCompras", dinero(x.ivaCompras)},
                     {"ivaNeto", dinero(x.ivaVentas - x.ivaCompras)}});
  }
  // Emptiness depends on rows, not amounts: a rate whose sales and returns cancel out keeps its
  // row, and the totals are then shown as zeros instead of null.
  const bool vacia = todas.empty();
  return tabla("iva-tarifa", f,
               {{"tarifa", "Tarifa", "texto"},
                {"baseVentas", "Base ventas", "dinero"},
                {"ivaVentas", "IVA generado", "dinero"},
                {"baseCompras", "Base compras", "dinero"},
                {"ivaCompras", "IVA descontable", "dinero"},
                {"ivaNeto", "IVA a pagar", "dinero"}},
               pagina(todas, f),
               vacia ? json::value(nullptr)
                     : json::value(json::object{{"baseVentas", dinero(tot.baseVentas)},
                                                {"ivaVentas", dinero(tot.ivaVentas)},
                                                {"baseCompras", dinero(tot.baseCompras)},
                                                {"ivaCompras", dinero(tot.ivaCompras)},
                                                {"ivaNeto", dinero(tot.ivaVentas - tot.ivaCompras)}}));
}

}  // namespace tolvena::servicio::informes
