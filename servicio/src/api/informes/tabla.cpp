/*
 * Holds the pieces the reports share: amounts and percentages as decimal text, the condition that
 * selects the confirmed sales of the period, and the final table. A report that builds its rows in
 * memory passes them through pagina, which keeps one row beyond the limit, and then through tabla,
 * which reads that extra row as the sign of another page and drops it.
 */
#include "api/informes/tabla.hpp"

#include <tolvena/dinero/decimal.hpp>
#include <tolvena/registros/informes.hpp>
#include <tolvena/registros/lector.hpp>

#include "reglas/comandos.hpp"

namespace tolvena::servicio::informes {

namespace json = boost::json;
namespace reg = tolvena::registros;

json::value dinero(dinero::Escalado v) { return json::value(dinero::escribirDecimal(v)); }
json::value porcentaje(dinero::Escalado a, dinero::Escalado b) {
  // Multiplying before dividing keeps the decimals: 1 over 4 gives 25.0000. A zero base gives
  // null.
  if (b == 0) return nullptr;
  return json::value(dinero::escribirDecimal(a * dinero::kCienPorCiento / b));
}
// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
std::int64_t redondo(double v) { return static_cast<std::int64_t>(v < 0 ? v - 0.5 : v + 0.5); }
std::int64_t valorAlCosto(std::int64_t existencia, std::int64_t costo) {
  // The cast comes first so the product is made in 128 bits. 2.0000 × 1.5000 is 20000 × 15000 =
  // 300000000, and dividing by the scale leaves 30000, that is 3.0000.
  return static_cast<std::int64_t>(
      dinero::dividirRedondeando(static_cast<dinero::Escalado>(existencia) * costo, dinero::kEscala));
}
std::int64_t decimalEscalado(const std::string& s) { return s.empty() ? 0 : escalado(s); }

namespace {

reg::FilaInforme comoFila(json::object fila) {
  reg::FilaInforme r;
  r.reserve(fila.size());
  for (auto& [clave, valor] : fila) r.emplace_back(std::string(clave), std::move(valor));
  return r;
}

}  // namespace

// La tabla sale del registro que el cliente valida: columnas con su tipo del vocabulario, celdas de
// texto, entero o null.
json::object tabla(const char* informe, const Filtro& f, const std::vector<Columna>& columnas, json::array filas,
                   json::value totales) {
  reg::TablaInforme t;
  t.informe = informe;
  t.periodo.desde = f.desde;
  t.periodo.hasta = f.hasta;
  t.columnas.reserve(columnas.size());
  for (const auto& c : columnas) t.columnas.push_back({c.clave, c.etiqueta, c.tipo});
  t.hayMas = static_cast<int>(filas.size()) > f.pag.limite;
  if (t.hayMas) filas.resize(static_cast<std::size_t>(f.pag.limite));
  t.filas.reserve(filas.size());
  for (auto& fila : filas) t.filas.push_back(comoFila(std::move(fila.as_object())));
  if (totales.is_object()) t.totales = comoFila(std::move(totales.as_object()));
  t.limite = f.pag.limite;
  t.pagina = f.pag.pagina;
  return reg::escribir(t);
}

json::array pagina(const std::vector<json::object>& todas, const Filtro& f) {
  json::array r;
  const auto inicio = static_cast<std::size_t>(f.pag.desplazamiento());
  for (std::size_t i = inicio; i < todas.size() && i < inicio + static_cast<std::size_t>(f.pag.limite) + 1; ++i)
    r.push_back(todas[i]);
  return r;
}

Condicion condicionVentas(const std::string& empresa, const Filtro& f) {
  // The period is half open: a sale at hastaMs itself falls outside. Values are added in the order
  // of their question marks, and the query must name ventas as v.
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

}  // namespace tolvena::servicio::informes
