// Enlaces del asistente de configuración: JSON de ida y vuelta, una llamada por paso o formulario.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/asistente/asistente.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
namespace as = tolvena::asistente;
using emscripten::val;

// Un texto que no es JSON se lee como nulo: las funciones del núcleo lo tratan como datos vacíos.
json::value leerSuave(const std::string& t) {
  // The error code keeps malformed text from throwing, so a damaged draft does not stop the call.
  boost::system::error_code ec;
  json::value v = json::parse(t, ec);
  return ec ? json::value() : v;
}

// The text goes to leerCopia unparsed, and a copy it does not accept comes back as the JSON text
// "null".
std::string copia(const std::string& texto) {
  const auto r = as::leerCopia(texto);
  return r ? escribirJson(as::copiaJson(*r)) : "null";
}

std::string alTerminar(const std::string& datos) {
  // The data is parsed once, so products and modes come from the same reading.
  const json::value d = leerSuave(datos);
  return escribirJson(json::object{{"productos", as::productosAlTerminar(d)}, {"modos", as::modosAlTerminar(d)}});
}

// The bytes are supplied by the caller and copied into a vector; nothing here generates them.
// JavaScript gets null when claveTemporal returns no key.
val clave(const val& bytes) {
  const auto v = emscripten::convertJSArrayToNumberVector<std::uint8_t>(bytes);
  const auto r = as::claveTemporal(v);
  return r ? val(*r) : val::null();
}

}  // namespace

EMSCRIPTEN_BINDINGS(tolvena_asistente) {
  using emscripten::function;
  function(
      "asistenteTipos", +[] { return protegido([] { return escribirJson(as::tiposJson()); }); });
  function(
      "asistenteDatos",
      +[](const std::string& d) { return protegido([&] { return escribirJson(as::leerDatos(leerSuave(d))); }); });
  // No state is kept here between calls: the caller sends the current data and receives the result
  // as JSON.
  function(
      "asistenteElegirTipo", +[](const std::string& d, const std::string& t) {
        return protegido([&] { return escribirJson(as::elegirTipo(leerSuave(d), t)); });
      });
  function(
      "asistenteCambiarNit", +[](const std::string& d, const std::string& t) {
        return protegido([&] { return escribirJson(as::cambiarNit(leerSuave(d), t)); });
      });
  function(
      "asistenteErroresEmpresa",
      +[](const std::string& d) { return protegido([&] { return escribirJson(as::erroresEmpresa(leerSuave(d))); }); });
  // This one returns a boolean, so it catches exceptions itself. Any failure answers false, which
  // keeps the step from advancing and stops the exception from reaching JavaScript.
  function(
      "asistentePuedeContinuar", +[](const std::string& paso, const std::string& d) {
        try {
          return as::puedeContinuar(paso, leerSuave(d));
        } catch (...) {
          return false;
        }
      });
  function(
      "asistenteFormaServidor",
      +[](const std::string& d) { return protegido([&] { return escribirJson(as::formaServidor(leerSuave(d))); }); });
  // Returns the copy through copiaJson, the same form that asistenteLeerCopia gives, so the caller
  // can read both alike.
  function(
      "asistenteReconstruir", +[](const std::string& r) {
        return protegido([&] { return escribirJson(as::copiaJson(as::reconstruir(leerSuave(r)))); });
      });
  function(
      "asistenteLeerCopia", +[](const std::string& t) { return protegido([&] { return copia(t); }); });
  function(
      "asistenteResumen", +[](const std::string& d) {
        return protegido([&] { return escribirJson(as::resumenJson(as::resumen(leerSuave(d)))); });
      });
  function(
      "asistenteErroresInvitado", +[](const std::string& nombre, const std::string& correo) {
        return protegido([&] { return escribirJson(as::erroresInvitado(nombre, correo)); });
      });
  // Each argument is read separately: if one is not valid JSON it becomes null and the other still
  // reaches the merge.
  function(
      "asistenteConfigDocumentos", +[](const std::string& actual, const std::string& d) {
        return protegido([&] { return escribirJson(as::mezclarConfigDocumentos(leerSuave(actual), leerSuave(d))); });
      });
  function(
      "asistenteAlTerminar", +[](const std::string& d) { return protegido([&] { return alTerminar(d); }); });
  function("asistenteClaveTemporal", &clave);
  function(
      "asistenteMunicipios", +[](const std::string& consulta, int limite) {
        // A negative limit is raised to 0 before the cast; converted directly, -1 would become
        // 4294967295 in 32-bit WebAssembly and remove the limit in practice.
        return protegido([&] {
          return escribirJson(
              listaTextos(as::buscarMunicipios(consulta, static_cast<std::size_t>(std::max(limite, 0)))));
        });
      });
}

}  // namespace tolvena::wasm
