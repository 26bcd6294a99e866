// Informes: ventas por dimensión, productos más vendidos, margen, resumen del periodo y serie.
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

// ---- Resumen y serie -------------------------------------------------------------------------

struct Totales {
  std::int64_t ventas = 0, documentos = 0;
};
Totales totalesVentas(Transaccion& t, const std::string& empresa, const Filtro& f) {
  const auto c = condicionVentas(empresa, f);
  auto r = t.una("SELECT COUNT(*) AS documentos, COALESCE(SUM(v.total), 0) AS total FROM ventas v WHERE " + c.sql,
                 c.valores);
  return {r->entero("total"), r->entero("documentos")};
}

json::value variacion(std::int64_t actual, std::int64_t anterior) {
  if (anterior == 0) return nullptr;
  return porcentaje(actual - anterior, anterior);
}

// El inicio del grupo de una fecha: el mismo día, el lunes de su semana o el día 1 de su mes.
std::string inicioGrupo(const std::string& fecha, const std::string& agrupar) {
  if (agrupar == "mes") return fecha.substr(0, 8) + "01";
  if (agrupar == "semana") {
    const std::int64_t d = informes::diasDe(fecha);
    const std::int64_t diaSemana = ((d % 7) + 7 + 3) % 7;  // 1970-01-01 fue jueves; lunes = 0
    return informes::fechaDeDias(d - diaSemana);
  }
  return fecha;
}

json::array serieDe(Transaccion& t, const std::string& empresa, const Filtro& f, const std::string& agrupar,
                    std::int64_t& total, std::int64_t& documentos) {
  // Los grupos del periodo, en orden, aunque no tengan ventas.
  std::vector<std::string> grupos;
  for (std::int64_t d = informes::diasDe(f.desde); d <= informes::diasDe(f.hasta); ++d) {
    auto g = inicioGrupo(informes::fechaDeDias(d), agrupar);
    if (grupos.empty() || grupos.back() != g) grupos.push_back(g);
  }
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> porGrupo;
  // Por día local: la fecha se toma con el desplazamiento de la zona al inicio del periodo.
  const auto c = condicionVentas(empresa, f);
  const std::int64_t desplazamiento = desplazamientoSegundos(f.zona, f.desdeMs / 1000) * 1000;
  std::vector<Valor> valores{desplazamiento};
  valores.insert(valores.end(), c.valores.begin(), c.valores.end());
  for (const auto& r : t.consultar("SELECT (v.creado_ms + ?) / 86400000 AS dia, COUNT(*) AS documentos,"
                                   " SUM(v.total) AS total FROM ventas v WHERE " +
                                       c.sql + " GROUP BY dia",
                                   valores)) {
    auto& g = porGrupo[inicioGrupo(informes::fechaDeDias(r.entero("dia")), agrupar)];
    g.first += r.entero("total");
    g.second += r.entero("documentos");
  }
  json::array r;
  total = 0;
  documentos = 0;
  for (const auto& g : grupos) {
    const auto& x = porGrupo[g];
    total += x.first;
    documentos += x.second;
    r.push_back({{"periodo", std::max(g, f.desde)}, {"total", dinero(x.first)}, {"documentos", x.second}});
  }
  return r;
}

}  // namespace

// ---- Ventas ------------------------------------------------------------------------------------

