// Enlaces de las plantillas de negocio y del motor de formularios: JSON de ida y vuelta.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/plantillas/formulario.hpp"
#include "tolvena/plantillas/plantillas.hpp"
#include "tolvena/registros/lector.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
namespace pl = tolvena::plantillas;
using emscripten::val;

// La definición de entidad recibida; si no cumple su forma, lanza (la fachada siempre entrega una
// definición ya validada, así que sería un error de programación).
pl::DefinicionEntidad definicion(const json::value& v) {
  // The reader returns a result holding either the definition or its error details, and this
  // function turns the second case into an exception so that callers can use the definition
  // directly.
  auto r = registros::leer<pl::DefinicionEntidad>(v);
  if (!r) {
    const auto& f = r.error().detalles;
    // Only the first detail is named: if its field is clave, the message ends in ": clave". The
    // empty check also protects the access to f[0].
    throw std::invalid_argument("definición de entidad no válida" + (f.empty() ? "" : ": " + f[0].campo));
  }
  return std::move(r).valor();
}

// A value that is not an object counts as an object without fields. The result is a reference into
// v or to the shared empty object, never a copy, so v must outlive it; that is why the callers
// keep the parsed JSON in a local variable.
const json::object& objeto(const json::value& v) {
  static const json::object vacio;
  return v.is_object() ? v.as_object() : vacio;
}

std::string validar(const std::string& definicionJson, const std::string& valoresJson) {
  const json::value d = leerJson(definicionJson);
  const json::value v = leerJson(valoresJson);
  // An unusable definition throws, whereas mistakes in the values are ordinary data: they are
  // returned as errores next to datos, which is present in both cases.
  const auto r = pl::validarEntidad(definicion(d), objeto(v));
  json::array errores;
  for (const auto& e : r.errores) errores.push_back(json::object{{"clave", e.clave}, {"mensaje", e.mensaje}});
  return escribirJson(json::object{{"datos", r.datos}, {"errores", std::move(errores)}});
}

std::string visibles(const std::string& definicionJson, const std::string& valoresJson) {
  const json::value d = leerJson(definicionJson);
  const json::value v = leerJson(valoresJson);
  // The definition is read once, before the loop, because campoVisible needs the whole entity as
  // well as the field being tested.
  const auto e = definicion(d);
  json::array claves;
  // Keys come out in the order of the definition's fields, and each field is judged against the
  // same full set of values.
  for (const auto& c : e.campos)
    if (pl::campoVisible(e, c, objeto(v))) claves.push_back(json::string(c.clave));
  return escribirJson(claves);
}

// Values that are not a JSON object are treated as none given, so the initial values then depend
// on the definition alone.
std::string iniciales(const std::string& definicionJson, const std::string& valoresJson) {
  const json::value d = leerJson(definicionJson);
  const json::value v = leerJson(valoresJson);
  return escribirJson(pl::valoresIniciales(definicion(d), objeto(v)));
}

std::string todas() {
  json::array a;
  for (const auto& p : pl::plantillas()) a.push_back(registros::escribir(p));
  return escribirJson(a);
}

// An unknown key gives a null pointer, which becomes the text null and is never dereferenced.
std::string porClave(const std::string& clave) {
  const auto* p = pl::plantillaPorClave(clave);
  return p == nullptr ? "null" : escribirJson(registros::escribir(*p));
}

// Takes the name of an entity, while validar, visibles and iniciales expect its whole definition
// as JSON.
std::string campos(const std::string& entidad) {
  json::array a;
  for (const auto& c : pl::camposDeEntidad(entidad)) a.push_back(registros::escribir(c));
  return escribirJson(a);
}

}  // namespace

// No definition is kept between calls: validarEntidad, camposVisibles and valoresIniciales each
// receive and read it again.
EMSCRIPTEN_BINDINGS(tolvena_plantillas) {
  using emscripten::function;
  function(
      "plantillas", +[] { return protegido(todas); });
  function(
      "plantillaPorClave", +[](const std::string& c) { return protegido([&] { return porClave(c); }); });
  function(
      "camposDeEntidad", +[](const std::string& e) { return protegido([&] { return campos(e); }); });
  function(
      "reglaPlantilla", +[](const std::string& c) {
        // A missing rule is a real JavaScript null here, not the JSON text that porClave produces,
        // so the caller must not parse this result.
        const auto m = pl::reglaPlantilla(c);
        return m ? val(*m) : val::null();
      });
  function(
      "etiquetaDeClave", +[](const std::string& c) { return pl::etiquetaDeClave(c); });
  function(
      "validarEntidad",
      +[](const std::string& d, const std::string& v) { return protegido([&] { return validar(d, v); }); });
  function(
      "camposVisibles",
      +[](const std::string& d, const std::string& v) { return protegido([&] { return visibles(d, v); }); });
  function(
      "valoresIniciales",
      +[](const std::string& d, const std::string& v) { return protegido([&] { return iniciales(d, v); }); });
}

}  // namespace tolvena::wasm
