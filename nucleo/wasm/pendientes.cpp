// Enlaces de la proyección de comandos pendientes: JSON de ida y vuelta, una llamada por superposición.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/pendientes/pendientes.hpp"

namespace tolvena::wasm {
namespace {

using namespace tolvena::pendientes;
namespace json = boost::json;

// La proyección tal como la guarda el facade:
// {ventas: [VentaPendiente], anulaciones: [AnulacionPendiente], caja: [...], traslados: [...]}.
Proyeccion proyeccionDe(const std::string& texto) {
  Proyeccion p;
  const auto v = leerJson(texto);
  // Anything but an object counts as a projection with nothing pending, and a list that is missing
  // or is not an array likewise stays empty.
  if (!v.is_object()) return p;
  const auto& o = v.as_object();
  // Each sale is converted on its own and dropped if ventaDeJson returns nothing: of three sales
  // with an unreadable second one, the first and third remain, in that order. Cancellations follow
  // the same rule.
  if (const auto* ventas = o.if_contains("ventas"); ventas != nullptr && ventas->is_array())
    for (const auto& x : ventas->as_array())
      if (auto venta = ventaDeJson(x)) p.ventas.push_back(std::move(*venta));
  if (const auto* a = o.if_contains("anulaciones"); a != nullptr && a->is_array())
    for (const auto& x : a->as_array())
      if (auto anulacion = anulacionDeJson(x)) p.anulaciones.push_back(std::move(*anulacion));
  // Cash and transfer entries are copied as raw JSON without checking the elements, so whatever
  // reads them later must cope with their shape.
  if (const auto* caja = o.if_contains("caja"); caja != nullptr && caja->is_array()) p.caja = caja->as_array();
  if (const auto* t = o.if_contains("traslados"); t != nullptr && t->is_array()) p.traslados = t->as_array();
  return p;
}

// A sale that cannot be summarised gives the text null. Both this function and leer write sales
// with ventaAJson, so they have the same shape from either call.
std::string resumir(const std::string& venta, int hora) {
  auto r = resumirVenta(leerJson(venta), hora);
  return r ? escribirJson(ventaAJson(*r)) : "null";
}

std::string leer(const std::string& entradasJson) {
  std::vector<EntradaPendiente> entradas;
  const auto v = leerJson(entradasJson);
  // Stricter than proyeccionDe: as_array, as_object and at throw on a wrong type or a missing
  // comando, so one malformed entry aborts the whole reading instead of being skipped.
  for (const auto& e : v.as_array()) {
    const auto& o = e.as_object();
    const auto* hora = o.if_contains("hora");
    // A missing or non-numeric hora becomes 0. Boost.JSON may hold a number as an integer or as a
    // double, so it is read as double and then cut towards zero: 14 stays 14 and 9.5 becomes 9.
    entradas.push_back(
        {o.at("comando"), hora != nullptr && hora->is_number() ? static_cast<int>(hora->to_number<double>()) : 0});
  }
  // The entries are gathered first because leerProyeccion takes the complete list, in the order
  // received.
  const auto p = leerProyeccion(entradas);
  json::array ventas;
  for (const auto& x : p.ventas) ventas.push_back(ventaAJson(x));
  return escribirJson(json::object{{"ventas", ventas}, {"caja", p.caja}, {"traslados", p.traslados}});
}

std::string resumenHoy(const std::string& modelo, const std::string& proyeccion) {
  return escribirJson(proyectarResumenHoy(leerJson(modelo), proyeccionDe(proyeccion)));
}
// Only sales and cancellations are passed on; cash and transfer entries in the projection have no
// effect on this result.
std::string existencias(const std::string& productos, const std::string& proyeccion) {
  const auto p = proyeccionDe(proyeccion);
  return escribirJson(proyectarExistencias(leerJson(productos), p.ventas, p.anulaciones));
}
// The whole projection goes in, not just its caja list, so the other lists are available to the
// calculation too.
std::string caja(const std::string& estado, const std::string& proyeccion) {
  return escribirJson(proyectarCaja(leerJson(estado), proyeccionDe(proyeccion)));
}
std::string traslados(const std::string& distribucion, const std::string& proyeccion) {
  // The temporary projection lives until the end of the full expression, so its traslados member
  // stays valid throughout the call.
  return escribirJson(proyectarTraslados(leerJson(distribucion), proyeccionDe(proyeccion).traslados));
}

}  // namespace

// The inner lambdas capture the parameters by reference, so they must run before the binding
// returns and must not be stored for later.
EMSCRIPTEN_BINDINGS(tolvena_pendientes) {
  using emscripten::function;
  function(
      "pendientesResumirVenta",
      +[](const std::string& v, int hora) { return protegido([&] { return resumir(v, hora); }); });
  function(
      "pendientesLeer", +[](const std::string& e) { return protegido([&] { return leer(e); }); });
  function(
      "pendientesResumenHoy",
      +[](const std::string& m, const std::string& p) { return protegido([&] { return resumenHoy(m, p); }); });
  function(
      "pendientesExistencias",
      +[](const std::string& m, const std::string& p) { return protegido([&] { return existencias(m, p); }); });
  function(
      "pendientesCaja",
      +[](const std::string& m, const std::string& p) { return protegido([&] { return caja(m, p); }); });
  function(
      "pendientesTraslados",
      +[](const std::string& m, const std::string& p) { return protegido([&] { return traslados(m, p); }); });
}

}  // namespace tolvena::wasm
