#pragma once
// Conteos y traslados que llegan por la cola: el conteo fija la existencia contada y deja un ajuste
// en el kardex por cada diferencia; el traslado mueve unidades entre estantes o bodegas.

#include "reglas/comandos.hpp"

namespace tolvena::servicio {

Estado aplicarInventarioContar(ContextoComando& c);
Estado aplicarInventarioTrasladar(ContextoComando& c);

}  // namespace tolvena::servicio
