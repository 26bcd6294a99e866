// Enlaces de la vista de productos: tono de ficha, estado de existencias, vista previa del precio
// y el catálogo de íconos con su búsqueda y sugerencia.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/dinero/decimal.hpp"
#include "tolvena/inventario/iconos.hpp"
#include "tolvena/inventario/productos.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
namespace inv = tolvena::inventario;
using emscripten::val;

std::string catalogo() {
  json::array categorias;
  for (const auto& c : inv::categoriasIconos())
    categorias.push_back(json::object{{"clave", c.clave}, {"etiqueta", c.etiqueta}});
  json::array iconos;
  iconos.reserve(inv::catalogoIconos().size());
  for (const auto& i : inv::catalogoIconos())
    iconos.push_back(json::object{
        {"id", i.id}, {"nombre", i.nombre}, {"categoria", i.categoria}, {"claves", i.claves}, {"trazo", i.trazo}});
  return escribirJson(json::object{{"categorias", std::move(categorias)}, {"iconos", std::move(iconos)}});
}

// [[id, puntos], …] en el orden de la búsqueda.
std::string buscar(const std::string& consulta, const std::string& categoria) {
  json::array r;
  for (const auto& p : inv::buscarIconos(consulta, categoria)) r.push_back(json::array{p.icono->id, p.puntos});
  return escribirJson(r);
}

val sugerir(const std::string& nombre) {
  const auto s = inv::sugerirIcono(nombre);
  if (!s) return val::null();
  val o = val::object();
  o.set("id", std::string(s->icono->id));
  o.set("puntos", s->puntos);
  return o;
}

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

val vistaPrevia(const std::string& precio, const std::string& iva, bool incluye) {
  try {
    const auto t = inv::vistaPreviaPrecio(precio, iva, incluye);
    return t ? val(*t) : val::null();
  } catch (const std::exception&) {
    return val::null();  // un número fuera de rango no tiene vista previa
  }
}

// Para una lista de [existencias, mínimo, precio] en una sola llamada: el estado de cada producto
// como una letra (o, b, a, n: la inicial de su clave), la insignia de cada clave, y las existencias y el precio como
// enteros escalados en texto ("0" si el texto no es un decimal), para ordenar sin volver a leerlos.
std::string indexar(const std::string& filasJson) {
  const json::value filas = leerJson(filasJson);
  std::string estados;
  json::array stock, precio;
  const auto escalado = [](const json::value& v) {
    const auto d = v.is_string() ? dinero::intentarLeerDecimal(v.as_string()) : std::nullopt;
    return d ? dinero::textoEntero(*d) : std::string("0");
  };
  for (const auto& f : filas.as_array()) {
    const auto& a = f.as_array();
    const std::string s = a.at(0).is_string() ? std::string(a.at(0).as_string()) : "0";
    const std::string m = a.at(1).is_string() ? std::string(a.at(1).as_string()) : "0";
    const auto e = dinero::intentarLeerDecimal(s) && dinero::intentarLeerDecimal(m) ? inv::estadoExistencias(s, m)
                                                                                    : inv::EstadoExistencias::agotado;
    estados += inv::claveEstado(e).front();
    stock.emplace_back(escalado(a.at(0)));
    precio.emplace_back(escalado(a.at(2)));
  }
  json::object etiquetas;
  for (const auto e : {inv::EstadoExistencias::ok, inv::EstadoExistencias::bajo, inv::EstadoExistencias::agotado,
                       inv::EstadoExistencias::negativo})
    etiquetas[inv::claveEstado(e)] = inv::etiquetaEstado(e);
  return escribirJson(json::object{{"estados", estados},
                                   {"etiquetas", std::move(etiquetas)},
                                   {"stock", std::move(stock)},
                                   {"precio", std::move(precio)}});
}

}  // namespace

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
  function(
      "indexarExistencias", +[](const std::string& f) { return protegido([&] { return indexar(f); }); });
}

}  // namespace tolvena::wasm
