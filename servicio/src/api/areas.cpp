#include "api/areas.hpp"

#include "api/cuentas/cuentas.hpp"

namespace tolvena::servicio {

std::vector<Area> areas() {
  std::vector<Area> r;
  r.push_back({"eventos", migracionesEventos(), nullptr, nullptr});
  r.push_back(areaCuentas());
  return r;
}

}  // namespace tolvena::servicio
