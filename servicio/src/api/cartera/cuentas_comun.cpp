/*
 * Builds the account lists by state and the aging report for both receivables and payables. The
 * caller supplies a base query with the alias c, and these functions append the company filter,
 * the state and the order. For aging, the open rows are read in order, each one is placed in a
 * bracket by days overdue, and the balances are added per third party and overall. Sums are kept
 * as integers and turned into decimals only when the response record is filled.
 */
#include "api/cartera/cuentas_comun.hpp"

#include <tolvena/registros/registros.hpp>

#include <cstdio>
#include <map>

#include "api/caja/caja.hpp"
#include "api/comun.hpp"
#include "api/ventas/ventas.hpp"
#include "http/errores.hpp"
#include "reglas/comandos.hpp"
#include "reglas/zona.hpp"

namespace tolvena::servicio {
namespace {

// Turns a date into a day number so two dates can be subtracted. Parts that do not parse keep
// their starting values, so an empty text counts as 1970-01-01.
std::int64_t dias(const std::string& fecha) {
  int a = 1970;
  unsigned m = 1, d = 1;
  std::sscanf(fecha.c_str(), "%d-%u-%u", &a, &m, &d);
  return diasDesdeCivil(a, m, d);
}

}  // namespace

std::string tramoAntiguedad(const std::string& vencimiento, const std::string& hoy) {
  // Only the first ten characters count, which drops a time part if there is one. Due 2024-03-01
  // and seen on 2024-03-31 gives 30, still "1-30"; a day later gives 31 and "31-60". An account
  // due today gives 0 and is not yet overdue.
  const std::int64_t vencida = dias(hoy) - dias(vencimiento.substr(0, 10));
  if (vencida <= 0) return "porVencer";
  if (vencida <= 30) return "1-30";
  if (vencida <= 60) return "31-60";
  if (vencida <= 90) return "61-90";
  return "+90";
}

boost::json::object antiguedad(const std::vector<Fila>& cuentas, const std::string& hoy, const char* clave) {
  struct Tercero {
    std::string nombre;
    std::int64_t total = 0;
    std::map<std::string, std::int64_t> tramos;
  };
  std::map<std::string, Tercero> porTercero;
  // The map sorts by id, so this list remembers the order in which third parties first appear,
  // which is the order of the query.
  std::vector<std::string> orden;
  std::map<std::string, std::int64_t> totales;
  std::int64_t total = 0;
  for (const auto& c : cuentas) {
    const std::string id = c.texto("tercero_id");
    if (!porTercero.count(id)) orden.push_back(id);
    auto& t = porTercero[id];
    t.nombre = c.texto("tercero_nombre");
    const std::string tramo = tramoAntiguedad(c.texto("vencimiento"), hoy);
    const std::int64_t saldo = c.entero("saldo");
    t.total += saldo;
    t.tramos[tramo] += saldo;
    totales[tramo] += saldo;
    total += saldo;
  }
  std::vector<registros::TerceroAntiguedad> lista;
  for (const auto& id : orden) {
    const auto& t = porTercero[id];
    registros::TerceroAntiguedad fila{id, t.nombre, decimalDe(t.total), {}};
    // Walks kTramos because the map's own text order would put "+90" first. A third party gets
    // only the brackets where it has accounts.
    for (const char* k : kTramos)
      if (auto it = t.tramos.find(k); it != t.tramos.end()) fila.tramos.emplace_back(k, decimalDe(it->second));
    lista.push_back(std::move(fila));
  }
  registros::Mapa<std::string> tot;
  // The overall totals carry all five brackets; indexing the map creates a missing one with 0.
  for (const char* k : kTramos) tot.emplace_back(k, decimalDe(totales[k]));
  // La misma forma con la lista bajo su clave: cada una con el registro con que la lee el cliente.
  if (std::string_view(clave) == "proveedores")
    return registros::escribir(
        registros::AntiguedadProveedores{hoy, std::move(lista), std::move(tot), decimalDe(total)});
  return registros::escribir(registros::Antiguedad{hoy, std::move(lista), std::move(tot), decimalDe(total)});
}

Resultado<boost::json::value> antiguedadAbiertas(Contexto& ctx, Transaccion& t, const std::string& empresaId,
                                                 const std::string& consulta, const char* columnaTercero,
                                                 const char* clave) {
  const std::string hoy = fechaLocal(zonaDeEmpresa(t, empresaId), ctx.ahoraMs());
  // consulta and columnaTercero become part of the SQL text, so they must be fixed strings from
  // the code and not request values. Ordering by name and then by id keeps two third parties with
  // the same name apart.
  const auto cuentas = t.consultar(consulta + " WHERE c.empresa_id = ? AND c.estado = 'abierta' AND c.saldo > 0" +
                                       " ORDER BY tercero_nombre, c." + columnaTercero + ", c.vencimiento",
                                   {empresaId});
  return boost::json::value(antiguedad(cuentas, hoy, clave));
}

Respuesta cuentasPorEstado(Contexto& ctx, const Peticion& p, const std::string& consulta,
                           boost::json::object (*fila)(const Fila&)) {
  auto pag = leerPaginacion(p);
  if (!pag) return respuestaError(pag.error());
  // The state is compared as received, so one that no account has gives an empty list and not an
  // error.
  const std::string estado = p.consulta.count("estado") ? p.consulta.at("estado") : "abierta";
  auto r = ctx.almacen.leerValor<boost::json::value>([&](Transaccion& t) -> Resultado<boost::json::value> {
    boost::json::array datos;
    // Asks for one row more than the page holds, 21 for a limit of 20, and passes them all to
    // sobrePagina.
    for (const auto& f : t.consultar(
             consulta + " WHERE c.empresa_id = ? AND c.estado = ? ORDER BY c.vencimiento, c.orden"
                        " LIMIT ? OFFSET ?",
             {p.llamador->empresaId, estado, std::int64_t{pag->limite + 1}, std::int64_t{pag->desplazamiento()}}))
      datos.push_back(fila(f));
    return boost::json::value(sobrePagina(std::move(datos), *pag));
  });
  return responder(r);
}

}  // namespace tolvena::servicio
