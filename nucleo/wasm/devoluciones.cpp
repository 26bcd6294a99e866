// Enlaces de anulaciones y devoluciones: lo disponible por línea, la revisión del formulario con su
// estimado, la cantidad simple y el nombre del cliente (JSON de ida y vuelta).
#include <emscripten/bind.h>

#include "enlace.hpp"
#include "tolvena/registros/lector.hpp"
#include "tolvena/registros/ventas.hpp"
#include "tolvena/ventas/devolucion.hpp"

namespace tolvena::wasm {
namespace {

namespace json = boost::json;
namespace reg = tolvena::registros;
using namespace tolvena::ventas;

// Converts a JSON array into records, all or nothing: the first element that reg::leer rejects
// throws, and the message carries R::kNombre, so R must provide that member. A value that is not
// an array throws as well.
template <class R>
std::vector<R> leerLista(const json::value& v) {
  std::vector<R> r;
  for (const auto& x : v.as_array()) {
    auto uno = reg::leer<R>(x);
    if (!uno) throw std::invalid_argument(std::string("registro inválido: ") + std::string(R::kNombre));
    // uno is not used after this point, so the record can be moved out of it.
    r.push_back(std::move(*uno));
  }
  return r;
}

// {lineas: LineaDetalleVenta[], devoluciones: Devolucion[]} → {lineas: [...], completa}
std::string disponibles(const std::string& entrada) {
  // o is a reference into valor, so the parsed tree needs a name that lives until the reply is
  // built.
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  // Both keys are required: at() throws on a missing one, and protegido turns that into {error}.
  const auto d = disponiblesPorLinea(leerLista<reg::LineaDetalleVenta>(o.at("lineas")),
                                     leerLista<reg::Devolucion>(o.at("devoluciones")));
  json::array lineas;
  for (const auto& l : d)
    lineas.push_back(json::object{{"lineaId", l.lineaId}, {"devuelta", l.devuelta}, {"disponible", l.disponible}});
  // completa is computed from the same d that filled lineas, so the flag and the per-line figures
  // describe one calculation.
  return escribirJson(json::object{{"lineas", std::move(lineas)}, {"completa", devueltaPorCompleto(d)}});
}

// Copies the form as typed and leaves the judging to revisarDevolucion: a text field that is
// missing or not a string arrives there empty. A rejected form comes back as JSON text with an
// "error" key, while an exception comes back from protegido as a JavaScript object.
std::string revisar(const std::string& entrada) {
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  FormularioDevolucion f;
  // A value that is not a JSON boolean, such as the string "true", is ignored and the form keeps
  // its default.
  if (auto it = o.find("todaLaVenta"); it != o.end() && it->value().is_bool()) f.todaLaVenta = it->value().as_bool();
  if (auto it = o.find("credito"); it != o.end() && it->value().is_bool()) f.credito = it->value().as_bool();
  f.motivo = texto(o, "motivo");
  // Empty text counts as absent here, so medio and saldoPendiente stay as the form initialised
  // them instead of becoming "".
  if (auto m = texto(o, "medio"); !m.empty()) f.medio = m;
  if (auto s = texto(o, "saldoPendiente"); !s.empty()) f.saldoPendiente = s;
  // The form needs a lineas array, even an empty one; without it at() throws.
  for (const auto& v : o.at("lineas").as_array()) {
    const auto& l = v.as_object();
    f.lineas.push_back({texto(l, "lineaId"), texto(l, "descripcion"), texto(l, "precioUnitario"),
                        texto(l, "disponible"), texto(l, "cantidad")});
  }
  const auto r = revisarDevolucion(f);
  json::array lineas;
  for (const auto& l : r.lineas) lineas.push_back(json::object{{"lineaId", l.lineaId}, {"cantidad", l.cantidad}});
  json::object s{{"lineas", std::move(lineas)},
                 {"estimado", r.estimado},
                 {"bajaDeuda", r.bajaDeuda},
                 {"entrega", r.entrega},
                 {"motivo", r.motivo}};
  // error is added beside the figures and does not replace them, so the caller has to look for the
  // key; it is absent when the check passed.
  if (r.error) s["error"] = *r.error;
  if (r.reembolsoMetodo) s["reembolsoMetodo"] = *r.reembolsoMetodo;
  return escribirJson(s);
}

std::string cliente(const std::string& entrada) {
  const auto valor = leerJson(entrada);
  const auto& o = valor.as_object();
  // Unlike texto(), this keeps "" apart from absent: a missing, null or non-string key gives
  // nullopt, while an empty string is passed on as a present value.
  const auto opcional = [&](const char* clave) -> std::optional<std::string> {
    auto it = o.find(clave);
    if (it == o.end() || !it->value().is_string()) return std::nullopt;
    return std::string(it->value().as_string());
  };
  return nombreCliente(opcional("terceroId"), opcional("nombre"));
}

}  // namespace

// The unary plus turns each captureless lambda into a plain function pointer, the form
// emscripten::function can bind. The inner lambda captures by reference safely because protegido
// runs it before returning.
EMSCRIPTEN_BINDINGS(tolvena_devoluciones) {
  emscripten::function(
      "disponiblesDevolucion", +[](const std::string& j) { return protegido([&] { return disponibles(j); }); });
  emscripten::function(
      "revisarDevolucion", +[](const std::string& j) { return protegido([&] { return revisar(j); }); });
  emscripten::function(
      "cantidadSimple", +[](const std::string& t) { return protegido([&] { return cantidadSimple(t); }); });
  emscripten::function(
      "nombreCliente", +[](const std::string& j) { return protegido([&] { return cliente(j); }); });
}

}  // namespace tolvena::wasm
