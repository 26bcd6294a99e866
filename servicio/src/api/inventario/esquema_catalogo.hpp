#pragma once
// Tablas de productos, terceros, bodegas, estantes, existencias, ubicaciones, kardex, códigos
// internos y la poda de eventos. Todas llevan la empresa: ninguna consulta cruza empresas.

#include <vector>

#include "almacen/almacen.hpp"

namespace tolvena::servicio {

// Migraciones del área "catalogo". Una versión publicada no se edita: se agrega la siguiente.
const std::vector<Migracion>& migracionesCatalogo();

}  // namespace tolvena::servicio