Resultado<json::object> ventasPor(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion& p) {
  const std::string dimension = p.consulta.count("dimension") ? p.consulta.at("dimension") : "categoria";
  const auto c = condicionVentas(empresa, f);
  if (dimension == "medio") {
    const std::string sub =
        "SELECT v.orden AS venta_id, v.metodo_pago AS medio, v.total AS valor FROM ventas v WHERE " + c.sql +
        " AND v.metodo_pago <> 'mixto' UNION ALL SELECT v.orden, vp.metodo, vp.valor FROM ventas v JOIN venta_pagos vp"
        " ON vp.venta_id = v.id WHERE " +
        c.sql + " AND v.metodo_pago = 'mixto'";
    std::vector<Valor> valores = c.valores;
    valores.insert(valores.end(), c.valores.begin(), c.valores.end());
    auto tot =
        t.una("SELECT COUNT(DISTINCT venta_id) AS documentos, COALESCE(SUM(valor), 0) AS total FROM (" + sub + ") AS m",
              valores);
    const std::int64_t total = tot->entero("total");
    json::array filas;
    for (const auto& r :
         t.consultar("SELECT medio, COUNT(DISTINCT venta_id) AS documentos, SUM(valor) AS total FROM (" + sub +
                         ") AS m GROUP BY medio ORDER BY total DESC, medio LIMIT ? OFFSET ?",
                     mas(valores, {std::int64_t{f.pag.limite + 1}, std::int64_t{f.pag.desplazamiento()}})))
      filas.push_back(json::object{{"medio", r.texto("medio")},
                                   {"documentos", r.entero("documentos")},
                                   {"total", dinero(r.entero("total"))},
                                   {"participacion", porcentaje(r.entero("total"), total)}});
    return tabla("ventas-por", f,
                 {{"medio", "Medio de pago", "texto"},
                  {"documentos", "Ventas", "entero"},
                  {"total", "Total", "dinero"},
                  {"participacion", "Participación", "porcentaje"}},
                 std::move(filas),
                 json::object{{"documentos", tot->entero("documentos")},
                              {"total", dinero(total)},
                              {"participacion", total ? json::value("100.0000") : json::value(nullptr)}});
  }
  std::string clave, nombre, union_;
  if (dimension == "producto") {
    clave = "l.producto_id";
    nombre = "MAX(l.descripcion)";
  } else if (dimension == "categoria") {
    clave = "COALESCE(pr.categoria, '')";
    nombre = "COALESCE(pr.categoria, '')";
    union_ = " LEFT JOIN productos pr ON pr.id = l.producto_id AND pr.empresa_id = l.empresa_id";
  } else if (dimension == "vendedor") {
    clave = "COALESCE(v.vendedor_id, '')";
    nombre = "COALESCE(MAX(u.nombre), 'Sin vendedor')";
    union_ = " LEFT JOIN usuarios u ON u.id = v.vendedor_id AND u.empresa_id = v.empresa_id";
  } else if (dimension == "cliente") {
    clave = "COALESCE(v.tercero_id, '')";
    nombre = "COALESCE(MAX(te.nombre), 'Consumidor final')";
    union_ = " LEFT JOIN terceros te ON te.id = v.tercero_id AND te.empresa_id = v.empresa_id";
  } else {
    return invalido({{"dimension", "Elige producto, categoria, vendedor, cliente o medio"}});
  }
  // Una sola pasada por las líneas: los grupos son pocos (a lo sumo uno por producto), así que los
  // totales y la página salen de la misma lectura. Las ventas se distinguen por su número interno
  // (`orden`, entero) y no por su id de texto: contar distintos es comparar, y así compara enteros.
  const std::string base = " FROM ventas v JOIN venta_lineas l ON l.venta_id = v.id" + union_ + " WHERE " + c.sql;
  auto docs = t.una("SELECT COUNT(*) AS documentos FROM ventas v WHERE " + c.sql, c.valores);
  std::vector<json::object> todas;
  std::int64_t total = 0, cantidad = 0;
  const auto grupos = t.consultar("SELECT " + clave + " AS clave, " + nombre +
                                      " AS nombre, COUNT(DISTINCT v.orden) AS documentos, SUM(l.cantidad) AS cantidad,"
                                      " SUM(l.total) AS total" +
                                      base + " GROUP BY " + clave + " ORDER BY total DESC, nombre",
                                  c.valores);
  for (const auto& r : grupos) {
    total += r.entero("total");
    cantidad += r.entero("cantidad");
  }
  for (const auto& r : grupos)
    todas.push_back({{"nombre", r.texto("nombre")},
                     {"documentos", r.entero("documentos")},
                     {"cantidad", decimalDe(r.entero("cantidad"))},
                     {"total", dinero(r.entero("total"))},
                     {"participacion", porcentaje(r.entero("total"), total)}});
  const char* etiqueta = dimension == "producto"    ? "Producto"
                         : dimension == "categoria" ? "Categoría"
                         : dimension == "vendedor"  ? "Vendedor"
                                                    : "Cliente";
  return tabla("ventas-por", f,
               {{"nombre", etiqueta, "texto"},
                {"documentos", "Ventas", "entero"},
                {"cantidad", "Cantidad", "cantidad"},
                {"total", "Total", "dinero"},
                {"participacion", "Participación", "porcentaje"}},
               pagina(todas, f),
               json::object{{"documentos", docs->entero("documentos")},
                            {"cantidad", decimalDe(cantidad)},
                            {"total", dinero(total)},
                            {"participacion", total ? json::value("100.0000") : json::value(nullptr)}});
}

