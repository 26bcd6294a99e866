// Enlaces de las vistas de compras: una llamada por formulario (proveedor, orden, recepción, pago),
// por lista de órdenes y por tablero de cuentas por pagar. Entran y salen como JSON; una entrada
// que no es del registro esperado sale como {error}.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/inventario/compras.hpp"
#include "tolvena/registros/registros.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
namespace inv = tolvena::inventario;
namespace reg = tolvena::registros;
using emscripten::val;

// Turns a failed read into an exception carrying the reader's own message, so callers can use the
// record directly without testing it. The record is moved out of the result, which is not used
// again.
template <class R>
R registroDe(const json::value& v) {
  auto r = reg::leer<R>(v);
  if (!r) throw std::invalid_argument(r.error().mensaje);
  return std::move(*r);
}

// All or nothing: if the third of five elements is not a valid R, the exception discards the two
// already read and no partial list is returned.
template <class R>
std::vector<R> listaDe(const std::string& texto) {
  const json::value v = leerJson(texto);
  std::vector<R> r;
  for (const auto& e : v.as_array()) r.push_back(registroDe<R>(e));
  return r;
}

// Form errors are ordinary data here, not exceptions: the reply carries errores, possibly empty,
// together with the values as revisarProveedor left them. The member campo goes out under the key
// clave, and plazo enters as text but returns as plazoDias.
std::string proveedor(const std::string& texto) {
  const json::value v = leerJson(texto);
  const auto& o = v.as_object();
  const auto r = inv::revisarProveedor(
      {wasm::texto(o, "nombre"), wasm::texto(o, "documento"), wasm::texto(o, "correo"), wasm::texto(o, "plazo")});
  json::array errores;
  for (const auto& e : r.errores) errores.push_back(json::object{{"clave", e.campo}, {"mensaje", e.mensaje}});
  return escribirJson(json::object{{"errores", std::move(errores)},
                                   {"nombre", r.nombre},
                                   {"documento", r.documento.valor},
                                   {"ayudaDocumento", r.documento.ayuda},
                                   {"correo", r.correo},
                                   {"plazoDias", r.plazoDias}});
}

std::string orden(const std::string& texto) {
  const json::value v = leerJson(texto);
  const auto& o = v.as_object();
  inv::FormularioOrden f;
  // Just a JSON true counts; a missing key, the string "true" or the number 1 all give false.
  // contains has to come first, because at() would throw on a missing key.
  f.conProveedor = o.contains("conProveedor") && o.at("conProveedor").is_bool() && o.at("conProveedor").as_bool();
  // lineas is required, but it may be an empty array, in which case revisarOrdenCompra receives a
  // form without lines. The fields stay as text, so reading and checking the numbers is left to
  // that function.
  for (const auto& l : o.at("lineas").as_array()) {
    const auto& lo = l.as_object();
    f.lineas.push_back({wasm::texto(lo, "descripcion"), wasm::texto(lo, "cantidad"), wasm::texto(lo, "costoUnitario"),
                        wasm::texto(lo, "ivaPorcentaje")});
  }
  const auto r = inv::revisarOrdenCompra(f);
  // mensaje is present in every reply, as null when there is nothing to report. Totals are
  // returned either way, so the form can show them next to the message.
  return escribirJson(json::object{{"totalesLinea", listaTextos(r.totalesLinea)},
                                   {"subtotal", r.totales.subtotal},
                                   {"iva", r.totales.iva},
                                   {"total", r.totales.total},
                                   {"mensaje", r.mensaje ? json::value(*r.mensaje) : json::value(nullptr)}});
}

// Por orden: el estado mostrado con su etiqueta y tono, las acciones y lo pendiente de cada línea.
std::string vistaOrdenes(const std::string& texto) {
  json::array r;
  // The list is a temporary, but the range-based for keeps it alive until the loop ends, so o
  // stays valid.
  for (const auto& o : listaDe<reg::OrdenCompra>(texto)) {
    // Computed once and reused for the label and the tone, so the three values cannot disagree. It
    // is the state to be shown, derived from the whole order.
    const std::string estado = reg::estadoCompraMostrado(o);
    json::array pendientes;
    // One entry per order line, in the same order, since no line id is sent with the quantity.
    for (const auto& l : o.lineas) pendientes.emplace_back(reg::porRecibir(l));
    r.push_back(json::object{{"estado", estado},
                             {"etiqueta", inv::etiquetaEstadoCompra(estado)},
                             {"tono", inv::tonoEstadoCompra(estado)},
                             {"acciones", listaTextos(inv::accionesCompra(o))},
                             {"pendientes", std::move(pendientes)}});
  }
  return escribirJson(r);
}

