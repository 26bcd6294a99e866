#pragma once
// Reglas de los registros que arma la importación. Cada función completa los valores por defecto
// del registro y devuelve la ruta (primer campo) de cada regla que no se cumple.

#include <boost/json.hpp>
#include <string>
#include <vector>

namespace tolvena::importar::reglas {

std::vector<std::string> validarProducto(boost::json::object& item);
std::vector<std::string> validarTercero(boost::json::object& item);
std::vector<std::string> validarExistencia(boost::json::object& item);
std::vector<std::string> validarCartera(boost::json::object& item);

}  // namespace tolvena::importar::reglas
