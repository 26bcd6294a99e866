#pragma once
// Reglas de los registros que arma la importación. Cada función completa los valores por defecto
// del registro y devuelve la ruta (primer campo) de cada regla que no se cumple.

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "tolvena/importar/limpieza.hpp"

namespace tolvena::importar::reglas {

std::vector<std::string> validarProducto(boost::json::object& item);
std::vector<std::string> validarTercero(boost::json::object& item);
// Igual, sobre el ítem recién armado y su id (lo mismo que validar el objeto con sus valores
// presentes y el id al final), sin pasarlo antes a un objeto: el registro queda en `salida`, un
// objeto vacío en la memoria de los valores.
std::vector<std::string> validarProducto(ItemCanonico&& item, boost::json::string&& id, boost::json::object& salida);
std::vector<std::string> validarTercero(ItemCanonico&& item, boost::json::string&& id, boost::json::object& salida);
std::vector<std::string> validarExistencia(boost::json::object& item);
std::vector<std::string> validarCartera(boost::json::object& item);

}  // namespace tolvena::importar::reglas
