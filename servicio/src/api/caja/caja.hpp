#pragma once
// Área de caja: turnos, su resumen por medio de pago, movimientos, y el estado actual. Otras áreas
// suman a un turno lo que cobran o devuelven en efectivo con las funciones de aquí.

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "api/areas.hpp"
#include "reglas/caja.hpp"

namespace tolvena::servicio {

Area areaCaja();

}  // namespace tolvena::servicio
