// Enlaces de las reglas de la clave: la interfaz muestra las mismas reglas y la misma fuerza que el
// servicio exige (una "ñ" o una "á" cuentan como letras en los dos lados).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "tolvena/cuentas/cuentas.hpp"

namespace {

namespace cuentas = tolvena::cuentas;

emscripten::val reglasClave(const std::string& clave, const std::string& actual) {
  const auto r = cuentas::reglasClave(clave, actual);
  emscripten::val o = emscripten::val::object();
  o.set("largo", r.largo);
  o.set("letra", r.letra);
  o.set("numero", r.numero);
  o.set("distinta", r.distinta);
  return o;
}

std::string fuerzaClave(const std::string& clave, const std::string& actual) {
  switch (cuentas::fuerzaClave(clave, actual)) {
    case cuentas::FuerzaClave::vacia: return "vacia";
    case cuentas::FuerzaClave::debil: return "debil";
    case cuentas::FuerzaClave::media: return "media";
    case cuentas::FuerzaClave::fuerte: return "fuerte";
  }
  return "debil";
}

}  // namespace

EMSCRIPTEN_BINDINGS(tolvena_cuentas) {
  emscripten::function("reglasClave", &reglasClave);
  emscripten::function("fuerzaClave", &fuerzaClave);
}
