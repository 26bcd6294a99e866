// Informes: libro diario, balanza y flujo de caja.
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

// ---- Contabilidad ----------------------------------------------------------------------------

void recorrerAsientos(Transaccion& t, const std::string& empresa, const Filtro& f,
                      const std::function<void(const contabilidad::Asiento&)>& visitar, bool conCostoDeVentas = true) {
  // Passes the period both as ISO text and as milliseconds, as the shared traversal asks for both.
  // Visitors here run once per entry and keep their own sums, so the entries needn't be held in
  // memory.
  contabilidad::recorrerAsientos(t, empresa, f.desdeIso, f.hastaIso, f.desdeMs, f.hastaMs, visitar, conCostoDeVentas);
}

}  // namespace

Resultado<json::object> libroDiario(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion& p) {
  // Without the parameter the prefix is empty. An empty prefix passes the digit check and matches
  // every account, so it needs no special case.
  const std::string prefijo = p.consulta.count("cuenta") ? p.consulta.at("cuenta") : "";
  if (prefijo.find_first_not_of("0123456789") != std::string::npos)
    return datosInvalidos({{"cuenta", "La cuenta es un código numérico del plan de cuentas"}});
  // Solo las líneas de la página se vuelven JSON; las demás solo suman a los totales.
  json::array filas;
  std::int64_t debitos = 0, creditos = 0, vistas = 0;
  const std::int64_t inicio = f.pag.desplazamiento(), fin = inicio + f.pag.limite + 1;
  int numero = 0;
  recorrerAsientos(t, empresa, f, [&](const contabilidad::Asiento& a) {
    // Counted before the account filter, so an entry keeps its number whichever account is asked
    // for. Numbers start at 1 in each period and aren't permanent identifiers.
    ++numero;
    for (const auto& l : a.lineas) {
      // Matches by prefix: "11" takes in 1105 and 1110.
      if (l.cuenta.rfind(prefijo, 0) != 0) continue;
      debitos += l.debito;
      creditos += l.credito;
      // The position among the matching lines, not among all lines. The sums come before the page
      // test so that the totals cover the whole filtered period.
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
  // Looks at the matching lines and not at filas: a page past the end has no rows but still shows
  // the totals.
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
  // Sorted by account code as text, so 1105 comes before 110505 and that before 1110. A new
  // account starts at zero on both sides.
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
    // The balance is debits minus credits for all accounts: 300 of debits and 500 of credits give
    // -200, so an account with a credit balance shows as negative.
    todas.push_back({{"cuenta", cuenta},
                     {"nombre", contabilidad::nombreCuenta(cuenta)},
                     {"debitos", dinero(dc.first)},
                     {"creditos", dinero(dc.second)},
                     {"saldo", dinero(dc.first - dc.second)}});
  }
  const bool vacia = todas.empty();
  // The rows are complete here and pagina cuts them, unlike in the journal, which already hands
  // over a cut page.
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
  // El costo de lo vendido no toca caja ni bancos: no se calcula.
  const std::int64_t desplazamiento = desplazamientoSegundos(f.zona, f.desdeMs / 1000) * 1000;
  recorrerAsientos(
      t, empresa, f,
      [&](const contabilidad::Asiento& a) {
        // Stays null until a cash or bank line appears, so entries that touch neither create no
        // day and days without movement are missing from the table.
        std::pair<std::int64_t, std::int64_t>* d = nullptr;
        for (const auto& l : a.lineas)
          if (l.cuenta.rfind("1105", 0) == 0 || l.cuenta.rfind("1110", 0) == 0) {
            // Adds the offset before dividing, to cut at local midnight. At UTC-5, 03:00 UTC on
            // day 1 is 97,200,000 ms; minus 18,000,000 it gives 79,200,000, which divides to day
            // 0, the local evening before. The pointer stays valid for the entry's other lines
            // because std::map doesn't move its elements.
            if (!d) d = &porDia[(msDeIso(a.fecha) + desplazamiento) / 86'400'000];
            // A transfer between cash and bank counts on both sides: moving 100 from 1105 to 1110
            // adds 100 to ingresos and 100 to egresos, and the net stays at 0.
            d->first += l.debito;
            d->second += l.credito;
          }
      },
      /*conCostoDeVentas=*/false);
  std::vector<json::object> todas;
  std::int64_t ingresos = 0, egresos = 0;
  // The map is ordered by day number, so the rows come out by date without sorting.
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

}  // namespace tolvena::servicio::informes
