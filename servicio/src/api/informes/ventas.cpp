// Informes: ventas por dimensión, productos más vendidos, margen, resumen del periodo y serie.
#include "api/informes/lineas.hpp"
#include "api/informes/tabla.hpp"

#include <algorithm>
#include <map>
#include <optional>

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
  // ventas is an amount in ten-thousandths, not a count; totalesVentas fills both by position, so
  // their order matters.
  std::int64_t ventas = 0, documentos = 0;
};
Totales totalesVentas(Transaccion& t, const std::string& empresa, const Filtro& f) {
  const auto c = condicionVentas(empresa, f);
  // An aggregate without GROUP BY returns one row even when no sale matches, so r is read without
  // a check; COALESCE turns the null sum of an empty period into 0.
  auto r = t.una("SELECT COUNT(*) AS documentos, COALESCE(SUM(v.total), 0) AS total FROM ventas v WHERE " + c.sql,
                 c.valores);
  return {r->entero("total"), r->entero("documentos")};
}

// Las ventas sin IVA y el costo de lo vendido del periodo, venta por venta con el costo que cada una
// guardó al venderse (la suma de sus líneas: total e IVA de la venta son la suma de los de sus
// líneas). Las ventas de antes de guardarlo suman el de sus líneas.
std::pair<dinero::Escalado, dinero::Escalado> netasYCosto(Transaccion& t, const std::string& empresa, const Filtro& f) {
  const auto c = condicionVentas(empresa, f);
  dinero::Escalado netas = 0, costo = 0;
  bool sinCosto = false;
  t.recorrer("SELECT v.total, v.iva, v.costo FROM ventas v WHERE " + c.sql, c.valores, [&](const Fila& r) {
    netas += r.enteroEn(0) - r.enteroEn(1);
    if (std::holds_alternative<std::nullptr_t>(r.en(2)))
      sinCosto = true;
    else
      costo += r.enteroEn(2);
  });
  // The pass over lines runs only when some sale lacks its cost. The last argument limits it to
  // those sales, so costs already added are not counted twice.
  if (sinCosto) costo += agruparLineas(t, empresa, f, Agrupar::nada, true, true).totales.costo;
  return {netas, costo};
}

json::value variacion(std::int64_t actual, std::int64_t anterior) {
  // With nothing sold before there is no base for a percentage, so the result is null. From 100 to
  // 150 the change is 50 over 100, or 50.0000.
  if (anterior == 0) return nullptr;
  return porcentaje(actual - anterior, anterior);
}

// Un decimal o null, como lo lleva el registro.
std::optional<std::string> decimalONulo(const json::value& v) {
  if (v.is_null()) return std::nullopt;
  return std::string(v.as_string());
}

std::string montoTexto(dinero::Escalado v) { return dinero::escribirDecimal(v); }

// El inicio del grupo de una fecha: el mismo día, el lunes de su semana o el día 1 de su mes.
std::string inicioGrupo(const std::string& fecha, const std::string& agrupar) {
  if (agrupar == "mes") return fecha.substr(0, 8) + "01";
  if (agrupar == "semana") {
    const std::int64_t d = informes::diasDe(fecha);
    // Adding 7 keeps the remainder positive for days before 1970. Day 0 gives 3, so its Monday is
    // day -3; day 4 gives (4 + 7 + 3) % 7 = 0 and is itself a Monday.
    const std::int64_t diaSemana = ((d % 7) + 7 + 3) % 7;  // 1970-01-01 fue jueves; lunes = 0
    return informes::fechaDeDias(d - diaSemana);
  }
  return fecha;
}

