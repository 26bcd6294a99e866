#pragma once
// Área de ventas: la venta que llega por la cola (numeración definitiva, existencias, caja y
// cartera), su anulación, las devoluciones, las lecturas de ventas y el resumen del día.

#include "api/areas.hpp"
#include "reglas/ventas.hpp"

namespace tolvena::servicio {

Area areaVentas();

}  // namespace tolvena::servicio
