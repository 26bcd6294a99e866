// Enlaces de la vista de bodega: JSON de ida y vuelta, una llamada por vista (no por celda).
#include <emscripten/bind.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "enlace.hpp"
#include "tolvena/inventario/bodega.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
namespace inv = tolvena::inventario;
using inv::Escalado;

// A quantity that cannot be read as a decimal counts as 0, so one bad value does not stop the
// whole view.
Escalado cantidadDe(const json::object& o, const char* clave) {
  const auto d = dinero::intentarLeerDecimal(texto(o, clave));
  return d ? *d : 0;
}
std::string decimal(Escalado v) { return dinero::escribirDecimal(v); }

// Keeps a missing field apart from an empty one: absent, null or non-text gives nullopt, while an
// empty text is still a value.
std::optional<std::string> textoNulable(const json::object& o, const char* clave) {
  const auto* v = o.if_contains(clave);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string(v->as_string());
}
std::optional<int> enteroNulable(const json::object& o, const char* clave) {
  const auto* v = o.if_contains(clave);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // The conversion drops decimals, so 2.9 becomes 2.
  return static_cast<int>(v->to_number<double>());
}
// An absent value is written as an explicit null, so the key is present in the result either way.
json::value nulable(const std::optional<std::string>& t) { return t ? json::value(*t) : json::value(nullptr); }
json::value nulable(const std::optional<int>& t) { return t ? json::value(*t) : json::value(nullptr); }

// Distribución del servicio (bodega, estantes, ubicaciones, existencias).
inv::DistribucionBodega distribucionDe(const json::value& v) {
  // Anything that is not an object, such as the null sent while data loads, gives an empty
  // distribution.
  inv::DistribucionBodega d;
  if (!v.is_object()) return d;
  const auto& o = v.as_object();
  if (const auto* b = o.if_contains("bodega"); b != nullptr && b->is_object()) {
    d.bodegaId = texto(b->as_object(), "id");
    d.nombre = texto(b->as_object(), "nombre");
    // Missing dimensions count as 0, whereas a shelf without row or column keeps them empty,
    // because having no position is valid for a shelf.
    d.filas = enteroNulable(b->as_object(), "filas").value_or(0);
    d.columnas = enteroNulable(b->as_object(), "columnas").value_or(0);
  }
  // Returns a pointer into v, or null when the section is missing or is not a list, and the
  // section is then skipped. Elements inside a list must be objects.
  const auto lista = [&](const char* clave) -> const json::array* {
    const auto* x = o.if_contains(clave);
    return x != nullptr && x->is_array() ? &x->as_array() : nullptr;
  };
  if (const auto* es = lista("estantes"))
    for (const auto& e : *es) {
      const auto& eo = e.as_object();
      d.estantes.push_back(
          {texto(eo, "id"), texto(eo, "codigo"), enteroNulable(eo, "fila"), enteroNulable(eo, "columna")});
    }
  if (const auto* us = lista("ubicaciones"))
    for (const auto& u : *us) {
      const auto& uo = u.as_object();
      d.ubicaciones.push_back({texto(uo, "productoId"), texto(uo, "estanteId"), cantidadDe(uo, "cantidad")});
    }
  if (const auto* xs = lista("existencias"))
    for (const auto& x : *xs) {
      const auto& xo = x.as_object();
      d.existencias.push_back({texto(xo, "productoId"), cantidadDe(xo, "cantidad")});
    }
  return d;
}

// Quantities go out as decimal text, which avoids passing them through JavaScript's floating point
// numbers.
json::array cantidades(const std::vector<inv::CantidadProducto>& v) {
  json::array a;
  for (const auto& c : v) a.push_back(json::object{{"productoId", c.productoId}, {"cantidad", decimal(c.cantidad)}});
  return a;
}

