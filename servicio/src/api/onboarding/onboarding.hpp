#pragma once
// /onboarding: el avance del asistente de configuración de una empresa nueva (paso y formulario
// del servidor) y su cierre, que aplica nombre, datos fiscales y módulos a la empresa.
//
// El formulario guardado (tabla onboarding, columna datos, JSON) conserva `bodegaPrincipal` y
// `cajas`; otras áreas los toman con Contexto::alCompletarOnboarding.

#include "api/areas.hpp"

namespace tolvena::servicio {

Area areaOnboarding();

}  // namespace tolvena::servicio
