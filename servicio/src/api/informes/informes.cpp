#include "api/informes/informes.hpp"

#include <algorithm>
#include <map>

#include <tolvena/dinero/decimal.hpp>
#include <tolvena/registros/registros.hpp>

#include "api/comun.hpp"
#include "api/informes/filtro.hpp"
#include "api/ventas/ventas.hpp"
#include "contabilidad/diario.hpp"
#include "http/errores.hpp"
#include "reglas/comandos.hpp"
#include "reglas/motivos_kardex.hpp"
#include "reglas/zona.hpp"
#include "servicio.hpp"

namespace tolvena::servicio {
namespace {

namespace json = boost::json;
using informes::Filtro;

// Índices por fecha de los hechos que leen los informes y el diario: ninguna lectura recorre las
// filas de otras empresas ni de otras fechas.
const std::vector<Migracion> kMigraciones = {
    {1,
     "CREATE INDEX IF NOT EXISTS informes_ventas_anuladas ON ventas (empresa_id, anulado_en) WHERE anulado_en IS NOT "
     "NULL;"
     "CREATE INDEX IF NOT EXISTS informes_devoluciones ON devoluciones (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_movimientos ON movimientos_caja (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_cobros ON cobros (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_cobros_anulados ON cobros (empresa_id, anulado_en) WHERE anulado = 1;"
     "CREATE INDEX IF NOT EXISTS informes_pagos_proveedor ON pagos_proveedor (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_cuentas_pagar ON cuentas_pagar (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_cuentas_cobrar ON cuentas_cobrar (empresa_id, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_kardex ON kardex (empresa_id, tipo, creado_en);"
     "CREATE INDEX IF NOT EXISTS informes_turnos_apertura ON turnos (empresa_id, abierto_en);"
     "CREATE INDEX IF NOT EXISTS informes_turnos_cierre ON turnos (empresa_id, cerrado_en);"
     "CREATE INDEX IF NOT EXISTS informes_compras ON compras (empresa_id, creado_en);"},
    // Las líneas de una venta con todo lo que suman los informes: se leen sin tocar la tabla.
    {2,
     "CREATE INDEX IF NOT EXISTS informes_lineas ON venta_lineas (venta_id, producto_id, cantidad, total, iva,"
     " costo_unitario, descripcion);"},
    // Las existencias iniciales del kardex, sin recorrer las salidas de cada venta.
    {3, "CREATE INDEX IF NOT EXISTS informes_kardex_inicial ON kardex (empresa_id, creado_en) WHERE " +
            condicionExistenciaInicial() + ";"},
    // La categoría de cada línea vendida se lee del índice, sin ir a la fila del producto.
    {4, "CREATE INDEX IF NOT EXISTS informes_productos_categoria ON productos (id, categoria);"},
};

struct Columna {
  const char* clave;
  const char* etiqueta;
  const char* tipo;
};

json::value dinero(std::int64_t v) { return json::value(decimalDe(v)); }
// a / b × 100 en diezmilésimas; null sin base.
json::value porcentaje(std::int64_t a, std::int64_t b) {
  if (b == 0) return nullptr;
  return json::value(decimalDe(static_cast<std::int64_t>(static_cast<long double>(a) * 1'000'000.0L / b)));
}
std::int64_t redondo(double v) { return static_cast<std::int64_t>(v < 0 ? v - 0.5 : v + 0.5); }
std::int64_t decimalEscalado(const std::string& s) { return s.empty() ? 0 : escalado(s); }

json::object tabla(const char* informe, const Filtro& f, const std::vector<Columna>& columnas, json::array filas,
                   json::value totales) {
  json::array cols;
  for (const auto& c : columnas) cols.push_back({{"clave", c.clave}, {"etiqueta", c.etiqueta}, {"tipo", c.tipo}});
  const bool hayMas = static_cast<int>(filas.size()) > f.pag.limite;
  if (hayMas) filas.resize(static_cast<std::size_t>(f.pag.limite));
  return {{"informe", informe},
          {"periodo", {{"desde", f.desde}, {"hasta", f.hasta}}},
          {"columnas", std::move(cols)},
          {"filas", std::move(filas)},
          {"totales", std::move(totales)},
          {"limite", f.pag.limite},
          {"pagina", f.pag.pagina},
          {"hayMas", hayMas}};
}

// Filas calculadas en memoria: la página pedida con una de más para saber si hay más.
json::array pagina(const std::vector<json::object>& todas, const Filtro& f) {
  json::array r;
  const auto inicio = static_cast<std::size_t>(f.pag.desplazamiento());
  for (std::size_t i = inicio; i < todas.size() && i < inicio + static_cast<std::size_t>(f.pag.limite) + 1; ++i)
    r.push_back(todas[i]);
  return r;
}

// Ventas confirmadas del periodo con los filtros de vendedor y bodega.
struct Condicion {
  std::string sql;
  std::vector<Valor> valores;
};
Condicion condicionVentas(const std::string& empresa, const Filtro& f) {
  Condicion c{"v.empresa_id = ? AND v.estado = 'confirmado' AND v.creado_ms >= ? AND v.creado_ms < ?",
              {empresa, f.desdeMs, f.hastaMs}};
  if (f.vendedorId) {
    c.sql += " AND v.vendedor_id = ?";
    c.valores.emplace_back(*f.vendedorId);
  }
  if (f.bodegaId) {
    c.sql += " AND v.bodega_id = ?";
    c.valores.emplace_back(*f.bodegaId);
  }
  return c;
}
std::vector<Valor> mas(std::vector<Valor> v, std::initializer_list<Valor> extra) {
  v.insert(v.end(), extra.begin(), extra.end());
  return v;
}

using Informe =
    std::function<Resultado<json::object>(Transaccion&, const std::string&, const Filtro&, const Peticion&)>;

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
    auto tot = t.una(
        "SELECT COUNT(DISTINCT venta_id) AS documentos, COALESCE(SUM(valor), 0) AS total FROM (" + sub + ")", valores);
    const std::int64_t total = tot->entero("total");
    json::array filas;
    for (const auto& r :
         t.consultar("SELECT medio, COUNT(DISTINCT venta_id) AS documentos, SUM(valor) AS total FROM (" + sub +
                         ") GROUP BY medio ORDER BY total DESC, medio LIMIT ? OFFSET ?",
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
    union_ = " LEFT JOIN productos pr ON pr.id = l.producto_id";
  } else if (dimension == "vendedor") {
    clave = "COALESCE(v.vendedor_id, '')";
    nombre = "COALESCE(MAX(u.nombre), 'Sin vendedor')";
    union_ = " LEFT JOIN usuarios u ON u.id = v.vendedor_id";
  } else if (dimension == "cliente") {
    clave = "COALESCE(v.tercero_id, '')";
    nombre = "COALESCE(MAX(te.nombre), 'Consumidor final')";
    union_ = " LEFT JOIN terceros te ON te.id = v.tercero_id";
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

// ---- Productos e inventario ----------------------------------------------------------------------

std::string condicionBodega(const Filtro& f, std::vector<Valor>& valores) {
  if (!f.bodegaId) return "";
  valores.emplace_back(*f.bodegaId);
  return " AND e.bodega_id = ?";
}

Resultado<json::object> sinRotacion(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion& p) {
  std::int64_t dias = 30;
  if (auto it = p.consulta.find("dias"); it != p.consulta.end()) {
    try {
      dias = std::stoll(it->second);
    } catch (...) {
      dias = 0;
    }
    if (dias < 1 || dias > 3650) return invalido({{"dias", "Debe ser un número entero entre 1 y 3650"}});
  }
  const std::int64_t desdeMs = f.hastaMs - dias * 86'400'000;
  std::vector<Valor> valores{empresa};
  const std::string bodega = condicionBodega(f, valores);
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
                                 {"valor", dinero(redondo(static_cast<double>(existencia) * costo / 10000.0))}});
  }
  return tabla("sin-rotacion", f,
               {{"producto", "Producto", "texto"},
                {"existencia", "Existencia", "cantidad"},
                {"valor", "Valor al costo", "dinero"}},
               std::move(filas), nullptr);
}

const char* const kExistenciaProducto =
    "SELECT pr.nombre, pr.sku, pr.costo_promedio, pr.stock_minimo, COALESCE(SUM(e.cantidad), 0) AS existencia"
    " FROM productos pr LEFT JOIN existencias e ON e.empresa_id = pr.empresa_id AND e.producto_id = pr.id";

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
    const std::int64_t valor = redondo(static_cast<double>(existencia) * costo / 10000.0);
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

Resultado<json::object> bajoMinimo(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  std::vector<Valor> valores{empresa};
  const std::string bodega = condicionBodega(f, valores);
  std::vector<json::object> todas;
  for (const auto& r :
       t.consultar(std::string(kExistenciaProducto) + bodega +
                       " WHERE pr.empresa_id = ? AND pr.eliminado_en IS NULL AND pr.activo = 1"
                       " GROUP BY pr.id ORDER BY pr.nombre COLLATE NOCASE",
                   mas(bodega.empty() ? std::vector<Valor>{} : std::vector<Valor>{*f.bodegaId}, {Valor(empresa)}))) {
    const std::int64_t existencia = r.entero("existencia");
    const std::int64_t minimo = decimalEscalado(r.texto("stock_minimo"));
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

// ---- Cartera y cuentas por pagar -------------------------------------------------------------

const char* const kTramos[] = {"Por vencer", "1 a 30 días", "31 a 60 días", "61 a 90 días", "Más de 90 días"};
int tramo(const std::string& vencimiento, const std::string& hoy) {
  const std::int64_t vencidos = informes::diasDe(hoy) - informes::diasDe(vencimiento.substr(0, 10));
  if (vencidos <= 0) return 0;
  if (vencidos <= 30) return 1;
  if (vencidos <= 60) return 2;
  if (vencidos <= 90) return 3;
  return 4;
}

json::object antiguedad(Transaccion& t, const char* informe, const char* tabla_, const Filtro& f,
                        const std::string& empresa) {
  std::int64_t saldos[5] = {}, cuentas[5] = {};
  for (const auto& r : t.consultar(std::string("SELECT saldo, vencimiento FROM ") + tabla_ +
                                       " WHERE empresa_id = ? AND estado = 'abierta' AND saldo > 0",
                                   {empresa})) {
    const int i = tramo(r.texto("vencimiento"), f.hoy);
    saldos[i] += r.entero("saldo");
    ++cuentas[i];
  }
  std::vector<json::object> todas;
  std::int64_t total = 0, n = 0;
  for (int i = 0; i < 5; ++i) {
    total += saldos[i];
    n += cuentas[i];
  }
  for (int i = 0; i < 5; ++i)
    todas.push_back({{"tramo", kTramos[i]},
                     {"cuentas", cuentas[i]},
                     {"saldo", dinero(saldos[i])},
                     {"participacion", porcentaje(saldos[i], total)}});
  return tabla(
      informe, f,
      {{"tramo", "Antigüedad", "texto"},
       {"cuentas", "Cuentas", "entero"},
       {"saldo", "Saldo", "dinero"},
       {"participacion", "Participación", "porcentaje"}},
      n == 0 ? json::array{} : pagina(todas, f),
      n == 0 ? json::value(nullptr)
             : json::value(json::object{{"cuentas", n}, {"saldo", dinero(total)}, {"participacion", "100.0000"}}));
}

Resultado<json::object> carteraAntiguedad(Transaccion& t, const std::string& empresa, const Filtro& f,
                                          const Peticion&) {
  return antiguedad(t, "cartera-antiguedad", "cuentas_cobrar", f, empresa);
}
Resultado<json::object> pagarAntiguedad(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  return antiguedad(t, "pagar-antiguedad", "cuentas_pagar", f, empresa);
}

Resultado<json::object> carteraPorCliente(Transaccion& t, const std::string& empresa, const Filtro& f,
                                          const Peticion&) {
  const std::string vencido = "SUM(CASE WHEN substr(c.vencimiento, 1, 10) < ? THEN c.saldo ELSE 0 END)";
  const std::string base =
      " FROM cuentas_cobrar c LEFT JOIN terceros te ON te.id = c.tercero_id"
      " WHERE c.empresa_id = ? AND c.estado = 'abierta' AND c.saldo > 0";
  auto tot = t.una(
      "SELECT COUNT(*) AS cuentas, COALESCE(SUM(c.saldo), 0) AS saldo, COALESCE(" + vencido + ", 0) AS vencido" + base,
      {f.hoy, empresa});
  json::array filas;
  for (const auto& r :
       t.consultar("SELECT COALESCE(MAX(te.nombre), '') AS cliente, COUNT(*) AS cuentas,"
                   " SUM(c.saldo) AS saldo, " +
                       vencido + " AS vencido, MIN(c.vencimiento) AS proximo" + base +
                       " GROUP BY c.tercero_id ORDER BY saldo DESC, cliente LIMIT ? OFFSET ?",
                   {f.hoy, empresa, std::int64_t{f.pag.limite + 1}, std::int64_t{f.pag.desplazamiento()}}))
    filas.push_back(json::object{{"cliente", r.texto("cliente")},
                                 {"cuentas", r.entero("cuentas")},
                                 {"saldo", dinero(r.entero("saldo"))},
                                 {"vencido", dinero(r.entero("vencido"))},
                                 {"vencimiento", r.texto("proximo").substr(0, 10)}});
  return tabla("cartera-por-cliente", f,
               {{"cliente", "Cliente", "texto"},
                {"cuentas", "Cuentas", "entero"},
                {"saldo", "Saldo", "dinero"},
                {"vencido", "Vencido", "dinero"},
                {"vencimiento", "Vence primero", "fecha"}},
               std::move(filas),
               tot->entero("cuentas") == 0 ? json::value(nullptr)
                                           : json::value(json::object{{"cuentas", tot->entero("cuentas")},
                                                                      {"saldo", dinero(tot->entero("saldo"))},
                                                                      {"vencido", dinero(tot->entero("vencido"))}}));
}

// ---- Caja ------------------------------------------------------------------------------------

Resultado<json::object> cajaTurnos(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  json::array filas;
  std::int64_t esperado = 0, contado = 0, diferencia = 0;
  for (const auto& r : t.consultar("SELECT caja, estado, abierto_en, cerrado_en, base_efectivo, valor_esperado,"
                                   " valor_contado, diferencia FROM turnos WHERE empresa_id = ? AND abierto_en >= ?"
                                   " AND abierto_en < ? ORDER BY abierto_en",
                                   {empresa, f.desdeIso, f.hastaIso})) {
    esperado += r.entero("valor_esperado");
    contado += r.entero("valor_contado");
    diferencia += r.entero("diferencia");
    const auto opcional = [&](const char* c) { return r.nulo(c) ? json::value(nullptr) : dinero(r.entero(c)); };
    filas.push_back(
        json::object{{"caja", r.texto("caja")},
                     {"apertura", fechaLocal(f.zona, msDeIso(r.texto("abierto_en")))},
                     {"cierre", r.nulo("cerrado_en") ? json::value(nullptr)
                                                     : json::value(fechaLocal(f.zona, msDeIso(r.texto("cerrado_en"))))},
                     {"estado", r.texto("estado")},
                     {"base", dinero(r.entero("base_efectivo"))},
                     {"esperado", opcional("valor_esperado")},
                     {"contado", opcional("valor_contado")},
                     {"diferencia", opcional("diferencia")}});
  }
  const bool vacia = filas.empty();
  std::vector<json::object> todas;
  for (auto& v : filas) todas.push_back(v.as_object());
  return tabla(
      "caja-turnos", f,
      {{"caja", "Caja", "texto"},
       {"apertura", "Apertura", "fecha"},
       {"cierre", "Cierre", "fecha"},
       {"estado", "Estado", "texto"},
       {"base", "Base", "dinero"},
       {"esperado", "Esperado", "dinero"},
       {"contado", "Contado", "dinero"},
       {"diferencia", "Diferencia", "dinero"}},
      pagina(todas, f),
      vacia ? json::value(nullptr)
            : json::value(json::object{
                  {"esperado", dinero(esperado)}, {"contado", dinero(contado)}, {"diferencia", dinero(diferencia)}}));
}

// ---- IVA -------------------------------------------------------------------------------------

Resultado<json::object> ivaTarifa(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  struct Fila_ {
    std::int64_t baseVentas = 0, ivaVentas = 0, baseCompras = 0, ivaCompras = 0;
  };
  std::map<double, std::pair<std::string, Fila_>> porTarifa;
  const auto c = condicionVentas(empresa, f);
  for (const auto& r : t.consultar("SELECT l.iva_porcentaje AS tarifa, SUM(l.total - l.iva) AS base, SUM(l.iva) AS iva"
                                   " FROM ventas v JOIN venta_lineas l ON l.venta_id = v.id WHERE " +
                                       c.sql + " GROUP BY l.iva_porcentaje",
                                   c.valores)) {
    auto& e = porTarifa[std::stod(r.texto("tarifa"))];
    e.first = r.texto("tarifa");
    e.second.baseVentas += r.entero("base");
    e.second.ivaVentas += r.entero("iva");
  }
  const auto deTarifa = [&](const std::string& tarifa) -> Fila_& {
    auto& e = porTarifa[std::stod(tarifa)];
    if (e.first.empty()) e.first = tarifa;
    return e.second;
  };
  // Lo devuelto en el periodo descuenta de lo vendido con la tarifa de la línea vendida, como en el diario.
  {
    std::string sql =
        "SELECT COALESCE(vl.iva_porcentaje, '0') AS tarifa, dl.total FROM devoluciones d"
        " JOIN devolucion_lineas dl ON dl.devolucion_id = d.id JOIN ventas v ON v.id = d.venta_id"
        " LEFT JOIN venta_lineas vl ON vl.id = dl.linea_origen_id"
        " WHERE d.empresa_id = ? AND d.creado_en >= ? AND d.creado_en < ?";
    std::vector<Valor> valores{empresa, f.desdeIso, f.hastaIso};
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
    const auto m = registros::montosLineaCompra(decimalDe(r.entero("cantidad")), decimalDe(r.entero("costo_unitario")),
                                                r.texto("tarifa"));
    auto& e = deTarifa(r.texto("tarifa"));
    e.baseCompras += escalado(m.subtotal);
    e.ivaCompras += escalado(m.iva);
  }
  for (const auto& cp :
       t.consultar("SELECT cp.total, cp.compra_id, c.total AS total_compra FROM cuentas_pagar cp"
                   " JOIN compras c ON c.id = cp.compra_id WHERE cp.empresa_id = ? AND cp.creado_en >= ?"
                   " AND cp.creado_en < ? AND NOT EXISTS (SELECT 1 FROM factura_lineas fl"
                   " WHERE fl.cuenta_pagar_id = cp.id)",
                   {empresa, f.desdeIso, f.hastaIso})) {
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
  for (const auto& [_, e] : porTarifa) {
    const auto& x = e.second;
    tot.baseVentas += x.baseVentas;
    tot.ivaVentas += x.ivaVentas;
    tot.baseCompras += x.baseCompras;
    tot.ivaCompras += x.ivaCompras;
    todas.push_back({{"tarifa", e.first + " %"},
                     {"baseVentas", dinero(x.baseVentas)},
                     {"ivaVentas", dinero(x.ivaVentas)},
                     {"baseCompras", dinero(x.baseCompras)},
                     {"ivaCompras", dinero(x.ivaCompras)},
                     {"ivaNeto", dinero(x.ivaVentas - x.ivaCompras)}});
  }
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

// ---- Contabilidad ----------------------------------------------------------------------------

void recorrerAsientos(Transaccion& t, const std::string& empresa, const Filtro& f,
                      const std::function<void(const contabilidad::Asiento&)>& visitar) {
  contabilidad::recorrerAsientos(t, empresa, f.desdeIso, f.hastaIso, f.desdeMs, f.hastaMs, visitar);
}

Resultado<json::object> libroDiario(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion& p) {
  const std::string prefijo = p.consulta.count("cuenta") ? p.consulta.at("cuenta") : "";
  if (prefijo.find_first_not_of("0123456789") != std::string::npos)
    return invalido({{"cuenta", "La cuenta es un código numérico del plan de cuentas"}});
  // Solo las líneas de la página se vuelven JSON; las demás solo suman a los totales.
  json::array filas;
  std::int64_t debitos = 0, creditos = 0, vistas = 0;
  const std::int64_t inicio = f.pag.desplazamiento(), fin = inicio + f.pag.limite + 1;
  int numero = 0;
  recorrerAsientos(t, empresa, f, [&](const contabilidad::Asiento& a) {
    ++numero;
    for (const auto& l : a.lineas) {
      if (l.cuenta.rfind(prefijo, 0) != 0) continue;
      debitos += l.debito;
      creditos += l.credito;
      const std::int64_t i = vistas++;
      if (i < inicio || i >= fin) continue;
      filas.push_back(json::object{{"asiento", numero},
                                   {"fecha", fechaLocal(f.zona, msDeIso(a.fecha))},
                                   {"documento", a.documento},
                                   {"concepto", a.concepto},
                                   {"cuenta", l.cuenta},
                                   {"nombreCuenta", contabilidad::nombreCuenta(l.cuenta)},
                                   {"debito", dinero(l.debito)},
                                   {"credito", dinero(l.credito)}});
    }
  });
  const bool vacia = vistas == 0;
  return tabla("libro-diario", f,
               {{"asiento", "Asiento", "entero"},
                {"fecha", "Fecha", "fecha"},
                {"documento", "Documento", "texto"},
                {"concepto", "Concepto", "texto"},
                {"cuenta", "Cuenta", "texto"},
                {"nombreCuenta", "Nombre de la cuenta", "texto"},
                {"debito", "Débito", "dinero"},
                {"credito", "Crédito", "dinero"}},
               std::move(filas),
               vacia ? json::value(nullptr)
                     : json::value(json::object{{"debito", dinero(debitos)}, {"credito", dinero(creditos)}}));
}

Resultado<json::object> balanza(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> porCuenta;
  recorrerAsientos(t, empresa, f, [&](const contabilidad::Asiento& a) {
    for (const auto& l : a.lineas) {
      auto& dc = porCuenta[l.cuenta];
      dc.first += l.debito;
      dc.second += l.credito;
    }
  });
  std::vector<json::object> todas;
  std::int64_t debitos = 0, creditos = 0;
  for (const auto& [cuenta, dc] : porCuenta) {
    debitos += dc.first;
    creditos += dc.second;
    todas.push_back({{"cuenta", cuenta},
                     {"nombre", contabilidad::nombreCuenta(cuenta)},
                     {"debitos", dinero(dc.first)},
                     {"creditos", dinero(dc.second)},
                     {"saldo", dinero(dc.first - dc.second)}});
  }
  const bool vacia = todas.empty();
  return tabla("balanza-comprobacion", f,
               {{"cuenta", "Cuenta", "texto"},
                {"nombre", "Nombre", "texto"},
                {"debitos", "Débitos", "dinero"},
                {"creditos", "Créditos", "dinero"},
                {"saldo", "Saldo", "dinero"}},
               pagina(todas, f),
               vacia ? json::value(nullptr)
                     : json::value(json::object{{"debitos", dinero(debitos)},
                                                {"creditos", dinero(creditos)},
                                                {"saldo", dinero(debitos - creditos)}}));
}

// Flujo de caja y bancos por día: lo que entró (débitos) y salió (créditos) de 1105 y 1110.
Resultado<json::object> flujo(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> porDia;
  // El día local con el desplazamiento de la zona al inicio del periodo (zonas sin horario de verano).
  const std::int64_t desplazamiento = desplazamientoSegundos(f.zona, f.desdeMs / 1000) * 1000;
  recorrerAsientos(t, empresa, f, [&](const contabilidad::Asiento& a) {
    std::pair<std::int64_t, std::int64_t>* d = nullptr;
    for (const auto& l : a.lineas)
      if (l.cuenta.rfind("1105", 0) == 0 || l.cuenta.rfind("1110", 0) == 0) {
        if (!d) d = &porDia[(msDeIso(a.fecha) + desplazamiento) / 86'400'000];
        d->first += l.debito;
        d->second += l.credito;
      }
  });
  std::vector<json::object> todas;
  std::int64_t ingresos = 0, egresos = 0;
  for (const auto& [dia, ie] : porDia) {
    ingresos += ie.first;
    egresos += ie.second;
    todas.push_back({{"fecha", informes::fechaDeDias(dia)},
                     {"ingresos", dinero(ie.first)},
                     {"egresos", dinero(ie.second)},
                     {"neto", dinero(ie.first - ie.second)}});
  }
  const bool vacia = todas.empty();
  return tabla(
      "flujo", f,
      {{"fecha", "Fecha", "fecha"},
       {"ingresos", "Ingresos", "dinero"},
       {"egresos", "Egresos", "dinero"},
       {"neto", "Neto", "dinero"}},
      pagina(todas, f),
      vacia ? json::value(nullptr)
            : json::value(json::object{
                  {"ingresos", dinero(ingresos)}, {"egresos", dinero(egresos)}, {"neto", dinero(ingresos - egresos)}}));
}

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
    if (existencia > 0)
      inventario += redondo(static_cast<double>(existencia) * decimalEscalado(r.texto("costo_promedio")) / 10000.0);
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

// ---- Rutas -----------------------------------------------------------------------------------

Respuesta servir(Contexto& ctx, Peticion& p, const Informe& informe) {
  if (auto e = exigirRol(p, {"dueno", "administrador", "contador"}); !e) return respuestaError(e.error());
  // Los informes leen en sus propias conexiones y con plazo (almacen.hpp).
  LecturaDe deInforme(ClaseLectura::informe, std::chrono::milliseconds(ctx.configuracion.plazoInformesMs));
  auto r = ctx.almacen.leerValor<json::value>([&](Transaccion& t) -> Resultado<json::value> {
    const std::string empresa = p.llamador->empresaId;
    auto f = informes::leerFiltro(p, zonaDeEmpresa(t, empresa), ctx.ahoraMs());
    if (!f) return f.error();
    auto x = informe(t, empresa, *f, p);
    if (!x) return x.error();
    return json::value(std::move(*x));
  });
  return responder(r);
}

Ruta ruta(Contexto& ctx, const char* camino, Informe informe) {
  return {"GET", camino, Acceso::sesion,
          [&ctx, informe = std::move(informe)](Peticion& p) { return servir(ctx, p, informe); }};
}

}  // namespace

Area areaInformes() {
  Area a;
  a.nombre = "informes";
  a.migraciones = kMigraciones;
  a.rutas = [](Contexto& ctx) {
    return std::vector<Ruta>{
        ruta(ctx, "/informes/resumen",
             [](Transaccion& t, const std::string& e, const Filtro& f, const Peticion&) { return resumen(t, e, f); }),
        ruta(ctx, "/informes/ventas/serie", serie),
        ruta(ctx, "/informes/ventas/por-dimension", ventasPor),
        ruta(ctx, "/informes/margen", margen),
        ruta(ctx, "/informes/productos/top", topProductos),
        ruta(ctx, "/informes/productos/sin-rotacion", sinRotacion),
        ruta(ctx, "/informes/inventario/valorizado", inventarioValorizado),
        ruta(ctx, "/informes/inventario/bajo-minimo", bajoMinimo),
        ruta(ctx, "/informes/cartera/antiguedad", carteraAntiguedad),
        ruta(ctx, "/informes/cartera/por-cliente", carteraPorCliente),
        ruta(ctx, "/informes/pagar/antiguedad", pagarAntiguedad),
        ruta(ctx, "/informes/caja/turnos", cajaTurnos),
        ruta(ctx, "/informes/flujo", flujo),
        ruta(ctx, "/informes/iva/por-tarifa", ivaTarifa),
        ruta(ctx, "/informes/contabilidad/diario", libroDiario),
        ruta(ctx, "/informes/contabilidad/balanza", balanza),
    };
  };
  return a;
}

}  // namespace tolvena::servicio
