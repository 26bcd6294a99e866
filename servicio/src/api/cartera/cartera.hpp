#pragma once
// Área de cartera: cuentas por cobrar, su antigüedad, cobros (directos y desde la cola) y su anulación.

#include "api/areas.hpp"
#include "reglas/cartera.hpp"

namespace tolvena::servicio {

Area areaCartera();

}  // namespace tolvena::servicio
