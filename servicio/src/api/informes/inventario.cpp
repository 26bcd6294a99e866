// Informes: productos sin rotación, inventario valorizado y bajo el mínimo.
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

namespace {

// ---- Productos e inventario ----------------------------------------------------------------------

std::string condicionBodega(const Filtro& f, std::vector<Valor>& valores) {
  // Returns the SQL fragment and appends its value in the same step, so the caller must place the
  // fragment where its placeholder matches that position in valores. Without a warehouse both stay
  // untouched. The query has to use the alias e for the stock table.
  if (!f.bodegaId) return "";
  valores.emplace_back(*f.bodegaId);
  return " AND e.bodega_id = ?";
}

}  // namespace

// Lists products that have stock but no confirmed sale in the last days of the period. The length
// comes from its own parameter, dias, and not from f.desde.
Resultado<json::object> sinRotacion(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion& p) {
  std::int64_t dias = 30;
  if (auto it = p.consulta.find("dias"); it != p.consulta.end()) {
    try {
      dias = std::stoll(it->second);
    } catch (...) {
      // Text that is not a number, or one too large for stoll, becomes 0 and so falls into the
      // range error below.
      dias = 0;
    }
    if (dias < 1 || dias > 3650) return datosInvalidos({{"dias", "Debe ser un número entero entre 1 y 3650"}});
  }
  // Counts back from the exclusive end of the period in days of 86,400,000 ms; 30 days are
  // 2,592,000,000 ms.
  const std::int64_t desdeMs = f.hastaMs - dias * 86'400'000;
  std::vector<Valor> valores{empresa};
  const std::string bodega = condicionBodega(f, valores);
  // Values follow the order of the placeholders in the text: company, optional warehouse, then
  // company and time window of the subquery, and last the page. The subquery takes no warehouse,
  // so a sale from another one also counts as rotation.
  valores.insert(valores.end(), {Valor(empresa), Valor(desdeMs), Valor(f.hastaMs)});
  json::array filas;
  for (const auto& r : t.consultar(
           "SELECT pr.nombre, SUM(e.cantidad) AS existencia, pr.costo_promedio FROM productos pr"
           " JOIN existencias e ON e.empresa_id = pr.empresa_id AND e.producto_id = pr.id"
           " WHERE pr.empresa_id = ? AND pr.eliminado_en IS NULL" +
               bodega +
               " AND pr.id NOT IN (SELECT DISTINCT l.producto_id FROM ventas v JOIN venta_lineas l ON l.venta_id = v.id"
               " WHERE v.empresa_id = ? AND v.estado = 'confirmado' AND v.creado_ms >= ? AND v.creado_ms < ?)"
               " GROUP BY pr.id HAVING SUM(e.cantidad) > 0 ORDER BY pr.nombre COLLATE NOCASE LIMIT ? OFFSET ?",
           mas(valores, {std::int64_t{f.pag.limite + 1}, std::int64_t{f.pag.desplazamiento()}}))) {
    const std::int64_t existencia = r.entero("existencia");
    const std::int64_t costo = decimalEscalado(r.texto("costo_promedio"));
    filas.push_back(json::object{{"producto", r.texto("nombre")},
                                 {"existencia", decimalDe(existencia)},
                                 {"valor", dinero(valorAlCosto(existencia, costo))}});
  }
  return tabla("sin-rotacion", f,
               {{"producto", "Producto", "texto"},
                {"existencia", "Existencia", "cantidad"},
                {"valor", "Valor al costo", "dinero"}},
               std::move(filas), nullptr);
}

// Reads every product with stock, without LIMIT, because the totals must cover the whole
// inventory; pagina cuts the page afterwards.
Resultado<json::object> inventarioValorizado(Transaccion& t, const std::string& empresa, const Filtro& f,
                                             const Peticion&) {
  std::vector<Valor> valores{empresa};
  const std::string bodega = condicionBodega(f, valores);
  std::vector<json::object> todas;
  std::int64_t totalValor = 0, totalCantidad = 0;
  for (const auto& r :
       t.consultar(std::string(kExistenciaProducto) + " WHERE pr.empresa_id = ? AND pr.eliminado_en IS NULL" + bodega +
                       " GROUP BY pr.id HAVING SUM(e.cantidad) > 0 ORDER BY pr.nombre COLLATE NOCASE",
                   valores)) {
    const std::int64_t existencia = r.entero("existencia");
    const std::int64_t costo = decimalEscalado(r.texto("costo_promedio"));
    const std::int64_t valor = valorAlCosto(existencia, costo);
    // Adds the same per-product value that the row shows, so the total agrees with the sum of the
    // rows over all pages.
    totalValor += valor;
    totalCantidad += existencia;
    todas.push_back({{"producto", r.texto("nombre")},
                     {"sku", r.texto("sku")},
                     {"existencia", decimalDe(existencia)},
                     {"costo", dinero(costo)},
                     {"valor", dinero(valor)}});
  }
  return tabla("inventario-valorizado", f,
               {{"producto", "Producto", "texto"},
                {"sku", "SKU", "texto"},
                {"existencia", "Existencia", "cantidad"},
                {"costo", "Costo promedio", "dinero"},
                {"valor", "Valor", "dinero"}},
               pagina(todas, f), json::object{{"existencia", decimalDe(totalCantidad)}, {"valor", dinero(totalValor)}});
}

// Products with zero stock matter here, so the query has no HAVING on the quantity, unlike the
// other two reports.
Resultado<json::object> bajoMinimo(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  std::vector<Valor> valores{empresa};
  const std::string bodega = condicionBodega(f, valores);
  std::vector<json::object> todas;
  // The warehouse condition stands before WHERE and so becomes part of the join. Its placeholder
  // therefore comes first, and the warehouse is bound before the company, the reverse of
  // inventarioValorizado.
  for (const auto& r :
       t.consultar(std::string(kExistenciaProducto) + bodega +
                       " WHERE pr.empresa_id = ? AND pr.eliminado_en IS NULL AND pr.activo = 1"
                       " GROUP BY pr.id ORDER BY pr.nombre COLLATE NOCASE",
                   mas(bodega.empty() ? std::vector<Valor>{} : std::vector<Valor>{*f.bodegaId}, {Valor(empresa)}))) {
    const std::int64_t existencia = r.entero("existencia");
    const std::int64_t minimo = decimalEscalado(r.texto("stock_minimo"));
    // A minimum of zero or less means that none is set, and stock equal to the minimum is not
    // below it: with minimum 10, stock 10 is skipped and stock 7 is listed with 3 missing. As this
    // filter runs after the query, paging has to happen in memory, or pages would come out short.
    if (minimo <= 0 || existencia >= minimo) continue;
    todas.push_back({{"producto", r.texto("nombre")},
                     {"existencia", decimalDe(existencia)},
                     {"minimo", decimalDe(minimo)},
                     {"faltante", decimalDe(minimo - existencia)}});
  }
  (void)valores;
  return tabla("bajo-minimo", f,
               {{"producto", "Producto", "texto"},
                {"existencia", "Existencia", "cantidad"},
                {"minimo", "Mínimo", "cantidad"},
                {"faltante", "Faltante", "cantidad"}},
               pagina(todas, f), nullptr);
}

}  // namespace tolvena::servicio::informes
