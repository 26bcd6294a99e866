// Enlaces de documentos: JSON de entrada y de salida, sin reglas propias. Un dato inválido vuelve
// como {error} (el facade lo convierte en Error); nada lanza hacia JavaScript.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/documentos/barras.hpp"
#include "tolvena/documentos/json.hpp"
#include "tolvena/registros/lector.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
using namespace tolvena::documentos;
using emscripten::val;

// Treats a missing key, a null value and a container that is not an object alike, as nullptr, so
// handlers need a single test for "not given". The pointer refers into v and is valid only while v
// lives unmodified.
const json::value* campo(const json::value& v, const char* clave) {
  if (!v.is_object()) return nullptr;
  auto it = v.as_object().find(clave);
  return it == v.as_object().end() || it->value().is_null() ? nullptr : &it->value();
}

// Configuración de un campo "config" (ausente: la de valores por defecto).
Resultado<Configuracion> configDe(const json::value& entrada) {
  // A config that is null also yields the defaults, but one that is present and unreadable is an
  // error the caller must check before using the result.
  const json::value* c = campo(entrada, "config");
  return c ? leerConfiguracion(*c) : Resultado<Configuracion>(Configuracion{});
}

// Cannot report an error: a modos that is missing or not an object, or a flag that is not boolean,
// just leaves the corresponding defaults of ModosVenta.
ModosVenta modosDe(const json::value& entrada) {
  ModosVenta m;
  if (const json::value* v = campo(entrada, "modos"); v && v->is_object()) {
    if (auto it = v->as_object().find("restaurante"); it != v->as_object().end() && it->value().is_bool())
      m.restaurante = it->value().as_bool();
    if (auto it = v->as_object().find("taller"); it != v->as_object().end() && it->value().is_bool())
      m.taller = it->value().as_bool();
  }
  return m;
}

// Common path of the document handlers: parse the text, run f on the parsed value and serialize
// its result. Bad JSON and errors returned by f come back as JSON text with an "error" key;
// exceptions are caught by protegido and come back as a JavaScript object with that key, so the
// caller has to handle both shapes.
template <class F>
val responder(const std::string& entradaJson, F&& f) {
  return protegido([&]() -> std::string {
    json::error_code ec;
    // The error_code overload reports bad syntax without throwing, which lets the reply carry a
    // fixed message instead of the parser's own.
    const json::value entrada = json::parse(entradaJson, ec);
    if (ec) return escribirJson(json::object{{"error", "La entrada no es JSON válido"}});
    Resultado<json::value> r = f(entrada);
    if (!r.ok()) {
      // El mensaje lleva cada regla fallida: "{campo} {mensaje}".
      std::string mensaje = r.error().mensaje;
      // Joins the details after the main message, with ": " before the first and "; " before the
      // rest. A message M with details (a, x) and (b, y) becomes "M: a x; b y"; without details M
      // stays as it is.
      for (std::size_t i = 0; i < r.error().detalles.size(); ++i)
        mensaje += (i ? "; " : ": ") + r.error().detalles[i].campo + " " + r.error().detalles[i].mensaje;
      return escribirJson(json::object{{"error", mensaje}});
    }
    return escribirJson(r.valor());
  });
}

// {datos | venta, tipo?, config?, cliente?, fichas?} → {modelo, html, texto, datos, totales}
Resultado<json::value> documento(const json::value& e) {
  // The configuration is read before looking at the data, since both branches lead to
  // construirModelo, which needs it. An invalid config therefore stops the request whichever input
  // came with it.
  auto config = configDe(e);
  if (!config.ok()) return config.error();
  DatosDocumento datos;
  // venta takes precedence: when both keys are present, datos is not read.
  if (const json::value* v = campo(e, "venta")) {
    auto venta = leerDatosVenta(*v);
    if (!venta.ok()) return venta.error();
    // Stays empty unless cliente is an object, so datosDeVenta can tell "no client given" from a
    // client whose fields are blank.
    std::optional<ClienteImpreso> impreso;
    if (const json::value* c = campo(e, "cliente"); c && c->is_object()) {
      impreso.emplace();
      impreso->nombre = texto(c->as_object(), "nombre");
      impreso->documento = texto(c->as_object(), "documento");
    }
    // A sale needs some type, so it falls back to "tiquete". The datos branch has no such
    // fallback: there tipo merely overrides the type already read from the data.
    std::string tipo = "tiquete";
    if (const json::value* t = campo(e, "tipo"); t && t->is_string()) tipo = std::string(t->as_string());
    datos = datosDeVenta(*venta, tipo, *config, impreso);
  } else if (const json::value* v = campo(e, "datos")) {
    auto d = leerDatosDocumento(*v);
    if (!d.ok()) return d.error();
    datos = std::move(d).valor();
    if (const json::value* t = campo(e, "tipo"); t && t->is_string()) datos.tipo = std::string(t->as_string());
  } else {
    return Error::invalido("Falta el documento: manda datos o venta");
  }
  // The model is built once and feeds modelo, html and texto, so the three outputs come from the
  // same content. A change to datos has to happen before this line to reach them.
  const ModeloImprimible modelo = construirModelo(datos, *config);
  // The reply also carries emitido, written through registros::escribir in the form of a stored
  // record rather than with aJson. Missing fichas reach leerFichas as nullptr, together with the
  // list of names for this kind of page.
  return json::value(json::object{{"modelo", aJson(modelo)},
                                  {"html", renderizarHtml(modelo, leerFichas(campo(e, "fichas"), fichasDocumento()))},
                                  {"texto", renderizarTexto(modelo)},
                                  {"datos", aJson(datos)},
                                  {"totales", aJson(totalesDocumento(datos))},
                                  {"emitido", registros::escribir(documentoEmitido(datos))}});
}

