// Enlaces de la normalización de texto: la misma forma de comparar para toda búsqueda.
#include <emscripten/bind.h>

#include "tolvena/texto/texto.hpp"

EMSCRIPTEN_BINDINGS(tolvena_texto) {
  emscripten::function(
      "normalizarBusqueda", +[](const std::string& t) { return tolvena::texto::normalizarBusqueda(t); });
}
