// Informes: antigüedad de la cartera y de las cuentas por pagar, cartera por cliente.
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

// ---- Cartera y cuentas por pagar -------------------------------------------------------------

const char* const kTramos[] = {"Por vencer", "1 a 30 días", "31 a 60 días", "61 a 90 días", "Más de 90 días"};
// Returns an index that antiguedad uses for its sums and for kTramos, so these cuts and the labels
// have to change together. Upper limits are inclusive: with hoy 2024-03-31, a due date of
// 2024-03-01 is 30 days late and gives 1, while 2024-02-29 is 31 days late and gives 2.
int tramo(const std::string& vencimiento, const std::string& hoy) {
  const std::int64_t vencidos = informes::diasDe(hoy) - informes::diasDe(vencimiento.substr(0, 10));
  // An account due today has 0 days overdue and still counts as not yet due.
  if (vencidos <= 0) return 0;
  if (vencidos <= 30) return 1;
  if (vencidos <= 60) return 2;
  if (vencidos <= 90) return 3;
  return 4;
}

// Ages balances against f.hoy; the period dates of the filter play no part in the query. The table
// name is joined into the SQL text because a name cannot be bound as a parameter, so callers must
// pass a fixed literal, as both do below.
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
  // The total has to be complete before the rows are built, since each share is computed against
  // it.
  for (int i = 0; i < 5; ++i) {
    total += saldos[i];
    n += cuentas[i];
  }
  todas.reserve(5);
  // All five brackets are listed in order, even those with no accounts, so that the table keeps
  // its shape.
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

}  // namespace

Resultado<json::object> carteraAntiguedad(Transaccion& t, const std::string& empresa, const Filtro& f,
                                          const Peticion&) {
  return antiguedad(t, "cartera-antiguedad", "cuentas_cobrar", f, empresa);
}
Resultado<json::object> pagarAntiguedad(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  return antiguedad(t, "pagar-antiguedad", "cuentas_pagar", f, empresa);
}

// Two queries share the same FROM and WHERE: one totals every open account, the other reads one
// page of clients. A new condition belongs in base, or the totals would stop matching the rows.
Resultado<json::object> carteraPorCliente(Transaccion& t, const std::string& empresa, const Filtro& f,
                                          const Peticion&) {
  // Dates are compared as text, which works because year, month and day come in that order. The
  // comparison is strict, so an account due today is not overdue, as in tramo. Its placeholder
  // sits in the SELECT, ahead of the one in base, which is why f.hoy is bound before empresa.
  const std::string vencido = "SUM(CASE WHEN substr(c.vencimiento, 1, 10) < ? THEN c.saldo ELSE 0 END)";
  // The left join keeps accounts whose third party is not found; their client name comes out
  // empty.
  const std::string base =
      " FROM cuentas_cobrar c LEFT JOIN terceros te ON te.id = c.tercero_id AND te.empresa_id = c.empresa_id"
      " WHERE c.empresa_id = ? AND c.estado = 'abierta' AND c.saldo > 0";
  // An aggregate without GROUP BY returns one row even with no accounts, so tot is used without a
  // check; COALESCE turns the NULL sums of that case into 0.
  auto tot = t.una(
      "SELECT COUNT(*) AS cuentas, COALESCE(SUM(c.saldo), 0) AS saldo, COALESCE(" + vencido + ", 0) AS vencido" + base,
      {f.hoy, empresa});
  // Grouping is by third party id, so two clients with the same name stay apart. One row beyond
  // the page limit is requested, and filas goes to tabla with it included.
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

}  // namespace tolvena::servicio::informes