// {resumen | datos+config, fichas?} → {resumen, html}
Resultado<json::value> tiquete(const json::value& e) {
  ResumenTiquete resumen;
  // A ready-made resumen is used directly and wins over datos; config is not even read in that
  // case, so an invalid one has no effect.
  if (const json::value* r = campo(e, "resumen")) {
    auto x = leerResumenTiquete(*r);
    if (!x.ok()) return x.error();
    resumen = std::move(x).valor();
  } else if (const json::value* d = campo(e, "datos")) {
    auto config = configDe(e);
    if (!config.ok()) return config.error();
    auto datos = leerDatosDocumento(*d);
    if (!datos.ok()) return datos.error();
    // Without a summary, it is derived from the document data, and this is the one path of this
    // handler that needs the configuration.
    resumen = resumenDeDocumento(*datos, *config);
  } else {
    return Error::invalido("Falta el resumen del tiquete");
  }
  return json::value(json::object{{"resumen", aJson(resumen)},
                                  {"html", paginaTiquete(resumen, leerFichas(campo(e, "fichas"), fichasTiquete()))}});
}

// {productos, diseno, fichas?} → {paginas, html}
Resultado<json::value> etiquetas(const json::value& e) {
  const json::value* p = campo(e, "productos");
  // Missing productos are read as an empty array, so their absence is not reported as an error
  // here.
  auto productos = leerProductosEtiqueta(p ? *p : json::value(json::array{}));
  if (!productos.ok()) return productos.error();
  std::string id = "rollo";
  if (const json::value* d = campo(e, "diseno"); d && d->is_string()) id = std::string(d->as_string());
  // The reply returns diseno.id, the id of the design actually obtained, and not the text
  // requested. The same diseno is used for paginas and for html.
  const DisenoEtiqueta& diseno = disenoEtiqueta(id);
  json::array paginas;
  // paginas is for the caller to inspect; hojaEtiquetas below receives the products themselves,
  // not these pages. Both must keep the same products and design to describe the same sheet.
  for (const auto& pagina : paginarEtiquetas(*productos, diseno)) {
    json::array a;
    for (const auto& x : pagina)
      a.push_back(json::object{{"nombre", x.nombre}, {"codigo", x.codigo}, {"precio", x.precio}});
    paginas.push_back(std::move(a));
  }
  std::vector<std::string_view> nombres = fichasDocumento();
  return json::value(
      json::object{{"diseno", diseno.id},
                   {"paginas", std::move(paginas)},
                   {"html", hojaEtiquetas(*productos, diseno, leerFichas(campo(e, "fichas"), nombres))}});
}

// Takes no input, but keeps the unused parameter so that it has the signature responder calls.
Resultado<json::value> tipos(const json::value&) {
  json::array r;
  for (const auto& t : tiposDocumento()) {
    json::array secciones;
    for (const auto& s : t.secciones)
      secciones.push_back(json::object{
          {"clave", s.clave}, {"etiqueta", s.etiqueta}, {"siempre", s.siempre}, {"porDefecto", s.porDefecto}});
    r.push_back(json::object{{"tipo", t.tipo},
                             {"nombre", t.nombre},
                             {"titulo", t.titulo},
                             {"fiscal", t.fiscal},
                             {"conValor", t.conValor},
                             {"ancho", t.ancho},
                             {"opcional", t.opcional},
                             {"secciones", std::move(secciones)}});
  }
  return json::value(std::move(r));
}

