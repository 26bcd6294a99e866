/*
 * Reads which modules a company has enabled, once inside a given transaction and once as a
 * function that opens its own read on each call.
 */
#include <boost/json.hpp>

#include "api/cuentas/cuentas.hpp"

namespace tolvena::servicio {

std::vector<std::string> modulosDeEmpresa(Transaccion& t, const std::string& empresaId) {
  std::vector<std::string> r;
  auto f = t.una("SELECT modulos FROM empresas WHERE id = ?", {empresaId});
  if (!f) return r;
  boost::system::error_code ec;
  const auto v = boost::json::parse(f->texto("modulos"), ec);
  // Unreadable JSON counts as no modules instead of failing.
  if (ec || !v.is_array()) return r;
  for (const auto& m : v.as_array()) {
    if (m.is_string()) r.emplace_back(m.as_string());
  }
  return r;
}

ModulosDeEmpresa crearModulosDeEmpresa(Contexto& ctx) {
  return [&ctx](const std::string& empresaId) {
    auto r = ctx.almacen.leerValor<std::vector<std::string>>(
        [&](Transaccion& t) -> Resultado<std::vector<std::string>> { return modulosDeEmpresa(t, empresaId); });
    // Sin poder leerlos no se concede nada que los pida.
    return r ? std::move(r).valor() : std::vector<std::string>{"-"};
  };
}

}  // namespace tolvena::servicio
