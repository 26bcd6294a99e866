#pragma once
// Política de seguridad de contenido que acompaña cada respuesta de los archivos incorporados.

#include <string>

#include "configuracion.hpp"

namespace tolvena::escritorio {

// Origen ("esquema://anfitrión[:puerto]") de una dirección absoluta; vacío si no es absoluta.
std::string origenDe(const std::string& direccion);

// Directivas en orden fijo. 'wasm-unsafe-eval' en script-src es lo que la interfaz necesita para
// compilar su núcleo WebAssembly; no permite eval de JavaScript.
std::string politicaContenido(const OrigenesPermitidos& origenes);

}  // namespace tolvena::escritorio
