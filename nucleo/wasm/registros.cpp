// Enlaces de los registros: una llamada valida un registro entero o una lista entera y devuelve
// JSON {ok:true, valor} o {ok:false, fallas:[{campo, mensaje}]}. La zona horaria la comprueba
// el anfitrión (Intl) con la función que entrega la fachada.
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/registros/registros.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
namespace reg = tolvena::registros;
using emscripten::val;

// Wraps the host's zone check as a callback. The lambda holds the val by value, so the JavaScript
// function stays referenced as long as the Contexto does, and the string_view is copied because
// embind passes std::string. With undefined or null the result is a default Contexto, which
// carries no host function.
reg::Contexto contextoDe(const val& zonaReconocida) {
  if (!zonaReconocida.isUndefined() && !zonaReconocida.isNull()) {
    return reg::Contexto{[zonaReconocida](std::string_view z) { return zonaReconocida(std::string(z)).as<bool>(); }};
  }
  return {};
}

// One entry per detail of the error. An error without details still yields one entry, with an
// empty campo and the general message, so fallas is never an empty list.
json::object fallasJson(const Error& e) {
  json::array fallas;
  for (const auto& f : e.detalles) fallas.push_back(json::object{{"campo", f.campo}, {"mensaje", f.mensaje}});
  if (fallas.empty()) fallas.push_back(json::object{{"campo", ""}, {"mensaje", e.mensaje}});
  return json::object{{"ok", false}, {"fallas", std::move(fallas)}};
}

std::string respuesta(const Resultado<json::value>& r) {
  if (!r) return escribirJson(fallasJson(r.error()));
  return escribirJson(json::object{{"ok", true}, {"valor", *r}});
}

// El texto JSON de entrada, o una respuesta de falla si no es JSON.
template <class F>
std::string conJson(const std::string& texto, F&& f) {
  // La entrada vive solo durante la llamada: sus nodos salen de un bloque que se suelta de una vez
  // (una página de catálogo son decenas de miles de nodos).
  json::monotonic_resource memoria;
  // With an error_code, parse reports bad text through ec instead of throwing, and the failure
  // becomes a normal reply.
  json::error_code ec;
  // The nodes of v live in memoria, which is declared first and so is destroyed after v. Whatever
  // f returns must own its data; here that is the reply text.
  const json::value v = json::parse(texto, ec, &memoria);
  if (ec) return escribirJson(fallasJson(Error::invalido("El texto no es JSON válido.")));
  return f(v);
}

std::string validar(const std::string& nombre, const std::string& texto, const val& zona) {
  return respuesta(reg::validarTexto(nombre, texto, contextoDe(zona)));
}

std::string validarLista(const std::string& nombre, const std::string& texto, const val& zona) {
  return respuesta(reg::validarListaTexto(nombre, texto, contextoDe(zona)));
}

// Fits the incoming array to the fixed size of BytesAleatorios: surplus bytes are dropped and
// places without a byte stay zero.
reg::BytesAleatorios bytesDe(const val& bytes) {
  const auto v = emscripten::convertJSArrayToNumberVector<std::uint8_t>(bytes);
  reg::BytesAleatorios b{};
  for (std::size_t i = 0; i < b.size() && i < v.size(); ++i) b[i] = v[i];
  return b;
}

// Lee un registro para una operación; si no es válido devuelve la respuesta de falla en `salida`.
template <class R, class F>
std::string conRegistro(const std::string& texto, F&& f) {
  return conJson(texto, [&](const json::value& v) {
    // The record is read with a default context, so no host zone check takes part here. The
    // operation f sees a record only after leer has accepted it, and its result must convert to a
    // JSON value.
    auto r = reg::leer<R>(v, {});
    if (!r) return escribirJson(fallasJson(r.error()));
    return escribirJson(json::object{{"ok", true}, {"valor", f(*r)}});
  });
}

json::value mapaJson(const reg::Mapa<std::string>& m) {
  json::object o;
  // Assigning by key means that a repeated key would keep its last value.
  for (const auto& [k, v] : m) o[k] = v;
  return o;
}

// An empty result is ambiguous, so the caller must look at bien: it is true for an empty array and
// false when v is not an array or one element fails to read. A single bad element discards the
// whole list, including those already read.
template <class R>
std::vector<R> listaDe(const json::value& v, bool& bien) {
  std::vector<R> r;
  bien = v.is_array();
  if (!bien) return r;
  for (const auto& x : v.as_array()) {
    auto uno = reg::leer<R>(x, {});
    if (!uno) {
      bien = false;
      return {};
    }
    r.push_back(std::move(uno).valor());
  }
  return r;
}

std::string columnas(const std::string& texto) {
  return conJson(texto, [](const json::value& v) {
    // Only the keys of the object matter, so each is stored with an empty amount. JSON that is not
    // an object counts as having no keys. The resulting list goes out without the ok/valor
    // wrapper, which appears here only in the reply to invalid JSON.
    reg::Mapa<std::string> totales;
    if (v.is_object())
      for (const auto& kv : v.as_object()) totales.emplace_back(std::string(kv.key()), "");
    return escribirJson(listaTextos(reg::columnasAntiguedad(totales)));
  });
}

std::string motivos(const std::string& tipo) {
  json::array a;
  // An empty tipo selects the motivosCaja list; other values are passed to motivosDeTipo.
  for (const auto& m : tipo.empty() ? reg::motivosCaja() : reg::motivosDeTipo(tipo))
    a.push_back(json::object{{"codigo", m.codigo}, {"tipo", m.tipo}, {"etiqueta", m.etiqueta}});
  return escribirJson(a);
}

}  // namespace