// Builds the list of groups from the calendar first, then adds the sales of each day to its group,
// and finally writes one point per group. total and documentos are overwritten with the sums of
// the points returned.
std::vector<registros::PuntoSerie> serieDe(Transaccion& t, const std::string& empresa, const Filtro& f,
                                           const std::string& agrupar, std::int64_t& total, std::int64_t& documentos) {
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
  // The offset goes first because its question mark is in the SELECT, ahead of those in the WHERE.
  std::vector<Valor> valores{desplazamiento};
  valores.insert(valores.end(), c.valores.begin(), c.valores.end());
  for (const auto& r : t.consultar("SELECT (v.creado_ms + ?) / 86400000 AS dia, COUNT(*) AS documentos,"
                                   " SUM(v.total) AS total FROM ventas v WHERE " +
                                       c.sql + " GROUP BY dia",
                                   valores)) {
    // The query groups by day; weeks and months are formed here with the same inicioGrupo that
    // made the list, so the keys match and several days can add to one entry.
    auto& g = porGrupo[inicioGrupo(informes::fechaDeDias(r.entero("dia")), agrupar)];
    g.first += r.entero("total");
    g.second += r.entero("documentos");
  }
  std::vector<registros::PuntoSerie> r;
  r.reserve(grupos.size());
  total = 0;
  documentos = 0;
  for (const auto& g : grupos) {
    // Indexing the map creates a zero entry for a group with no sales, so the series has no gaps.
    const auto& x = porGrupo[g];
    total += x.first;
    documentos += x.second;
    // The first week or month can start before the period. With a period from 2024-05-15 grouped
    // by month, the group 2024-05-01 is shown as 2024-05-15; comparing as text works because the
    // dates run year, month, day with fixed width.
    r.push_back({std::max(g, f.desde), montoTexto(x.first), x.second});
  }
  return r;
}

// Las ventas por vendedor o cliente, venta por venta con la cantidad que cada una guardó al venderse
// (total y cantidad de la venta son las sumas de los de sus líneas). nullopt si alguna venta del
// periodo no la guardó (las de antes): entonces se suman sus líneas.
std::optional<LineasAgrupadas> agruparVentas(Transaccion& t, const std::string& empresa, const Filtro& f,
                                             Agrupar agrupar) {
  const auto c = condicionVentas(empresa, f);
  // Anything other than vendedor groups by customer, so the caller must pass only vendedor or
  // cliente.
  const char* columna = agrupar == Agrupar::vendedor ? "v.vendedor_id" : "v.tercero_id";
  LineasAgrupadas r;
  // Keeps positions in r.grupos rather than pointers, because the vector can move its elements as
  // it grows. std::less<> allows searching with the row's string_view, so a string is built only
  // for a new key.
  std::map<std::string, std::size_t, std::less<>> indices;
  bool falta = false;
  t.recorrer(std::string("SELECT ") + columna + ", v.total, v.cantidad FROM ventas v WHERE " + c.sql, c.valores,
             [&](const Fila& fila) {
               // One sale without a stored quantity is enough to give up; the rows that follow are
               // passed over without adding, and the partial sums are discarded at the end.
               if (falta || std::holds_alternative<std::nullptr_t>(fila.en(2))) {
                 falta = true;
                 return;
               }
               const std::string_view clave = fila.textoEn(0);
               auto it = indices.find(clave);
               if (it == indices.end()) {
                 it = indices.emplace(std::string(clave), r.grupos.size()).first;
                 r.grupos.push_back(Grupo{std::string(clave), ""});
               }
               Grupo& g = r.grupos[it->second];
               const dinero::Escalado total = fila.enteroEn(1), cantidad = fila.enteroEn(2);
               ++g.documentos;
               g.total += total;
               g.cantidad += cantidad;
               ++r.totales.documentos;
               r.totales.total += total;
               r.totales.cantidad += cantidad;
             });
  if (falta) return std::nullopt;
  return r;
}

// Nombre de cada grupo de vendedores (usuarios) o clientes (terceros) de la empresa.
void nombrar(Transaccion& t, const std::string& empresa, std::vector<Grupo>& grupos, const std::string& tabla_,
             const char* sinNombre) {
  for (auto& g : grupos) {
    // An empty key has no row to look up and takes sinNombre directly, as does an id not found in
    // this company or one with a null name. tabla_ becomes part of the SQL text, so it must be a
    // fixed table name and not input.
    auto r = g.clave.empty()
                 ? std::nullopt
                 : t.una("SELECT nombre FROM " + tabla_ + " WHERE id = ? AND empresa_id = ?", {g.clave, empresa});
    g.nombre = r && !r->nulo("nombre") ? r->texto("nombre") : sinNombre;
  }
}

template <class Antes>
void ordenar(std::vector<Grupo>& grupos, Antes antes) {
  std::sort(grupos.begin(), grupos.end(), antes);
}

}  // namespace

// ---- Ventas ------------------------------------------------------------------------------------