// Las cantidades llegan como se teclearon (pueden no ser decimales): no pasan por el registro.
std::string aRecibir(const std::string& texto) {
  const json::value v = leerJson(texto);
  std::vector<reg::LineaRecibo> tecleadas;
  // Built straight from the texts instead of through registroDe, which would throw on a line it
  // rejects and so lose the whole list.
  for (const auto& l : v.as_array())
    tecleadas.push_back({wasm::texto(l.as_object(), "lineaId"), wasm::texto(l.as_object(), "cantidad")});
  json::array r;
  // lineaId travels with each quantity, so the caller should match results by id and not by their
  // position in the input.
  for (const auto& l : inv::lineasARecibir(tecleadas))
    r.push_back(json::object{{"lineaId", l.lineaId}, {"cantidad", l.cantidad}});
  return escribirJson(r);
}

// The reference day comes from the caller as hoy and no clock is read, so the same accounts and
// day can be laid out again. An invalid account throws in listaDe before any column is built.
std::string tablero(const std::string& texto, const std::string& hoy) {
  const auto t = inv::tableroPorPagar(listaDe<reg::CuentaPorPagar>(texto), hoy);
  json::array columnas;
  for (const auto& c : t.columnas) {
    json::array tarjetas;
    // Each card embeds the whole account as the registry writes it, so the view can act on a card
    // without looking the account up again.
    for (const auto& k : c.tarjetas)
      tarjetas.push_back(json::object{{"cuenta", reg::escribir(k.cuenta)}, {"dias", k.dias}, {"texto", k.texto}});
    columnas.push_back(json::object{{"clave", c.clave},
                                    {"titulo", c.titulo},
                                    {"tono", c.tono},
                                    {"total", c.total},
                                    {"tarjetas", std::move(tarjetas)}});
  }
  return escribirJson(json::object{{"total", t.total}, {"columnas", std::move(columnas)}});
}

// Shared by the supplier rows and the totals row, which therefore have the same shape. valores is
// a plain list, so its order carries the meaning.
json::object filaJson(const inv::FilaAntiguedad& f) {
  return {{"nombre", f.nombre}, {"valores", listaTextos(f.valores)}, {"total", f.total}};
}

// Takes a single record, not a list, so it calls registroDe directly. claves and etiquetas go out
// once beside the rows instead of being repeated in each one.
std::string antiguedad(const std::string& texto) {
  const auto t = inv::tablaAntiguedad(registroDe<reg::AntiguedadProveedores>(leerJson(texto)));
  json::array filas;
  for (const auto& f : t.filas) filas.push_back(filaJson(f));
  return escribirJson(json::object{{"claves", listaTextos(t.claves)},
                                   {"etiquetas", listaTextos(t.etiquetas)},
                                   {"filas", std::move(filas)},
                                   {"totales", filaJson(t.totales)}});
}

// Returns the message as a bare string, or null when revisarPago gives none. As this is not JSON
// text, the function does its own catching and reports through errorJs, which is why it is bound
// by address below.
val pago(const std::string& valor, const std::string& saldo, const std::string& metodo, const std::string& referencia) {
  try {
    const auto m = inv::revisarPago(valor, saldo, metodo, referencia);
    return m ? val(*m) : val::null();
  } catch (const std::exception& e) {
    return errorJs(e.what());
  }
}

}  // namespace

// Functions that produce JSON text are wrapped in protegido at this point, so the ones above may
// simply throw. A new binding that parses input needs the same wrapper.
EMSCRIPTEN_BINDINGS(tolvena_compras) {
  using emscripten::function;
  function(
      "comprasRevisarProveedor", +[](const std::string& t) { return protegido([&] { return proveedor(t); }); });
  function(
      "comprasRevisarOrden", +[](const std::string& t) { return protegido([&] { return orden(t); }); });
  function(
      "comprasVistaOrdenes", +[](const std::string& t) { return protegido([&] { return vistaOrdenes(t); }); });
  function(
      "comprasLineasARecibir", +[](const std::string& t) { return protegido([&] { return aRecibir(t); }); });
  // The result goes to JavaScript as it is, with no JSON to parse; the same holds for the
  // annulment reason and the simple number.
  function(
      "comprasNumeroFacturaValido", +[](const std::string& t) { return inv::numeroFacturaValido(t); });
  function(
      "comprasMotivoAnulacionValido", +[](const std::string& t) { return inv::motivoAnulacionValido(t); });
  function(
      "comprasTableroPorPagar",
      +[](const std::string& t, const std::string& hoy) { return protegido([&] { return tablero(t, hoy); }); });
  function(
      "comprasTablaAntiguedad", +[](const std::string& t) { return protegido([&] { return antiguedad(t); }); });
  function("comprasRevisarPago", &pago);
  function(
      "comprasNumeroSimple", +[](const std::string& t) { return inv::numeroSimple(t); });
}

}  // namespace tolvena::wasm
