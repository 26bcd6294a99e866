#include "api/informes/tabla.hpp"

#include <tolvena/dinero/decimal.hpp>

#include "reglas/comandos.hpp"

namespace tolvena::servicio::informes {

namespace json = boost::json;

json::value dinero(dinero::Escalado v) { return json::value(dinero::escribirDecimal(v)); }
json::value porcentaje(dinero::Escalado a, dinero::Escalado b) {
  if (b == 0) return nullptr;
  return json::value(dinero::escribirDecimal(a * dinero::kCienPorCiento / b));
}
std::int64_t redondo(double v) { return static_cast<std::int64_t>(v < 0 ? v - 0.5 : v + 0.5); }
std::int64_t valorAlCosto(std::int64_t existencia, std::int64_t costo) {
  return static_cast<std::int64_t>(
      dinero::dividirRedondeando(static_cast<dinero::Escalado>(existencia) * costo, dinero::kEscala));
}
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

json::array pagina(const std::vector<json::object>& todas, const Filtro& f) {
  json::array r;
  const auto inicio = static_cast<std::size_t>(f.pag.desplazamiento());
  for (std::size_t i = inicio; i < todas.size() && i < inicio + static_cast<std::size_t>(f.pag.limite) + 1; ++i)
    r.push_back(todas[i]);
  return r;
}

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

}  // namespace tolvena::servicio::informes
