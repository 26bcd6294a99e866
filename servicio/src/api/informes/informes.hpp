#pragma once
// Área de informes: el resumen del periodo, la serie de ventas y las tablas (`TablaInforme`) de
// ventas, productos, inventario, cartera, caja, IVA y contabilidad. Solo lee.

#include "api/areas.hpp"

namespace tolvena::servicio {

Area areaInformes();

}  // namespace tolvena::servicio