// productos: [{id, nombre, stock, stockMinimo}] en el orden de la lista de venta (da el tono).
std::string vista(const std::string& distribucionJson, const std::string& productosJson) {
  const auto dv = leerJson(distribucionJson);
  const auto d = distribucionDe(dv);
  const auto pv = leerJson(productosJson);
  std::vector<inv::ProductoBodega> productos;
  // The order received is kept, since the view depends on it for the tones.
  for (const auto& p : pv.as_array()) {
    const auto& po = p.as_object();
    productos.push_back(
        {texto(po, "id"), texto(po, "nombre"), cantidadDe(po, "stock"), cantidadDe(po, "stockMinimo"), 0});
  }
  const auto v = inv::vistaBodega(d, productos);

  json::array celdas;
  for (const auto& c : v.celdas)
    celdas.push_back(json::object{{"fila", c.fila},
                                  {"columna", c.columna},
                                  {"celda", inv::nombreCelda(c.fila, c.columna)},
                                  {"estanteId", nulable(c.estanteId)},
                                  {"nivel", c.nivel},
                                  {"tono", c.tono},
                                  {"bajo", c.bajo},
                                  {"descripcion", c.descripcion}});
  json::array sueltos;
  for (const auto& s : v.sueltos)
    sueltos.push_back(json::object{{"estanteId", s.estanteId},
                                   {"codigo", s.codigo},
                                   {"productos", s.productos},
                                   {"nivel", s.nivel},
                                   {"tono", s.tono},
                                   {"bajo", s.bajo},
                                   {"descripcion", s.descripcion}});
  json::array lista;
  for (const auto& f : v.lista)
    lista.push_back(json::object{{"productoId", f.productoId},
                                 {"estantes", f.estantes},
                                 {"enBodega", decimal(f.enBodega)},
                                 {"minimo", decimal(f.minimo)},
                                 {"estado", f.estado}});
  // Contenido y nivel de cada estante, y dónde está cada producto: para el panel de detalle. Una
  // pasada por las ubicaciones, con índices por id (la vista se pinta a cada cambio).
  std::unordered_map<std::string_view, Escalado> minimoDe;
  // If a product id repeats, emplace keeps the first minimum. The keys of these maps are views of
  // ids held in productos and d, so neither may change while the maps are in use.
  for (const auto& p : productos) minimoDe.emplace(p.id, p.minimo);
  std::unordered_map<std::string_view, std::vector<inv::CantidadProducto>> porEstante;
  std::unordered_map<std::string_view, json::array> estantesDe;
  std::unordered_map<std::string_view, Escalado> ubicadoDe;
  std::unordered_set<std::string_view> existe;
  for (const auto& e : d.estantes) existe.insert(e.id);
  for (const auto& u : d.ubicaciones) {
    // The sum comes before the filter, so every location counts towards what is placed; the lists
    // below take positive quantities only.
    ubicadoDe[u.productoId] += u.cantidad;
    if (u.cantidad <= 0) continue;
    porEstante[u.estanteId].push_back({u.productoId, u.cantidad});
    // Stock on a shelf that is not in the list still counts as placed, but it is not shown among
    // the product's shelves.
    if (existe.contains(u.estanteId))
      estantesDe[u.productoId].push_back(json::object{{"estanteId", u.estanteId}, {"cantidad", decimal(u.cantidad)}});
  }
  json::object contenidos;
  for (const auto& e : d.estantes) {
    // The index creates an empty list for a shelf without goods, so each shelf in the distribution
    // gets its entry in contenidos.
    auto& c = porEstante[e.id];
    // Largest quantity first; the stable sort keeps the original order between equal quantities.
    std::stable_sort(c.begin(), c.end(), [](const auto& a, const auto& b) { return a.cantidad > b.cantidad; });
    std::vector<Escalado> minimos;
    // Minimums are collected after sorting because nivelEstante receives both lists and they must
    // match by position. A product outside the sales list has a minimum of 0.
    for (const auto& x : c) {
      const auto it = minimoDe.find(x.productoId);
      minimos.push_back(it == minimoDe.end() ? 0 : it->second);
    }
    const double nivel = inv::nivelEstante(c, minimos);
    contenidos[e.id] =
        json::object{{"productos", cantidades(c)}, {"nivel", nivel}, {"segmentos", inv::segmentosMedidor(nivel)}};
  }
  json::object porProducto;
  for (const auto& x : d.existencias) {
    // With 10 in the warehouse and 7 on shelves, 3 remain unplaced; if the shelves add up to 12,
    // the result is 0 and not -2. A product with no location starts from 0.
    const Escalado resto = x.cantidad - ubicadoDe[x.productoId];
    auto it = estantesDe.find(x.productoId);
    // The shelf list is moved out, not copied, so it can be used once per product. A product
    // without shelves gets an empty list.
    porProducto[x.productoId] =
        json::object{{"enBodega", decimal(x.cantidad)},
                     {"sinUbicar", decimal(resto > 0 ? resto : 0)},
                     {"estantes", it == estantesDe.end() ? json::array{} : std::move(it->second)}};
  }
  return escribirJson(json::object{{"etiquetasFilas", listaTextos(v.etiquetasFilas)},
                                   {"celdas", std::move(celdas)},
                                   {"sueltos", std::move(sueltos)},
                                   {"lista", std::move(lista)},
                                   {"sinUbicar", cantidades(v.sinUbicar)},
                                   {"productosBajos", v.productosBajos},
                                   {"hayEstanteVacio", v.hayEstanteVacio},
                                   {"contenidos", std::move(contenidos)},
                                   {"porProducto", std::move(porProducto)}});
}

