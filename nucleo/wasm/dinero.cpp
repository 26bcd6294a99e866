// Enlaces de Decimal y códigos. Delgados: cada función convierte argumentos y delega en el núcleo.
// Nada lanza hacia JavaScript: leerDecimal devuelve {ok, valor} o {ok:false, mensaje}.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/codigos/codigos.hpp"
#include "tolvena/dinero/decimal.hpp"
#include "tolvena/dinero/lectura.hpp"
#include "tolvena/dinero/validacion.hpp"

namespace tolvena::wasm {
namespace {

using namespace tolvena::dinero;
using emscripten::val;

// Bad text is an ordinary result here, reported with ok false. The value crosses as integer text,
// so it does not depend on the precision of a JavaScript number. The message quotes at most the
// first 40 bytes of the input.
val leer(const std::string& texto) {
  val r = val::object();
  if (auto v = intentarLeerDecimal(texto)) {
    r.set("ok", true);
    r.set("valor", textoEntero(*v));
  } else {
    r.set("ok", false);
    r.set("mensaje", "leerDecimal: \"" + texto.substr(0, 40) + "\" no es un número decimal");
  }
  return r;
}

// Rebuilds the scaled integer digit by digit and hands it to escribirDecimal. With "-125" the sign
// is noted, the loop starts at index 1 and v goes 1, 12, 125, so -125 is written. Empty text
// leaves v at 0.
std::string escribir(const std::string& escalado) {
  // El facade ya comprobó que es un entero en texto.
  Escalado v = 0;
  bool negativo = !escalado.empty() && escalado[0] == '-';
  for (std::size_t i = negativo ? 1 : 0; i < escalado.size(); ++i) v = v * 10 + (escalado[i] - '0');
  return escribirDecimal(negativo ? -v : v);
}

val separar(const std::string& precio, const std::string& porcentaje) {
  const BaseIva r = separarIva(precio, porcentaje);
  val o = val::object();
  o.set("base", r.base);
  o.set("iva", r.iva);
  return o;
}

// o is declared by value, so it owns the object and outlives the temporary that leerJson returns;
// binding it as a reference would leave it dangling.
std::string precio(const std::string& json) {
  const auto o = leerJson(json).as_object();
  // nullopt means the caller did not say whether the price includes IVA, which is different from
  // an explicit false. A value that is not a boolean is treated as not said.
  PrecioProducto p{texto(o, "precio"), texto(o, "ivaPorcentaje"), std::nullopt};
  if (auto it = o.find("precioIncluyeIva"); it != o.end() && it->value().is_bool())
    p.precioIncluyeIva = it->value().as_bool();
  return precioConIva(p);
}

// descuento is taken as a val so that JavaScript can pass null or undefined; whatever is not a
// string becomes "no discount given" (nullopt).
std::string tope(const val& descuento, const std::string& linea) {
  std::optional<std::string> d;
  if (descuento.isString()) d = descuento.as<std::string>();
  return topeDescuento(d, linea);
}

// Empty text and JSON that is not an object, such as null, both leave c without a value, and
// calcularAjusteRedondeo receives that as "no configuration".
std::string ajuste(const std::string& total, const std::string& configJson) {
  std::optional<RedondeoEfectivo> c;
  if (!configJson.empty()) {
    const auto v = leerJson(configJson);
    if (v.is_object()) {
      const auto& o = v.as_object();
      // paso is required and must be a whole number: to_number accepts 50 or 50.0 but throws on
      // 50.5 instead of truncating. A missing modo becomes "".
      c = RedondeoEfectivo{o.at("paso").to_number<std::int64_t>(), texto(o, "modo")};
    }
  }
  return calcularAjusteRedondeo(total, c);
}

std::string propina(const std::string& pagosJson, const std::string& monto) {
  std::vector<PagoPropina> pagos;
  // The parsed tree is named because the loop walks references into it. Each payment must be an
  // object, otherwise as_object() throws; a missing metodo or valor is passed on as "".
  const auto json = leerJson(pagosJson);
  for (const auto& p : json.as_array())
    pagos.push_back({texto(p.as_object(), "metodo"), texto(p.as_object(), "valor")});
  return escribirJson(listaTextos(repartirPropina(pagos, monto)));
}

// Shared adapter for core functions that take one text and then a list of texts and return a list.
// The function pointer fixes that exact signature, so a function with another argument order needs
// its own lambda, as prorratearDescuento has.
std::string lista(std::vector<std::string> (*f)(std::string_view, const std::vector<std::string>&),
                  const std::string& a, const std::string& json) {
  return escribirJson(listaTextos(f(a, textosDeLista(json))));
}

val analizar(const std::string& texto) {
  const auto a = codigos::analizarCodigo(texto);
  val o = val::object();
  o.set("codigo", a.codigo);
  o.set("formato", a.formato);
  o.set("valido", a.valido);
  o.set("interno", a.interno);
  // mensaje is set just when there is one, so JavaScript sees undefined rather than an empty
  // string.
  if (a.mensaje) o.set("mensaje", *a.mensaje);
  return o;
}

val linea(const std::string& texto) {
  const auto l = codigos::lineaCodigo(texto);
  val o = val::object();
  o.set("texto", l.texto);
  o.set("tono", l.tono);
  if (l.etiqueta) o.set("etiqueta", *l.etiqueta);
  if (l.descripcion) o.set("descripcion", *l.descripcion);
  o.set("alerta", l.alerta);
  return o;
}

// Returns the position in the JSON array, or -1 when nothing matches, because 0 is a valid
// position.
int buscar(const std::string& codigosJson, const std::string& leido) {
  std::vector<std::optional<std::string>> lista;
  const auto json = leerJson(codigosJson);
  // Entries that are not strings are kept as nullopt instead of skipped, so positions still match
  // the caller's array: in ["A", null, "B"], "B" stays at index 2.
  for (const auto& c : json.as_array()) {
    if (c.is_string())
      lista.emplace_back(std::string(c.as_string()));
    else
      lista.emplace_back(std::nullopt);
  }
  auto r = codigos::buscarPorCodigo(lista, leido);
  return r ? static_cast<int>(*r) : -1;
}

val escrito(const std::string& texto, int decimales, bool porcentaje) {
  const auto l = leerNumeroEscrito(texto, {decimales, porcentaje});
  val o = val::object();
  // ok decides which keys exist: valor and esPorcentaje on success, mensaje on failure. Callers
  // must test ok before reading the others.
  o.set("ok", l.ok);
  if (l.ok) {
    o.set("valor", l.valor);
    o.set("esPorcentaje", l.esPorcentaje);
  } else {
    o.set("mensaje", l.mensaje);
  }
  return o;
}

// Runs a validation rule that returns a message or nothing. The message becomes a string and its
// absence becomes null, so a caller can test the result directly.
val regla(std::optional<std::string> (*f)(std::string_view), const std::string& texto) {
  auto m = f(texto);
  return m ? val(*m) : val::null();
}

}  // namespace

// The quoted names are the ones JavaScript uses, and they are shared by the whole module. The C++
// names may repeat between files, as leer does here and in importar.cpp, but the exported ones
// have to stay distinct.
EMSCRIPTEN_BINDINGS(tolvena_dinero) {
  using emscripten::function;
  function("leerDecimal", &leer);
  function("escribirDecimal", &escribir);
  function(
      "sumar", +[](const std::string& a, const std::string& b) { return protegido([&] { return sumar(a, b); }); });
  function(
      "restar", +[](const std::string& a, const std::string& b) { return protegido([&] { return restar(a, b); }); });
  function(
      "multiplicar",
      +[](const std::string& a, const std::string& b) { return protegido([&] { return multiplicar(a, b); }); });
  function(
      "aplicarPorcentaje",
      +[](const std::string& a, const std::string& b) { return protegido([&] { return aplicarPorcentaje(a, b); }); });
  // Goes through protegidoEntero so that JavaScript gets a number it can compare with 0, not text;
  // a failure still arrives as an {error} object.
  function(
      "comparar",
      +[](const std::string& a, const std::string& b) { return protegidoEntero([&] { return comparar(a, b); }); });
  function(
      "sumarLista",
      +[](const std::string& json) { return protegido([&] { return sumarLista(textosDeLista(json)); }); });
  function(
      "redondearCentavos", +[](const std::string& a) { return protegido([&] { return redondearCentavos(a); }); });
  function(
      "redondearPeso", +[](const std::string& a) { return protegido([&] { return redondearPeso(a); }); });
  function(
      "formatearPesos", +[](const std::string& a) { return protegido([&] { return formatearPesos(a); }); });
  function("separarIva", &separar);
  function("leerNumeroEscrito", &escrito);
  function(
      "precioConIva", +[](const std::string& json) { return protegido([&] { return precio(json); }); });
  // The quantity comes in as a double, the natural JavaScript number, which holds whole numbers
  // exactly up to 2^53. The cast drops any fraction, so 2.9 would count as 2; callers should pass
  // whole units.
  function(
      "totalLinea", +[](const std::string& p, double c) {
        return protegido([&] { return totalLinea(p, static_cast<std::int64_t>(c)); });
      });
  function("topeDescuento", &tope);
  // paso follows the same route as the quantity in totalLinea: a double cast to a 64-bit integer,
  // fraction dropped.
  function(
      "redondearEfectivo", +[](const std::string& m, double paso, const std::string& modo) {
        return protegido([&] { return redondearEfectivo(m, static_cast<std::int64_t>(paso), modo); });
      });
  function(
      "calcularAjusteRedondeo",
      +[](const std::string& t, const std::string& c) { return protegido([&] { return ajuste(t, c); }); });
  function(
      "prorratear",
      +[](const std::string& t, const std::string& j) { return protegido([&] { return lista(&prorratear, t, j); }); });
  function(
      "repartirEnPesos", +[](const std::string& t, const std::string& j) {
        return protegido([&] { return lista(&repartirEnPesos, t, j); });
      });
  function(
      "repartirPropina",
      +[](const std::string& j, const std::string& t) { return protegido([&] { return propina(j, t); }); });
  // Here the list is the first argument and the discount the second, the reverse of what lista()
  // expects, hence the conversion written out in place.
  function(
      "prorratearDescuento", +[](const std::string& j, const std::string& d) {
        return protegido([&] { return escribirJson(listaTextos(prorratearDescuento(textosDeLista(j), d))); });
      });
  function(
      "porcentajeEntero", +[](const std::string& a, const std::string& b) {
        return protegidoEntero([&] { return static_cast<double>(porcentajeEntero(a, b)); });
      });
  function(
      "contarBloques", +[](const std::string& a, const std::string& b) {
        return protegidoEntero([&] { return static_cast<double>(contarBloques(a, b)); });
      });
  function(
      "soloDigitos", +[](const std::string& t) { return soloDigitos(t); });
  function(
      "reglaDecimal", +[](const std::string& t) { return regla(&reglaDecimal, t); });
  function(
      "reglaDecimalNoNegativo", +[](const std::string& t) { return regla(&reglaDecimalNoNegativo, t); });
  function(
      "reglaPorcentajeDecimal", +[](const std::string& t) { return regla(&reglaPorcentajeDecimal, t); });

  function(
      "normalizarCodigo", +[](const std::string& t) { return codigos::normalizarCodigo(t); });
  function(
      "digitoVerificador", +[](const std::string& t) { return codigos::digitoVerificador(t); });
  function(
      "codigoValido", +[](const std::string& t) { return codigos::codigoValido(t); });
  function("analizarCodigo", &analizar);
  function(
      "esCodigoInterno", +[](const std::string& t) { return codigos::esCodigoInterno(t); });
  function(
      "aEan13", +[](const std::string& t) { return codigos::aEan13(t); });
  function("buscarPorCodigo", &buscar);
  function(
      "reglaCampoCodigoBarras", +[](const std::string& t) { return regla(&codigos::reglaCampoCodigoBarras, t); });
  function("lineaCodigo", &linea);
  // Returns its argument unchanged, so the text only goes through the binding's string conversion,
  // once in each direction.
  function(
      "eco", +[](const std::string& t) { return t; });
}

}  // namespace tolvena::wasm