Resultado<json::object> ventasPor(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion& p) {
  const std::string dimension = p.consulta.count("dimension") ? p.consulta.at("dimension") : "categoria";
  const auto c = condicionVentas(empresa, f);
  if (dimension == "medio") {
    // Una pasada por las ventas del periodo (el índice de periodo las trae con su medio y total) y otra
    // por los pagos de las mixtas: cada venta cuenta una vez en cada medio con que se pagó.
    struct Medio {
      std::int64_t documentos = 0, ultimaVenta = -1;
      dinero::Escalado total = 0;
    };
    std::map<std::string, Medio, std::less<>> medios;
    std::int64_t documentos = 0;
    dinero::Escalado total = 0;
    // Counts a sale once per medium by comparing with the last one seen, which works only if rows
    // of the same sale and medium arrive together. Sale 7 with cash 100, cash 50 and card 30
    // leaves cash with 1 document and 150, and card with 1 document and 30.
    const auto sumar = [&](std::string_view medio, std::int64_t venta, std::int64_t valor) {
      auto it = medios.find(medio);
      if (it == medios.end()) it = medios.emplace(std::string(medio), Medio{}).first;
      if (it->second.ultimaVenta != venta) ++it->second.documentos;
      it->second.ultimaVenta = venta;
      it->second.total += valor;
      total += valor;
    };
    // Mixed sales are left out here because their amount is split among their payments, read in
    // the next pass; taking both would count them twice.
    t.recorrer("SELECT v.orden, v.metodo_pago, v.total FROM ventas v WHERE " + c.sql + " AND v.metodo_pago <> 'mixto'",
               c.valores, [&](const Fila& r) {
                 ++documentos;
                 sumar(r.textoEn(1), r.enteroEn(0), r.enteroEn(2));
               });
    // Las mixtas por venta y medio, para contar cada venta una vez por medio.
    std::int64_t anterior = -1;
    // The order by sale is required: the comparison with anterior recognises a repeated sale only
    // from adjacent rows. documentos rises once per sale, so it can be less than the sum of the
    // rows by medium.
    t.recorrer("SELECT v.orden, vp.metodo, vp.valor FROM ventas v JOIN venta_pagos vp ON vp.venta_id = v.id WHERE " +
                   c.sql + " AND v.metodo_pago = 'mixto' ORDER BY v.orden, vp.metodo",
               c.valores, [&](const Fila& r) {
                 if (r.enteroEn(0) != anterior) ++documentos;
                 anterior = r.enteroEn(0);
                 sumar(r.textoEn(1), r.enteroEn(0), r.enteroEn(2));
               });
    std::vector<std::pair<std::string, Medio>> orden(medios.begin(), medios.end());
    std::sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) {
      return a.second.total != b.second.total ? a.second.total > b.second.total : a.first < b.first;
    });
    std::vector<json::object> todas;
    todas.reserve(orden.size());
    for (const auto& [medio, m] : orden)
      todas.push_back({{"medio", medio},
                       {"documentos", m.documentos},
                       {"total", dinero(m.total)},
                       {"participacion", porcentaje(m.total, total)}});
    return tabla("ventas-por", f,
                 {{"medio", "Medio de pago", "texto"},
                  {"documentos", "Ventas", "entero"},
                  {"total", "Total", "dinero"},
                  {"participacion", "Participación", "porcentaje"}},
                 pagina(todas, f),
                 json::object{{"documentos", documentos},
                              {"total", dinero(total)},
                              {"participacion", total ? json::value("100.0000") : json::value(nullptr)}});
  }
  Agrupar agrupar = Agrupar::producto;
  const char* etiqueta = "Producto";
  if (dimension == "categoria") {
    agrupar = Agrupar::categoria;
    etiqueta = "Categoría";
  } else if (dimension == "vendedor") {
    agrupar = Agrupar::vendedor;
    etiqueta = "Vendedor";
  } else if (dimension == "cliente") {
    agrupar = Agrupar::cliente;
    etiqueta = "Cliente";
  } else if (dimension != "producto") {
    return datosInvalidos({{"dimension", "Elige producto, categoria, vendedor, cliente o medio"}});
  }
  // Sales are counted apart for the totals row, because one sale with lines in two categories
  // counts in both groups and adding the groups would give 2 instead of 1.
  auto docs = t.una("SELECT COUNT(*) AS documentos FROM ventas v WHERE " + c.sql, c.valores);
  std::optional<LineasAgrupadas> porVenta;
  if (agrupar == Agrupar::vendedor || agrupar == Agrupar::cliente) porVenta = agruparVentas(t, empresa, f, agrupar);
  // For vendedor and cliente the sums by sale are tried first; without them, or for the other
  // dimensions, the lines are added. Cost is not requested because this table does not show it.
  auto lineas = porVenta ? std::move(*porVenta) : agruparLineas(t, empresa, f, agrupar, false);
  // Names must be set before sorting, since the name breaks ties between equal totals.
  if (agrupar == Agrupar::vendedor) nombrar(t, empresa, lineas.grupos, "usuarios", "Sin vendedor");
  if (agrupar == Agrupar::cliente) nombrar(t, empresa, lineas.grupos, "terceros", "Consumidor final");
  ordenar(lineas.grupos,
          [](const Grupo& a, const Grupo& b) { return a.total != b.total ? a.total > b.total : a.nombre < b.nombre; });
  // Each share is taken over the whole period, not over the page shown, so the rows of one page
  // may add up to less than 100.
  const dinero::Escalado total = lineas.totales.total;
  std::vector<json::object> todas;
  for (const auto& g : lineas.grupos)
    todas.push_back({{"nombre", g.nombre},
                     {"documentos", g.documentos},
                     {"cantidad", dinero(g.cantidad)},
                     {"total", dinero(g.total)},
                     {"participacion", porcentaje(g.total, total)}});
  return tabla("ventas-por", f,
               {{"nombre", etiqueta, "texto"},
                {"documentos", "Ventas", "entero"},
                {"cantidad", "Cantidad", "cantidad"},
                {"total", "Total", "dinero"},
                {"participacion", "Participación", "porcentaje"}},
               pagina(todas, f),
               json::object{{"documentos", docs->entero("documentos")},
                            {"cantidad", dinero(lineas.totales.cantidad)},
                            {"total", dinero(total)},
                            {"participacion", total ? json::value("100.0000") : json::value(nullptr)}});
}

