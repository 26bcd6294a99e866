#pragma once
// Área de importaciones: el registro de cada importación de hojas de cálculo (inicio por clave,
// bloques, final, simulacro, historial y deshacer) y las cargas en lote de existencias y cartera
// iniciales. Los manejadores leen la petición, la autorizan (tabla de accesos) y responden; lo que
// cada operación hace está en reglas/importaciones.hpp.

#include "api/areas.hpp"

namespace tolvena::servicio {

Area areaImportaciones();

}  // namespace tolvena::servicio