// Returns the proposed moves and applies none of them. The origin shelf may be null, while the
// destination is written as it comes.
std::string ubicar(const std::string& distribucionJson) {
  const auto dv = leerJson(distribucionJson);
  json::array r;
  for (const auto& t : inv::ubicarEnEstantesVacios(distribucionDe(dv)))
    r.push_back(json::object{{"productoId", t.productoId},
                             {"estanteOrigenId", nulable(t.estanteOrigenId)},
                             {"estanteDestinoId", t.estanteDestinoId},
                             {"cantidad", decimal(t.cantidad)}});
  return escribirJson(r);
}

// A side without data becomes null; otherwise both quantities are already formatted as text for
// display.
json::value linea(const std::optional<inv::LineaAntesDespues>& l) {
  if (!l) return nullptr;
  return json::object{
      {"etiqueta", l->etiqueta}, {"antes", inv::textoCantidad(l->antes)}, {"despues", inv::textoCantidad(l->despues)}};
}

// formulario: {productoId, estanteOrigenId, cantidad, bodegaDestinoId, estanteDestinoId}; destino "null" mientras
// carga.
std::string traslado(const std::string& formularioJson, const std::string& origenJson, const std::string& destinoJson) {
  const auto fv = leerJson(formularioJson);
  const auto& fo = fv.as_object();
  // The fields are filled by position, so this order must follow the declaration of
  // FormularioTraslado. Product and shelves may be absent, but quantity and destination warehouse
  // are always texts.
  inv::FormularioTraslado f{textoNulable(fo, "productoId"),      "",
                            textoNulable(fo, "estanteOrigenId"), texto(fo, "cantidad"),
                            texto(fo, "bodegaDestinoId"),        textoNulable(fo, "estanteDestinoId")};
  const auto ov = leerJson(origenJson);
  const auto origen = distribucionDe(ov);
  const auto dv = leerJson(destinoJson);
  const auto destino = distribucionDe(dv);
  // distribucionDe gives an empty distribution for null, so the raw JSON is checked: a null
  // pointer tells revisarTraslado that the destination has not loaded, which is different from an
  // empty warehouse.
  const auto r = inv::revisarTraslado(f, origen, dv.is_null() ? nullptr : &destino);
  // The available quantity goes out twice, as display text and as a decimal for further
  // calculation.
  return escribirJson(json::object{{"error", nulable(r.error)},
                                   {"disponible", inv::textoCantidad(r.disponible)},
                                   {"disponibleDecimal", decimal(r.disponible)},
                                   {"mismaBodega", r.mismaBodega},
                                   {"origen", linea(r.origen)},
                                   {"destino", linea(r.destino)},
                                   {"cantidad", r.cantidadNormalizada}});
}

// contadas: [{productoId, contado: texto}].
std::string conteo(const std::string& distribucionJson, const std::string& contadasJson) {
  const auto dv = leerJson(distribucionJson);
  const auto cv = leerJson(contadasJson);
  std::vector<inv::LineaContada> contadas;
  for (const auto& c : cv.as_array()) {
    const auto& co = c.as_object();
    // The typed count is interpreted by leerContado, not by cantidadDe, so unreadable text is not
    // turned into 0 at this point.
    contadas.push_back({texto(co, "productoId"), inv::leerContado(texto(co, "contado"))});
  }
  const auto r = inv::diferenciasConteo(distribucionDe(dv), contadas);
  json::array lineas;
  for (const auto& l : r.lineas) {
    const std::string dif = inv::textoCantidad(l.diferencia);
    // The counted figure is printed directly, while the system quantity and the difference are
    // scaled values that need textoCantidad. Positive differences get a plus sign: 3 is shown as
    // "+3", and zero or negative ones keep their own text.
    lineas.push_back(json::object{{"productoId", l.productoId},
                                  {"sistema", inv::textoCantidad(l.sistema)},
                                  {"contado", std::to_string(l.contado)},
                                  {"diferencia", l.diferencia > 0 ? "+" + dif : dif}});
  }
  return escribirJson(json::object{{"lineas", std::move(lineas)}, {"aplicar", r.aplicar}});
}

