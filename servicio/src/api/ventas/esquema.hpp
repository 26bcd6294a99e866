/*
 * Declares the list of sales migrations that areaVentas registers.
 */
#pragma once
#include <vector>

#include "almacen/almacen.hpp"

namespace tolvena::servicio {
const std::vector<Migracion>& migracionesVentas();
}
