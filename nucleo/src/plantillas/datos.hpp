#pragma once
// Texto JSON de las cuatro plantillas (sin las etiquetas que da la regla).

namespace tolvena::plantillas::detalle {
extern const char* const kDatosPlantillas;
}
