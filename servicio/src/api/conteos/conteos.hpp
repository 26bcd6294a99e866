#pragma once
// Conteos y traslados que llegan por la cola: el conteo fija la existencia contada y deja un ajuste
// en el kardex por cada diferencia; el traslado mueve unidades entre estantes o bodegas.

#include "api/areas.hpp"
#include "reglas/conteos.hpp"

namespace tolvena::servicio {

Area areaConteos();

}  // namespace tolvena::servicio
