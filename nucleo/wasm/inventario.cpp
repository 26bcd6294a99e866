// Enlaces de la vista de productos: tono de ficha, estado de existencias, vista previa del precio
// y el catálogo de íconos con su búsqueda y sugerencia.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/inventario/iconos.hpp"
#include "tolvena/inventario/productos.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
namespace inv = tolvena::inventario;
using emscripten::val;

// Categories and icons travel in one document, each list in the order the inventory code supplies
// it, so a single call is enough to load the catalogue.
std::string catalogo() {
  json::array categorias;
  for (const auto& c : inv::categoriasIconos())
    categorias.push_back(json::object{{"clave", c.clave}, {"etiqueta", c.etiqueta}});
  json::array iconos;
  // The number of icons is known beforehand, so the array is sized once and does not grow while it
  // is filled.
  iconos.reserve(inv::catalogoIconos().size());
  for (const auto& i : inv::catalogoIconos())
    iconos.push_back(json::object{
        {"id", i.id}, {"nombre", i.nombre}, {"categoria", i.categoria}, {"claves", i.claves}, {"trazo", i.trazo}});
  return escribirJson(json::object{{"categorias", std::move(categorias)}, {"iconos", std::move(iconos)}});
}

// [[id, puntos], …] en el orden de la búsqueda.
std::string buscar(const std::string& consulta, const std::string& categoria) {
  json::array r;
  // A hit carries just the icon id and its points; name and drawing are not repeated, since
  // catalogo already delivers them under the same id.
  for (const auto& p : inv::buscarIconos(consulta, categoria)) r.push_back(json::array{p.icono->id, p.puntos});
  return escribirJson(r);
}

val sugerir(const std::string& nombre) {
  const auto s = inv::sugerirIcono(nombre);
  // No suggestion becomes a JavaScript null, and the check must come before s is dereferenced
  // below.
  if (!s) return val::null();
  val o = val::object();
  o.set("id", std::string(s->icono->id));
  o.set("puntos", s->puntos);
  return o;
}

// Stock and minimum arrive as text and are interpreted by estadoExistencias. Key and label are
// both derived from the one value it returns, so they always describe the same state; an exception
// becomes errorJs.
val estado(const std::string& stock, const std::string& minimo) {
  try {
    const auto e = inv::estadoExistencias(stock, minimo);
    val o = val::object();
    o.set("estado", std::string(inv::claveEstado(e)));
    o.set("etiqueta", std::string(inv::etiquetaEstado(e)));
    return o;
  } catch (const std::exception& e) {
    return errorJs(e.what());
  }
}

// Unlike estado, this reports no errors: a price without a preview and one that throws both give
// null, so the caller has only two cases to handle.
val vistaPrevia(const std::string& precio, const std::string& iva, bool incluye) {
  try {
    const auto t = inv::vistaPreviaPrecio(precio, iva, incluye);
    return t ? val(*t) : val::null();
  } catch (const std::exception&) {
    return val::null();  // un número fuera de rango no tiene vista previa
  }
}

}  // namespace

// Functions that already return a val are registered directly, while catalogo and buscar return
// JSON text and go through protegido.
EMSCRIPTEN_BINDINGS(tolvena_inventario) {
  using emscripten::function;
  function(
      "tonoDeTexto", +[](const std::string& t) { return inv::tonoDeTexto(t); });
  function("estadoExistencias", &estado);
  function("vistaPreviaPrecio", &vistaPrevia);
  function(
      "catalogoIconos", +[] { return protegido(catalogo); });
  function(
      "buscarIconos",
      +[](const std::string& q, const std::string& c) { return protegido([&] { return buscar(q, c); }); });
  function("sugerirIcono", &sugerir);
}

}  // namespace tolvena::wasm
