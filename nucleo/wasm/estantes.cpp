// Enlace de la regla del código de estante: el editor de estantes nombra así cada celda nueva.
#include <emscripten/bind.h>

#include "tolvena/inventario/estantes.hpp"

EMSCRIPTEN_BINDINGS(tolvena_estantes) { emscripten::function("codigoEstante", &tolvena::inventario::codigoEstante); }
