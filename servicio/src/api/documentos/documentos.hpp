#pragma once
// Área de documentos: la configuración de documentos de la empresa y el registro de documentos emitidos.

#include "api/areas.hpp"

namespace tolvena::servicio {
Area areaDocumentos();
}
