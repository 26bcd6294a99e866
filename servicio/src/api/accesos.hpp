#pragma once
// La tabla de accesos: quién abre cada vista de la interfaz (rol y módulos de la empresa) y quién
// usa cada ruta de la API y cada tipo de comando en cola. Una ruta o un comando se declaran con
// las vistas que los usan (puede llamarlos quien puede abrir alguna de ellas) o con roles propios
// cuando la acción es más estrecha que la vista (cambiar precios, pagar a proveedores).
//
// La interfaz lee las reglas de sus vistas de web/src/marco/accesos.json, que es `vistasJson()`
// escrito por `tolvena-servicio accesos`; una prueba falla cuando difieren.

#include <boost/json/array.hpp>
#include <map>
#include <string>
#include <vector>

#include "http/enrutador.hpp"

namespace tolvena::servicio {

struct Vista {
  std::string id;
  std::vector<std::string> roles;    // vacío: cualquier rol
  std::vector<std::string> modulos;  // basta uno; vacío: sin requisito
};

// Las vistas con sesión de la interfaz, en el orden de su tabla de rutas.
const std::vector<Vista>& vistas();
// [{id, roles|null, modulos|null}] tal como lo lee la interfaz.
boost::json::array vistasJson();

// Permiso de cada ruta de la API por "MÉTODO /patrón".
const std::map<std::string, Permiso>& permisosDeRutas();

// Permiso de cada tipo de comando en cola y cómo se nombra la acción en el rechazo
// ("Tu rol no tiene permiso para {accion}.").
struct PermisoComando {
  Permiso permiso;
  std::string accion;
};
const std::map<std::string, PermisoComando>& permisosDeComandos();

// El permiso declarado de una ruta; lanza std::logic_error si no tiene declaración.
const Permiso& permisoDeRuta(const Ruta& ruta);
// Agrega cada ruta al enrutador con su permiso de la tabla. Lanza std::logic_error si una ruta no
// tiene declaración o si una declaración no corresponde a ninguna ruta (la tabla quedó vieja).
void agregarConPermisos(Enrutador& enrutador, std::vector<Ruta> rutas);

}  // namespace tolvena::servicio