Resultado<json::object> topProductos(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  const auto c = condicionVentas(empresa, f);
  json::array filas;
  for (const auto& r :
       t.consultar("SELECT MAX(l.descripcion) AS nombre, SUM(l.cantidad) AS cantidad, SUM(l.total) AS total"
                   " FROM ventas v JOIN venta_lineas l ON l.venta_id = v.id WHERE " +
                       c.sql + " GROUP BY l.producto_id ORDER BY cantidad DESC, total DESC, nombre LIMIT ? OFFSET ?",
                   mas(c.valores, {std::int64_t{f.pag.limite + 1}, std::int64_t{f.pag.desplazamiento()}})))
    filas.push_back(json::object{{"producto", r.texto("nombre")},
                                 {"cantidad", decimalDe(r.entero("cantidad"))},
                                 {"total", dinero(r.entero("total"))}});
  return tabla("top-productos", f,
               {{"producto", "Producto", "texto"}, {"cantidad", "Cantidad", "cantidad"}, {"total", "Total", "dinero"}},
               std::move(filas), nullptr);
}

// Margen bruto: ventas sin IVA menos el costo de lo vendido (el costo promedio al momento de vender).
Resultado<json::object> margen(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  const auto c = condicionVentas(empresa, f);
  const std::string base = " FROM ventas v JOIN venta_lineas l ON l.venta_id = v.id WHERE " + c.sql;
  const char* sumas =
      "SUM(l.total - l.iva) AS ventas, SUM(ROUND(l.cantidad * CAST(l.costo_unitario AS REAL))) AS costo";
  std::vector<json::object> todas;
  std::int64_t ventas = 0, costo = 0;
  for (const auto& r :
       t.consultar(std::string("SELECT MAX(l.descripcion) AS nombre, SUM(l.cantidad) AS cantidad, ") + sumas + base +
                       " GROUP BY l.producto_id ORDER BY SUM(l.total - l.iva) -"
                       " SUM(ROUND(l.cantidad * CAST(l.costo_unitario AS REAL))) DESC, nombre",
                   c.valores)) {
    const std::int64_t v = r.entero("ventas"), k = redondo(r.real("costo"));
    ventas += v;
    costo += k;
    todas.push_back({{"producto", r.texto("nombre")},
                     {"cantidad", decimalDe(r.entero("cantidad"))},
                     {"ventas", dinero(v)},
                     {"costo", dinero(k)},
                     {"margen", dinero(v - k)},
                     {"margenPorcentaje", porcentaje(v - k, v)}});
  }
  return tabla("margen", f,
               {{"producto", "Producto", "texto"},
                {"cantidad", "Cantidad", "cantidad"},
                {"ventas", "Ventas sin IVA", "dinero"},
                {"costo", "Costo", "dinero"},
                {"margen", "Margen", "dinero"},
                {"margenPorcentaje", "Margen %", "porcentaje"}},
               pagina(todas, f),
               json::object{{"ventas", dinero(ventas)},
                            {"costo", dinero(costo)},
                            {"margen", dinero(ventas - costo)},
                            {"margenPorcentaje", porcentaje(ventas - costo, ventas)}});
}

json::object periodoJson(const Filtro& f) { return {{"desde", f.desde}, {"hasta", f.hasta}}; }

