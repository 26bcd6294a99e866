// Enlaces de la venta: una llamada por carrito entero y una por estado del cobro (JSON de ida y vuelta).
#include <emscripten/bind.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enlace.hpp"
#include "tolvena/dinero/decimal.hpp"
#include "tolvena/ventas/carrito.hpp"
#include "tolvena/ventas/cobro.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
using namespace tolvena::ventas;

// An absent key and a value that is not text both give nullopt, so callers can leave the default
// of the field in place. The text returned is a copy and does not depend on the JSON.
std::optional<std::string> textoOpcional(const json::object& o, const char* clave) {
  auto it = o.find(clave);
  if (it == o.end() || !it->value().is_string()) return std::nullopt;
  return std::string(it->value().as_string());
}

// Una cantidad del carrito llega como número de JavaScript (2 o 2.5) o como texto decimal; lo que no
// es número queda vacío y no forma línea.
std::string cantidadDe(const json::value& v) {
  // The parser stores 2 as int64 and uses uint64 only for integers too large for that, so both are
  // tried before the double case.
  if (v.is_int64()) return std::to_string(v.as_int64());
  if (v.is_uint64()) return std::to_string(v.as_uint64());
  if (v.is_string()) return std::string(v.as_string());
  if (v.is_double() && std::isfinite(v.as_double())) {
    char texto[64];
    // Four fixed decimals turn 2.5 into "2.5000" and avoid exponent notation, which a double can
    // otherwise print.
    std::snprintf(texto, sizeof texto, "%.4f", v.as_double());
    return texto;
  }
  return {};
}

// La cantidad de una línea de vuelta como número de JavaScript: entera si lo es.
json::value numeroDe(const std::string& cantidad) {
  // leerDecimal gives an integer scaled by kEscala, so a zero remainder means a whole quantity:
  // "2.0000" goes back as 2, while "2.5" falls through to strtod and goes back as 2.5.
  const auto n = dinero::leerDecimal(cantidad);
  if (n % dinero::kEscala == 0) return static_cast<std::int64_t>(n / dinero::kEscala);
  return std::strtod(cantidad.c_str(), nullptr);
}

// Turns the cart JSON into the arguments of calcularTotales and its result back into JSON. The
// keys catalogo and cantidades are required, since at() throws without them; extras may be absent.
// The binding calls this inside protegido.
std::string totales(const std::string& entrada) {
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  std::vector<ItemCarrito> catalogo;
  for (const auto& v : o.at("catalogo").as_array()) {
    const auto& i = v.as_object();
    ItemCarrito item{texto(i, "id"), texto(i, "precio"), texto(i, "ivaPorcentaje"), std::nullopt, false};
    // An empty percentage becomes "0", so the calculation receives a number in text form.
    if (item.ivaPorcentaje.empty()) item.ivaPorcentaje = "0";
    // Here and in the next two flags only a real JSON boolean replaces the initial value; the text
    // "true" would be ignored.
    if (auto it = i.find("precioIncluyeIva"); it != i.end() && it->value().is_bool())
      item.precioIncluyeIva = it->value().as_bool();
    if (auto it = i.find("libre"); it != i.end() && it->value().is_bool()) item.libre = it->value().as_bool();
    if (auto it = i.find("porPeso"); it != i.end() && it->value().is_bool()) item.porPeso = it->value().as_bool();
    catalogo.push_back(std::move(item));
  }
  std::vector<std::pair<std::string, std::string>> cantidades;
  // The pairs keep the order of the JSON object. An unusable quantity is still added, with empty
  // text, and calcularTotales receives it that way.
  for (const auto& [id, n] : o.at("cantidades").as_object()) cantidades.emplace_back(id, cantidadDe(n));
  ExtrasCarrito extras;
  if (auto it = o.find("extras"); it != o.end() && it->value().is_object()) {
    const auto& x = it->value().as_object();
    // A discount that is not text is skipped without affecting the others.
    if (auto d = x.find("descuentos"); d != x.end() && d->value().is_object())
      for (const auto& [id, v] : d->value().as_object())
        if (v.is_string()) extras.descuentos.emplace_back(id, std::string(v.as_string()));
    if (auto g = textoOpcional(x, "descuentoGlobal")) extras.descuentoGlobal = *g;
    // The tip fields take the optional itself, so "not given" stays distinct from an empty text.
    // descuentoGlobal is instead overwritten only when a text arrives.
    extras.propinaPorcentaje = textoOpcional(x, "propinaPorcentaje");
    extras.propinaValor = textoOpcional(x, "propinaValor");
  }
  const auto t = calcularTotales(catalogo, cantidades, extras);
  json::array lineas;
  // Only cantidad is converted back to a number; the amounts go out as calcularTotales delivers
  // them.
  for (const auto& l : t.lineas) {
    lineas.push_back(json::object{{"productoId", l.productoId},
                                  {"cantidad", numeroDe(l.cantidad)},
                                  {"unitario", l.unitario},
                                  {"bruto", l.bruto},
                                  {"descuentoLinea", l.descuentoLinea},
                                  {"total", l.total},
                                  {"iva", l.iva}});
  }
  return escribirJson(json::object{{"lineas", std::move(lineas)},
                                   {"unidades", t.unidades},
                                   {"subtotal", t.subtotal},
                                   {"iva", t.iva},
                                   {"totalVenta", t.totalVenta},
                                   {"descuentos", t.descuentos},
                                   {"baseDescuento", t.baseDescuento},
                                   {"propina", t.propina},
                                   {"total", t.total}});
}

