// Enlaces de los ajustes de la empresa y del logo para imprimir.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/ajustes/ajustes.hpp"
#include "tolvena/documentos/logo.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
namespace aj = tolvena::ajustes;
using emscripten::val;

// The suggested colours go out as one flat list, the custom ones as a list of rows.
std::string muestras() {
  json::array filas;
  for (const auto& f : aj::coloresPersonalizados()) filas.emplace_back(listaTextos(f));
  return escribirJson(json::object{{"sugeridos", listaTextos(aj::coloresSugeridos())}, {"personalizados", filas}});
}

val colorExacto(const std::string& t) {
  const auto c = aj::leerColorExacto(t);
  // JavaScript receives a real null here, not the text "null" that resolucion returns.
  return c ? val(*c) : val::null();
}

// La resolución viaja como objeto de textos; lo que no es texto cuenta como vacío.
std::string resolucion(const std::string& entrada) {
  // With an error code, malformed JSON yields "null" instead of an exception.
  boost::system::error_code ec;
  const json::value v = json::parse(entrada, ec);
  if (ec || !v.is_object()) return "null";
  const auto& o = v.as_object();
  // The values are assigned by position, so they must follow the field order of Resolucion.
  registros::Resolucion r{texto(o, "numero"), texto(o, "fecha"), texto(o, "prefijo"),
                          texto(o, "desde"),  texto(o, "hasta"), texto(o, "vigenciaHasta")};
  const auto g = aj::resolucionAGuardar(r);
  if (!g) return "null";
  return escribirJson(json::object{{"numero", g->numero},
                                   {"fecha", g->fecha},
                                   {"prefijo", g->prefijo},
                                   {"desde", g->desde},
                                   {"hasta", g->hasta},
                                   {"vigenciaHasta", g->vigenciaHasta}});
}

val unBit(const val& pixeles) {
  const auto rgba = emscripten::convertJSArrayToNumberVector<std::uint8_t>(pixeles);
  const auto r = documentos::logoUnBit(rgba);
  // The view points into WebAssembly memory owned by r; building a new array copies the pixels
  // before r is destroyed.
  return val::global("Uint8ClampedArray").new_(emscripten::typed_memory_view(r.size(), r.data()));
}

std::string tamano(int ancho, int alto) {
  const auto t = documentos::tamanoLogoImpresion(ancho, alto);
  return escribirJson(json::object{{"ancho", t.ancho}, {"alto", t.alto}});
}

}  // namespace

EMSCRIPTEN_BINDINGS(tolvena_ajustes) {
  using emscripten::function;
  // The plus sign turns the captureless lambda into a plain function pointer, the form that
  // function can bind.
  function(
      "ajustesMuestras", +[] { return protegido(muestras); });
  function(
      "ajustesHslAHex", +[](double h, double s, double l) { return protegido([&] { return aj::hslAHex(h, s, l); }); });
  function("ajustesColorExacto", &colorExacto);
  // Milliseconds arrive as a double because a 32-bit integer would overflow after about 24.8 days;
  // the cast drops any fraction.
  function(
      "ajustesTiempoRestante",
      +[](double ms) { return protegido([&] { return aj::tiempoRestanteSoporte(static_cast<std::int64_t>(ms)); }); });
  // Minutes are cut in the same way: 90.7 is treated as 90.
  function(
      "ajustesDuracion",
      +[](double min) { return protegido([&] { return aj::duracionSoporte(static_cast<std::int64_t>(min)); }); });
  function(
      "ajustesDiasValidez", +[](const std::string& t) { return protegidoEntero([&] { return aj::diasValidez(t); }); });
  function(
      "ajustesResolucion", +[](const std::string& r) { return protegido([&] { return resolucion(r); }); });
  function("logoUnBit", &unBit);
  function(
      "logoTamano", +[](int ancho, int alto) { return protegido([&] { return tamano(ancho, alto); }); });
}

}  // namespace tolvena::wasm
