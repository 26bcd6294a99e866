#pragma once
// Empresa de demostración (--demo): se siembra una sola vez por base, con el onboarding completo y
// un usuario por rol con claves generadas al azar, que se imprimen para poder ingresar enseguida.

#include <string>
#include <vector>

#include "api/areas.hpp"

namespace tolvena::servicio {

struct CuentaDemo {
  std::string correo;
  std::string clave;
  std::string rol;
};

// Vacío si la base ya tenía la demostración.
std::vector<CuentaDemo> sembrarDemo(Contexto& ctx, const std::vector<Area>& areas);

}  // namespace tolvena::servicio