// {config?, modos?} → {activos, alCobrar}
Resultado<json::value> activos(const json::value& e) {
  auto config = configDe(e);
  if (!config.ok()) return config.error();
  // The list is computed once and used twice: it is returned as activos and also passed to
  // tipoAlCobrar, so the type suggested at payment is worked out against the same list the caller
  // sees.
  const auto lista = tiposActivos(config->documentosActivos, config->tipoNegocio, modosDe(e));
  json::array a;
  for (const auto& t : lista) a.emplace_back(t);
  return json::value(json::object{{"activos", std::move(a)},
                                  {"alCobrar", tipoAlCobrar(config->documentoAlCobrar, config->tipoNegocio, lista)}});
}

// {config?, tipo} → plantilla resuelta
Resultado<json::value> plantilla(const json::value& e) {
  auto config = configDe(e);
  if (!config.ok()) return config.error();
  // The type is optional, with "tiquete" as fallback; a tipo that is not a string is treated as
  // missing instead of rejected.
  std::string tipo = "tiquete";
  if (const json::value* t = campo(e, "tipo"); t && t->is_string()) tipo = std::string(t->as_string());
  return aJson(plantillaDe(*config, tipo));
}

// {datos, partes} → lista de datos
Resultado<json::value> dividir(const json::value& e) {
  const json::value* d = campo(e, "datos");
  if (!d) return Error::invalido("Falta la pre-cuenta");
  auto datos = leerDatosDocumento(*d);
  if (!datos.ok()) return datos.error();
  // Without a numeric partes the document is asked for in one part. Going through double accepts
  // any JSON number and the cast drops the fraction, so 2.7 gives 2, whereas converting straight
  // to int would throw.
  int partes = 1;
  if (const json::value* p = campo(e, "partes"); p && p->is_number()) partes = static_cast<int>(p->to_number<double>());
  json::array r;
  for (const auto& x : dividirPrecuenta(*datos, partes)) r.push_back(aJson(x));
  return json::value(std::move(r));
}

// {tipo, fecha} → datos de muestra
Resultado<json::value> muestra(const json::value& e) {
  // A missing fecha stays as empty text and is handed to documentoMuestra like that; this handler
  // adds no error of its own.
  std::string tipo = "tiquete", fecha;
  if (const json::value* t = campo(e, "tipo"); t && t->is_string()) tipo = std::string(t->as_string());
  if (const json::value* f = campo(e, "fecha"); f && f->is_string()) fecha = std::string(f->as_string());
  return aJson(documentoMuestra(tipo, fecha));
}

// Gives the SVG text or null. An empty result and an exception both end as null, so the caller
// learns that there is no drawing but not why.
val svgEanJs(const std::string& codigo) {
  try {
    auto s = svgEan(codigo);
    return s ? val(*s) : val::null();
  } catch (...) {
    return val::null();
  }
}

// Same contract as svgEanJs: null stands for both "nothing to draw" and a failure.
val svgCodigo128Js(const std::string& texto) {
  try {
    auto s = svgCodigo128(texto);
    return s ? val(*s) : val::null();
  } catch (...) {
    return val::null();
  }
}

}  // namespace

// The handlers passed to responder share one signature, a const json::value& in and a
// Resultado<json::value> out. A new operation with that shape needs just its function and an entry
// here; parsing and error replies come with responder.
EMSCRIPTEN_BINDINGS(tolvena_documentos) {
  using emscripten::function;
  function(
      "documentosGenerar", +[](const std::string& j) { return responder(j, documento); });
  function(
      "documentosTiquete", +[](const std::string& j) { return responder(j, tiquete); });
  function(
      "documentosEtiquetas", +[](const std::string& j) { return responder(j, etiquetas); });
  // "null" is valid JSON, so it gets through the parser in responder; empty text would be answered
  // with the invalid-JSON error.
  function(
      "documentosTipos", +[]() { return responder("null", tipos); });
  function(
      "documentosActivos", +[](const std::string& j) { return responder(j, activos); });
  function(
      "documentosPlantilla", +[](const std::string& j) { return responder(j, plantilla); });
  function(
      "documentosDividir", +[](const std::string& j) { return responder(j, dividir); });
  function(
      "documentosMuestra", +[](const std::string& j) { return responder(j, muestra); });
  // Takes plain arguments and returns a boolean, so it skips the JSON path of responder.
  function(
      "documentosUsaTiqueteSimple", +[](const std::string& tipo, const std::string& ancho, bool puente) {
        return usaTiqueteSimple(tipo, ancho, puente);
      });
  // Both drawing functions catch their own exceptions, which is why they are bound without
  // protegido.
  function("svgEan", &svgEanJs);
  function("svgCodigo128", &svgCodigo128Js);
}

}  // namespace tolvena::wasm
