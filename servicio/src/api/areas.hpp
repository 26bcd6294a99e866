#pragma once
// Las áreas de la API. Cada área aporta sus migraciones (con su propia versión) y sus rutas; para
// agregar una, se escribe su función `area…()` y se suma una línea en areas.cpp.

#include <functional>
#include <string>
#include <vector>

#include "almacen/almacen.hpp"
#include "contexto.hpp"
#include "http/enrutador.hpp"

namespace tolvena::servicio {

struct Area {
  std::string nombre;  // también es la clave de sus migraciones
  std::vector<Migracion> migraciones;
  std::function<std::vector<Ruta>(Contexto&)> rutas;
  // Siembra de la empresa de demostración (--demo), después de las áreas anteriores.
  std::function<void(Contexto&, Transaccion&, const std::string& empresaId)> sembrarDemo;
};

// En el orden en que se migran (un área puede referirse a tablas de las anteriores).
std::vector<Area> areas();

}  // namespace tolvena::servicio
