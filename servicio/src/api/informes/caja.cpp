// Informes: turnos de caja.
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

// ---- Caja ------------------------------------------------------------------------------------

Resultado<json::object> cajaTurnos(Transaccion& t, const std::string& empresa, const Filtro& f, const Peticion&) {
  // Lists the cash shifts opened in the period, with totals. The query reads the whole period and
  // pagina cuts the page afterwards, so the totals cover all the shifts and not just those on the
  // page.
  json::array filas;
  std::int64_t esperado = 0, contado = 0, diferencia = 0;
  // The range includes desdeIso and excludes hastaIso, so consecutive periods don't share a shift.
  // Only the opening counts: a shift opened at 23:00 on the last day and closed the next morning
  // belongs to the period in which it opened.
  for (const auto& r : t.consultar("SELECT caja, estado, abierto_en, cerrado_en, base_efectivo, valor_esperado,"
                                   " valor_contado, diferencia FROM turnos WHERE empresa_id = ? AND abierto_en >= ?"
                                   " AND abierto_en < ? ORDER BY abierto_en",
                                   {empresa, f.desdeIso, f.hastaIso})) {
    esperado += r.entero("valor_esperado");
    contado += r.entero("valor_contado");
    diferencia += r.entero("diferencia");
    // Keeps null apart from zero: a diferencia of 0 means the cash matched, while null means no
    // figure was stored.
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
  // With no shifts the totals row is null, not a row of zeros.
  const bool vacia = filas.empty();
  std::vector<json::object> todas;
  // pagina works on a vector of objects, so the rows are copied out of the JSON array first.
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

}  // namespace tolvena::servicio::informes
