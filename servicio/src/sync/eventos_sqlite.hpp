#pragma once
// Lectura de la tabla `eventos` para el flujo de cambios, y su poda.
//
// Cada fila es un cambio: id creciente, empresa, entidad, registro, momento (ms) y dispositivo.
// Los eventos viejos se borran (`podarEventos`); el mayor id borrado queda anotado para reconocer a
// un cliente que pide repetir desde antes de la poda y mandarle `resincronizar`.

#include <cstdint>
#include <string>

#include "almacen/almacen.hpp"
#include "sync/canal_eventos.hpp"

namespace tolvena::servicio {

FuenteEventos fuenteEventos(Almacen& almacen);

// La entidad tal como la entiende el dispositivo: `productos`, `terceros`, `existencias`, `ventas`,
// `caja`, `cartera`, `pagar`, `compras`, `ajustes` o `bodegas`. Los cambios de la empresa y de sus
// usuarios se anuncian como `ajustes`; un nombre en singular se lleva a su plural.
std::string entidadDelFlujo(const std::string& entidad);

// Borra los eventos anteriores a `antesDeMs` y anota el mayor id borrado. REQUIERE: dentro de una
// transacción de escritura. Devuelve cuántos borró.
std::int64_t podarEventos(Transaccion& t, std::int64_t antesDeMs);

}  // namespace tolvena::servicio
