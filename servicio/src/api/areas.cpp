#include "api/areas.hpp"

#include "api/cuentas/cuentas.hpp"
#include "api/onboarding/onboarding.hpp"

namespace tolvena::servicio {

std::vector<Area> areas() {
  std::vector<Area> r;
  r.push_back({"eventos", migracionesEventos(), nullptr, nullptr});
  r.push_back(areaCuentas());
  r.push_back(areaOnboarding());
  return r;
}

}  // namespace tolvena::servicio
