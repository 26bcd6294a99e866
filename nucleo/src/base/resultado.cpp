/*
 * Maps the listed codes to fixed string literals, which the caller must not free; a value outside
 * the enum's cases ends as "interno".
 */
#include "tolvena/base/resultado.hpp"

namespace tolvena {

const char* nombreCodigo(Codigo codigo) {
  switch (codigo) {
    case Codigo::invalido: return "invalido";
    case Codigo::no_encontrado: return "no_encontrado";
    case Codigo::conflicto: return "conflicto";
    case Codigo::no_autorizado: return "no_autorizado";
    case Codigo::prohibido: return "prohibido";
    case Codigo::no_disponible: return "no_disponible";
    case Codigo::interno: return "interno";
  }
  return "interno";
}

}  // namespace tolvena