// The quoted names are what JavaScript calls, so renaming one breaks its callers. The plus sign
// before a lambda turns it into a plain function pointer, the form embind registers; it works only
// while the lambda captures nothing.
EMSCRIPTEN_BINDINGS(tolvena_registros) {
  using emscripten::function;
  function("validarRegistro", &validar);
  function("validarListaRegistros", &validarLista);
  function(
      "nombresDeRegistros", +[] { return escribirJson(listaTextos(reg::nombresDeRegistros())); });
  function(
      "fuenteTiposTypeScript", +[] { return reg::fuenteTiposTypeScript(); });
  function(
      "nuevoIdV7", +[](double ahoraMs, const val& bytes) {
        // Milliseconds arrive as a double, the JavaScript number type, and the cast drops the
        // fraction: 1700000000000.7 becomes 1700000000000.
        return reg::nuevoId(static_cast<std::uint64_t>(ahoraMs), bytesDe(bytes));
      });
  function(
      "nuevoIdV4", +[](const val& bytes) { return reg::nuevoIdAleatorio(bytesDe(bytes)); });
  function(
      "totalDeVenta", +[](const std::string& t) {
        return conRegistro<reg::NuevaVenta>(t, [](const auto& v) { return json::value(reg::totalDeVenta(v)); });
      });
  function(
      "efectivoDeVenta", +[](const std::string& t) {
        return conRegistro<reg::NuevaVenta>(t, [](const auto& v) { return json::value(reg::efectivoDeVenta(v)); });
      });
  function(
      "propinasPorMedio", +[](const std::string& t) {
        return conRegistro<reg::NuevaVenta>(t, [](const auto& v) { return mapaJson(reg::propinasPorMedio(v)); });
      });
  function(
      "diasParaVencer", +[](const std::string& vencimiento, const std::string& hoy) {
        const auto d = reg::diasParaVencer(vencimiento, hoy);
        // The day count leaves as a double so that JavaScript gets an ordinary number. An absent
        // result becomes null, which keeps it apart from a real 0.
        return d ? val(static_cast<double>(*d)) : val::null();
      });
  function("columnasAntiguedad", &columnas);
  function(
      "etiquetaTramo", +[](const std::string& c) { return reg::etiquetaTramo(c); });
  function(
      "estadoCompraMostrado", +[](const std::string& t) {
        return conRegistro<reg::OrdenCompra>(t,
                                             [](const auto& o) { return json::value(reg::estadoCompraMostrado(o)); });
      });
  function(
      "porRecibir", +[](const std::string& t) {
        return conRegistro<reg::LineaCompra>(t, [](const auto& l) { return json::value(reg::porRecibir(l)); });
      });
  function(
      "montosLineaCompra", +[](const std::string& cantidad, const std::string& costo, const std::string& iva) {
        return protegido([&] {
          const auto m = reg::montosLineaCompra(cantidad, costo, iva);
          return escribirJson(json::object{{"subtotal", m.subtotal}, {"iva", m.iva}, {"total", m.total}});
        });
      });
  function(
      "cantidadTecleadaValida", +[](const std::string& t) { return reg::cantidadTecleadaValida(t); });
  function(
      "costoTecleadoValido", +[](const std::string& t) { return reg::costoTecleadoValido(t); });
  function(
      "bodegaPrincipal", +[](const std::string& t) {
        return conJson(t, [](const json::value& v) {
          bool bien = false;
          const auto bodegas = listaDe<reg::Bodega>(v, bien);
          if (!bien) return escribirJson(fallasJson(Error::invalido("Lista de bodegas no válida.")));
          // The result is a position in the list as received, not a record. When there is no main
          // one, valor is null while ok stays true.
          const auto i = reg::bodegaPrincipal(bodegas);
          return escribirJson(
              json::object{{"ok", true}, {"valor", i ? json::value(static_cast<std::int64_t>(*i)) : nullptr}});
        });
      });
  function(
      "etiquetaRol", +[](const std::string& r) { return reg::etiquetaRol(r); });
  function(
      "nombreTipoDocumento", +[](const std::string& t) { return reg::nombreTipoDocumento(t); });
  function("motivosCaja", &motivos);
  function(
      "esServicio", +[](const std::string& t) {
        return conJson(t, [](const json::value& v) {
          // The product is built by hand instead of through leer, so a partial one is accepted. A
          // categoria that is not text or a campos that is not an object is ignored, and JSON that
          // is not an object is judged as a default product.
          reg::DatosProducto p;
          if (v.is_object()) {
            if (const auto* c = v.as_object().if_contains("categoria"); c != nullptr && c->is_string())
              p.categoria = std::string(c->get_string());
            if (const auto* c = v.as_object().if_contains("campos"); c != nullptr && c->is_object())
              p.campos = c->get_object();
          }
          return escribirJson(json::object{{"ok", true}, {"valor", reg::esServicio(p)}});
        });
      });
  function(
      "fichaDeProducto", +[](const std::string& t) {
        return conJson(t, [](const json::value& v) {
          // A value that is not an object is treated like a product without a ficha: ok stays true
          // and valor is null.
          const auto f = v.is_object() ? reg::fichaDeProducto(v.as_object()) : std::nullopt;
          return escribirJson(
              json::object{{"ok", true},
                           {"valor", f ? json::value(json::object{{"icono", f->icono}, {"tono", f->tono}}) : nullptr}});
        });
      });
  function(
      "etiquetaKardex", +[](const std::string& t) {
        return conRegistro<reg::MovimientoKardex>(t, [](const auto& m) { return json::value(reg::etiquetaKardex(m)); });
      });
}

}  // namespace tolvena::wasm
