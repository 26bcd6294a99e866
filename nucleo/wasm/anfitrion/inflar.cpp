// Inflado de entradas ZIP en WebAssembly: lo hace una función que registra el anfitrión (la
// fachada de JavaScript, con fflate). Recibe (comprimidos: Uint8Array, tamaño: number) y devuelve
// un Uint8Array o null; nunca debe lanzar.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "tolvena/importar/leer.hpp"

namespace tolvena::importar {

namespace {
emscripten::val& funcionAnfitrion() {
  static emscripten::val f = emscripten::val::undefined();
  return f;
}
}  // namespace

Inflador infladorDelSistema() {
  return [](std::string_view comprimido, std::size_t tamano, std::string& salida) {
    const emscripten::val& f = funcionAnfitrion();
    if (f.isUndefined() || f.isNull()) return false;
    const emscripten::val entrada(
        emscripten::typed_memory_view(comprimido.size(), reinterpret_cast<const unsigned char*>(comprimido.data())));
    const emscripten::val r = f(entrada, static_cast<double>(tamano));
    if (r.isNull() || r.isUndefined()) return false;
    const auto largo = r["length"].as<std::size_t>();
    if (largo != tamano) return false;
    salida.assign(largo, '\0');
    emscripten::val(emscripten::typed_memory_view(largo, reinterpret_cast<unsigned char*>(salida.data())))
        .call<void>("set", r);
    return true;
  };
}

}  // namespace tolvena::importar

EMSCRIPTEN_BINDINGS(tolvena_importar_anfitrion) {
  emscripten::function(
      "importarRegistrarInflador", +[](emscripten::val f) { tolvena::importar::funcionAnfitrion() = std::move(f); });
}