Resultado<json::object> topProductos(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  auto lineas = agruparLineas(t, empresa, f, Agrupar::producto, false);
  ordenar(lineas.grupos, [](const Grupo& a, const Grupo& b) {
    if (a.cantidad != b.cantidad) return a.cantidad > b.cantidad;
    return a.total != b.total ? a.total > b.total : a.nombre < b.nombre;
  });
  std::vector<json::object> todas;
  for (const auto& g : lineas.grupos)
    todas.push_back({{"producto", g.nombre}, {"cantidad", dinero(g.cantidad)}, {"total", dinero(g.total)}});
  return tabla("top-productos", f,
               {{"producto", "Producto", "texto"}, {"cantidad", "Cantidad", "cantidad"}, {"total", "Total", "dinero"}},
               pagina(todas, f), nullptr);
}

// Margen bruto: ventas sin IVA menos el costo de lo vendido (el costo promedio al momento de vender).
Resultado<json::object> margen(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  auto lineas = agruparLineas(t, empresa, f, Agrupar::producto, true);
  // total includes IVA, so it is taken off before the cost. With total 119, iva 19 and costo 60,
  // sales are 100, the margin is 40 and the percentage, over sales without IVA, is 40.0000.
  const auto margenDe = [](const Grupo& g) { return g.total - g.iva - g.costo; };
  ordenar(lineas.grupos, [&](const Grupo& a, const Grupo& b) {
    return margenDe(a) != margenDe(b) ? margenDe(a) > margenDe(b) : a.nombre < b.nombre;
  });
  std::vector<json::object> todas;
  for (const auto& g : lineas.grupos) {
    const dinero::Escalado ventas = g.total - g.iva;
    todas.push_back({{"producto", g.nombre},
                     {"cantidad", dinero(g.cantidad)},
                     {"ventas", dinero(ventas)},
                     {"costo", dinero(g.costo)},
                     {"margen", dinero(ventas - g.costo)},
                     {"margenPorcentaje", porcentaje(ventas - g.costo, ventas)}});
  }
  // Uses the sums over all groups rather than the rows of the page. The percentage is calculated
  // again from these sums, since the percentages of the products cannot be added.
  const dinero::Escalado ventas = lineas.totales.total - lineas.totales.iva, costo = lineas.totales.costo;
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

registros::Periodo periodoDe(const Filtro& f) {
  registros::Periodo p;
  p.desde = f.desde;
  p.hasta = f.hasta;
  return p;
}

Resultado<json::object> resumen(Transaccion& t, const std::string& empresa, const Filtro& f) {
  const Filtro ant = informes::periodoAnterior(f);
  const Totales a = totalesVentas(t, empresa, f), b = totalesVentas(t, empresa, ant);
  const auto [netas, costo] = netasYCosto(t, empresa, f);
  // The first question mark is today's date, in the SELECT, so f.hoy goes before the company. Only
  // the first ten characters of the due date are compared, and strictly: a debt due today is not
  // overdue yet, and one with a null due date falls to the ELSE.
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
  // The LEFT JOIN keeps products without stock rows, with existencia 0, so they can still count as
  // below minimum.
  for (const auto& r : t.consultar(
           std::string(kExistenciaProducto) + " WHERE pr.empresa_id = ? AND pr.eliminado_en IS NULL GROUP BY pr.id",
           {empresa})) {
    const std::int64_t existencia = r.entero("existencia");
    // Zero or negative stock adds no value, so a product in the negative does not reduce the value
    // of the others.
    if (existencia > 0) inventario += valorAlCosto(existencia, decimalEscalado(r.texto("costo_promedio")));
    const std::int64_t minimo = decimalEscalado(r.texto("stock_minimo"));
    // A product with a minimum of zero is never counted, and stock equal to the minimum is not
    // low: with minimum 5, stock of 4 counts and 5 does not.
    if (minimo > 0 && existencia < minimo) ++bajo;
  }
  registros::ResumenInforme r;
  r.periodo = periodoDe(f);
  r.periodoAnterior = periodoDe(ant);
  r.ventas = montoTexto(a.ventas);
  r.ventasAnterior = montoTexto(b.ventas);
  r.variacionVentas = decimalONulo(variacion(a.ventas, b.ventas));
  r.documentos = a.documentos;
  // Whole division in ten-thousandths cuts the rest: 10.0000 over 3 sales is 100000 / 3 = 33333,
  // or 3.3333. Without sales it is 0, which also avoids dividing by zero.
  r.ticketPromedio = montoTexto(a.documentos ? a.ventas / a.documentos : 0);
  // The margin starts from sales without IVA, so it cannot be obtained from r.ventas, which
  // includes it.
  r.margenBruto = montoTexto(netas - costo);
  r.margenPorcentaje = decimalONulo(porcentaje(netas - costo, netas));
  r.porCobrar = montoTexto(cobrar->entero("saldo"));
  r.vencido = montoTexto(cobrar->entero("vencido"));
  r.porPagar = montoTexto(pagar->entero("saldo"));
  r.valorInventario = montoTexto(inventario);
  r.productosBajoMinimo = bajo;
  return registros::escribir(r);
}

Resultado<json::object> serie(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion& p) {
  const std::string agrupar = p.consulta.count("agrupar") ? p.consulta.at("agrupar") : "dia";
  if (agrupar != "dia" && agrupar != "semana" && agrupar != "mes")
    return datosInvalidos({{"agrupar", "Elige dia, semana o mes"}});
  const Filtro ant = informes::periodoAnterior(f);
  // serieDe leaves the total and count of each period here, so both calls must come before the
  // fields and the variation that use them.
  std::int64_t ta = 0, da = 0, tb = 0, db = 0;
  auto actual = serieDe(t, empresa, f, agrupar, ta, da);
  auto anterior = serieDe(t, empresa, ant, agrupar, tb, db);
  registros::SerieVentas r;
  r.agrupar = agrupar;
  r.periodo = periodoDe(f);
  r.periodoAnterior = periodoDe(ant);
  r.actual = std::move(actual);
  r.anterior = std::move(anterior);
  r.totalActual = montoTexto(ta);
  r.totalAnterior = montoTexto(tb);
  r.documentosActual = da;
  r.documentosAnterior = db;
  r.variacion = decimalONulo(variacion(ta, tb));
  return registros::escribir(r);
}

}  // namespace tolvena::servicio::informes