Resultado<json::object> resumen(Transaccion& t, const std::string& empresa, const Filtro& f) {
  const Filtro ant = informes::periodoAnterior(f);
  const Totales a = totalesVentas(t, empresa, f), b = totalesVentas(t, empresa, ant);
  const auto c = condicionVentas(empresa, f);
  auto m = t.una(
      "SELECT COALESCE(SUM(l.total - l.iva), 0) AS ventas,"
      " COALESCE(SUM(ROUND(l.cantidad * CAST(l.costo_unitario AS REAL))), 0) AS costo"
      " FROM ventas v JOIN venta_lineas l ON l.venta_id = v.id WHERE " +
          c.sql,
      c.valores);
  const std::int64_t netas = m->entero("ventas"), costo = redondo(m->real("costo"));
  auto cobrar = t.una(
      "SELECT COALESCE(SUM(saldo), 0) AS saldo,"
      " COALESCE(SUM(CASE WHEN substr(vencimiento, 1, 10) < ? THEN saldo ELSE 0 END), 0) AS vencido"
      " FROM cuentas_cobrar WHERE empresa_id = ? AND estado = 'abierta' AND saldo > 0",
      {f.hoy, empresa});
  auto pagar = t.una(
      "SELECT COALESCE(SUM(saldo), 0) AS saldo FROM cuentas_pagar WHERE empresa_id = ?"
      " AND estado = 'abierta' AND saldo > 0",
      {empresa});
  std::int64_t inventario = 0, bajo = 0;
  for (const auto& r : t.consultar(
           std::string(kExistenciaProducto) + " WHERE pr.empresa_id = ? AND pr.eliminado_en IS NULL GROUP BY pr.id",
           {empresa})) {
    const std::int64_t existencia = r.entero("existencia");
    if (existencia > 0) inventario += valorAlCosto(existencia, decimalEscalado(r.texto("costo_promedio")));
    const std::int64_t minimo = decimalEscalado(r.texto("stock_minimo"));
    if (minimo > 0 && existencia < minimo) ++bajo;
  }
  return json::object{{"periodo", periodoJson(f)},
                      {"periodoAnterior", periodoJson(ant)},
                      {"ventas", dinero(a.ventas)},
                      {"ventasAnterior", dinero(b.ventas)},
                      {"variacionVentas", variacion(a.ventas, b.ventas)},
                      {"documentos", a.documentos},
                      {"ticketPromedio", dinero(a.documentos ? a.ventas / a.documentos : 0)},
                      {"margenBruto", dinero(netas - costo)},
                      {"margenPorcentaje", porcentaje(netas - costo, netas)},
                      {"porCobrar", dinero(cobrar->entero("saldo"))},
                      {"vencido", dinero(cobrar->entero("vencido"))},
                      {"porPagar", dinero(pagar->entero("saldo"))},
                      {"valorInventario", dinero(inventario)},
                      {"productosBajoMinimo", bajo}};
}

Resultado<json::object> serie(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion& p) {
  const std::string agrupar = p.consulta.count("agrupar") ? p.consulta.at("agrupar") : "dia";
  if (agrupar != "dia" && agrupar != "semana" && agrupar != "mes")
    return invalido({{"agrupar", "Elige dia, semana o mes"}});
  const Filtro ant = informes::periodoAnterior(f);
  std::int64_t ta = 0, da = 0, tb = 0, db = 0;
  auto actual = serieDe(t, empresa, f, agrupar, ta, da);
  auto anterior = serieDe(t, empresa, ant, agrupar, tb, db);
  return json::object{{"agrupar", agrupar},
                      {"periodo", periodoJson(f)},
                      {"periodoAnterior", periodoJson(ant)},
                      {"actual", std::move(actual)},
                      {"anterior", std::move(anterior)},
                      {"totalActual", dinero(ta)},
                      {"totalAnterior", dinero(tb)},
                      {"documentosActual", da},
                      {"documentosAnterior", db},
                      {"variacion", variacion(ta, tb)}};
}

}  // namespace tolvena::servicio::informes
