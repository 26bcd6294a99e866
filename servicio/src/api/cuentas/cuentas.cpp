/*
 * Assembles the accounts area: its migrations plus one route list in which sign-in, OAuth and
 * authorization routes share a single Sesiones, and so the same attempt limits, while the other
 * groups take just the context.
 */
#include "api/cuentas/cuentas.hpp"

namespace tolvena::servicio {

Area areaCuentas() {
  Area a;
  a.nombre = "cuentas";
  a.migraciones = migracionesCuentas();
  a.rutas = [](Contexto& ctx) {
    auto sesiones = std::make_shared<Sesiones>(ctx);
    std::vector<Ruta> rutas = rutasAuth(sesiones);
    for (auto& r : rutasOauth(sesiones)) rutas.push_back(std::move(r));
    for (auto& r : rutasAutorizaciones(sesiones)) rutas.push_back(std::move(r));
    for (auto* grupo : {&rutasEmpresa, &rutasUsuarios, &rutasSoporte}) {
      for (auto& r : (*grupo)(ctx)) rutas.push_back(std::move(r));
    }
    return rutas;
  };
  return a;
}

}  // namespace tolvena::servicio
