// Enlaces del tablero y de los informes: un panel o una exportación por llamada, JSON de ida y vuelta.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/informes/informes.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
using namespace tolvena::informes;

// Parsing, the call to f and the serialising all run inside the lambda given to protegido, so an
// exception from any of the three arises within that call and not in front of it.
template <class F>
emscripten::val panel(const std::string& entrada, F&& f) {
  return protegido([&] { return escribirJson(f(leerJson(entrada))); });
}

// The result is always JSON text. A day that leerFecha rejects and a key without a predefined
// period both give the text null, so the caller cannot tell the two apart.
std::string periodo(const std::string& clave, const std::string& hoy) {
  const auto f = leerFecha(hoy);
  // The date is dereferenced only when it was read; otherwise the lookup is skipped and r stays
  // empty.
  const auto r = f ? periodoPredefinido(clave, *f) : std::nullopt;
  if (!r) return "null";
  return escribirJson(json::object{{"desde", r->desde}, {"hasta", r->hasta}});
}

// Los bytes tal cual: como texto, el decodificador de JavaScript se comería la marca de orden de bytes.
emscripten::val bytesCsv(const std::string& tabla) {
  // The result is a byte array, not text, so this function has its own try and turns exceptions
  // into errorJs itself.
  try {
    const std::string csv = exportarCsv(leerJson(tabla));
    // The memory view is only a window onto csv in the WebAssembly heap, and csv is destroyed on
    // return. Building a Uint8Array from it copies the bytes into a buffer JavaScript owns;
    // returning the bare view would leave it pointing at freed memory.
    return emscripten::val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(csv.size(), reinterpret_cast<const unsigned char*>(csv.data())));
  } catch (const std::exception& e) {
    return errorJs(e.what());
  }
}

// Text that cannot be read as a date comes back unchanged instead of raising an error.
std::string comparacion(const std::string& hoy) {
  const auto f = leerFecha(hoy);
  return f ? escribirFecha(inicioComparacion(*f)) : hoy;
}

}  // namespace

// The unary plus turns each captureless lambda into a plain function pointer, from which embind
// deduces the signature.
EMSCRIPTEN_BINDINGS(tolvena_informes) {
  using emscripten::function;
  function(
      "informesModeloHoy", +[](const std::string& e) { return panel(e, modeloHoy); });
  function(
      "informesPanelHoy", +[](const std::string& m, const std::string& c) {
        return protegido([&] { return escribirJson(panelHoy(leerJson(m), leerJson(c))); });
      });
  function(
      "informesInicioComparacion", +[](const std::string& hoy) { return protegido([&] { return comparacion(hoy); }); });
  function(
      "informesPeriodo",
      +[](const std::string& clave, const std::string& hoy) { return protegido([&] { return periodo(clave, hoy); }); });
  function(
      "informesComprobarPeriodo", +[](const std::string& d, const std::string& h) {
        // An empty optional becomes an empty string, so the lambda yields a string in both cases.
        return protegido([&] { return comprobarPeriodo(d, h).value_or(""); });
      });
  function(
      "informesPanelTabla", +[](const std::string& t) { return panel(t, panelTabla); });
  function(
      "informesIndicadores", +[](const std::string& r) { return panel(r, panelIndicadores); });
  function(
      "informesSerie", +[](const std::string& s) { return panel(s, panelSerie); });
  function(
      "informesMedios", +[](const std::string& t) { return panel(t, panelMedios); });
  function(
      "informesCsv", +[](const std::string& t) { return bytesCsv(t); });
  function(
      "informesNombreCsv", +[](const std::string& i, const std::string& d, const std::string& h) {
        return protegido([&] { return nombreArchivoCsv(i, d, h); });
      });
}

}  // namespace tolvena::wasm