// A shelf outside the grid keeps null in row and column, so editar can read the result back as its
// next input.
json::object cuadriculaAJson(const inv::CuadriculaEditable& c) {
  json::array es;
  for (const auto& e : c.estantes)
    es.push_back(
        json::object{{"id", e.id}, {"codigo", e.codigo}, {"fila", nulable(e.fila)}, {"columna", nulable(e.columna)}});
  return json::object{{"filas", c.filas}, {"columnas", c.columnas}, {"estantes", std::move(es)}};
}

// operacion: {tipo: agregarFila|agregarColumna|quitarFila|quitarColumna|poner|suelto|revisar, fila, columna, nombre}.
// Devuelve {cuadricula, error}: error es el primer problema de nombres de la cuadrícula resultante.
std::string editar(const std::string& cuadriculaJson, const std::string& operacionJson, const std::string& idsJson) {
  const auto cv = leerJson(cuadriculaJson);
  const auto& co = cv.as_object();
  inv::CuadriculaEditable c;
  // Dimensions fall back to 0, but the list of shelves is required: at throws if it is missing.
  c.filas = enteroNulable(co, "filas").value_or(0);
  c.columnas = enteroNulable(co, "columnas").value_or(0);
  for (const auto& e : co.at("estantes").as_array()) {
    const auto& eo = e.as_object();
    c.estantes.push_back(
        {texto(eo, "id"), texto(eo, "codigo"), enteroNulable(eo, "fila"), enteroNulable(eo, "columna")});
  }
  // The caller provides the ids for new shelves. They are passed just to the operations that can
  // add one; removing a row or column needs none.
  inv::GeneradorIds ids{textosDeLista(idsJson)};
  const auto ov = leerJson(operacionJson);
  const auto& op = ov.as_object();
  const std::string tipo = texto(op, "tipo");
  // "revisar" matches no branch, nor does an unknown type, so the grid stays as it came and is
  // only checked. For "poner", a missing row or column becomes -1 so that it is not mistaken for
  // position 0.
  if (tipo == "agregarFila")
    inv::agregarFila(c, ids);
  else if (tipo == "agregarColumna")
    inv::agregarColumna(c, ids);
  else if (tipo == "quitarFila")
    inv::quitarFila(c);
  else if (tipo == "quitarColumna")
    inv::quitarColumna(c);
  else if (tipo == "poner")
    inv::ponerEstante(c, enteroNulable(op, "fila").value_or(-1), enteroNulable(op, "columna").value_or(-1), ids);
  else if (tipo == "suelto")
    inv::agregarSuelto(c, texto(op, "nombre"), ids);
  // Names are checked after the operation, and the edited grid is returned even when there is an
  // error, so the caller can show both.
  return escribirJson(
      json::object{{"cuadricula", cuadriculaAJson(c)}, {"error", nulable(inv::revisarNombresEstantes(c))}});
}

}  // namespace
}  // namespace tolvena::wasm

// Each binding takes whole JSON texts and makes one pass through protegido, so a view crosses
// between JavaScript and WebAssembly once instead of once per cell.
EMSCRIPTEN_BINDINGS(tolvena_bodega) {
  using namespace tolvena::wasm;
  emscripten::function(
      "vistaBodega", +[](std::string d, std::string p) { return protegido([&] { return vista(d, p); }); });
  emscripten::function(
      "ubicarEnEstantesVacios", +[](std::string d) { return protegido([&] { return ubicar(d); }); });
  emscripten::function(
      "revisarTraslado",
      +[](std::string f, std::string o, std::string d) { return protegido([&] { return traslado(f, o, d); }); });
  emscripten::function(
      "diferenciasConteo", +[](std::string d, std::string c) { return protegido([&] { return conteo(d, c); }); });
  // The argument order is grid, operation and ids; all three are texts, so swapping them would
  // still compile.
  emscripten::function(
      "editarCuadricula",
      +[](std::string c, std::string o, std::string i) { return protegido([&] { return editar(c, o, i); }); });
}