// Reads one state of the payment, passes it to calcularCobro and groups the answer. Optional keys
// overwrite a field of EntradaCobro only when they have the expected type, so its defaults decide
// the rest.
std::string cobro(const std::string& entrada) {
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  EntradaCobro e;
  e.total = texto(o, "total");
  if (auto m = textoOpcional(o, "metodo")) e.metodo = *m;
  if (auto it = o.find("mixto"); it != o.end() && it->value().is_bool()) e.mixto = it->value().as_bool();
  if (auto it = o.find("montos"); it != o.end() && it->value().is_object()) {
    const auto& m = it->value().as_object();
    if (auto v = textoOpcional(m, "efectivo")) e.montoEfectivo = *v;
    if (auto v = textoOpcional(m, "tarjeta")) e.montoTarjeta = *v;
    if (auto v = textoOpcional(m, "transferencia")) e.montoTransferencia = *v;
    if (auto v = textoOpcional(m, "credito")) e.montoCredito = *v;
  }
  if (auto r = textoOpcional(o, "recibido")) e.recibido = *r;
  if (auto it = o.find("redondeo"); it != o.end() && it->value().is_object()) {
    const auto& r = it->value().as_object();
    // Once redondeo is an object, paso is mandatory: at() throws without it. to_number also throws
    // for a number that is not exactly an integer, so 50 passes and 50.5 does not.
    e.redondeo = dinero::RedondeoEfectivo{r.at("paso").to_number<std::int64_t>(), texto(r, "modo")};
  }
  if (auto it = o.find("guardando"); it != o.end() && it->value().is_bool()) e.guardando = it->value().as_bool();
  const auto c = calcularCobro(e);
  json::array pagos;
  for (const auto& p : c.pagos) pagos.push_back(json::object{{"metodo", p.metodo}, {"valor", p.valor}});
  json::array rapidos;
  for (const auto& m : c.montosRapidos) rapidos.emplace_back(m);
  json::object r{
      {"parteEfectivo", c.parteEfectivo},
      {"ajusteRedondeo", c.ajusteRedondeo},
      {"efectivo", c.efectivo},
      {"reparto",
       json::object{
           {"asignado", c.asignado}, {"restante", c.restante}, {"sobrante", c.sobrante}, {"cuadra", c.cuadra}}},
      {"vuelto",
       json::object{{"alcanza", c.alcanza}, {"vuelto", c.vuelto}, {"falta", c.falta}, {"mostrar", c.mostrarVuelto}}},
      {"metodoResumen", c.metodoResumen},
      {"montosRapidos", std::move(rapidos)},
      {"puedeConfirmar", c.puedeConfirmar}};
  // metodoPago and pagos are left out when they have nothing to say, not sent as null or an empty
  // list. The caller must treat both keys as optional.
  if (c.metodoPago) r["metodoPago"] = *c.metodoPago;
  if (!c.pagos.empty()) r["pagos"] = std::move(pagos);
  return escribirJson(r);
}

}  // namespace

EMSCRIPTEN_BINDINGS(tolvena_ventas) {
  // Parsing and the conversions above can throw, so both bindings do their whole work inside
  // protegido.
  emscripten::function(
      "calcularTotales", +[](const std::string& j) { return protegido([&] { return totales(j); }); });
  emscripten::function(
      "calcularCobro", +[](const std::string& j) { return protegido([&] { return cobro(j); }); });
}

}  // namespace tolvena::wasm
