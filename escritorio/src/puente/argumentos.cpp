/*
 * Turns the text of a bridge request into a command with named arguments, and a result back into
 * JSON text. Command handlers take the parsed request and extract each argument with a typed
 * reader. Bad input comes back as a failure value with a description, which the same encoder can
 * send to the page.
 */
#include "argumentos.hpp"

#include <boost/json.hpp>

namespace tolvena::escritorio::puente {

namespace json = boost::json;

Resultado<Peticion> leerPeticion(std::string_view texto) {
  boost::system::error_code ec;
  json::value v = json::parse(texto, ec);
  if (ec || !v.is_object()) return falla("la petición al puente no es un objeto JSON");
  json::object& o = v.get_object();
  const auto* comando = o.if_contains("comando");
  if (!comando || !comando->is_string()) return falla("la petición al puente no nombra un comando");
  Peticion p;
  p.comando = std::string(comando->get_string());
  // Missing or null arguments leave an empty object, so commands without parameters need not send
  // one.
  if (auto* argumentos = o.if_contains("argumentos"); argumentos && !argumentos->is_null()) {
    if (!argumentos->is_object()) return falla(p.comando + ": los argumentos deben ser un objeto con nombres");
    p.argumentos = std::move(argumentos->get_object());
  }
  return p;
}

namespace {

std::string falta(const Peticion& p, std::string_view nombre) {
  return p.comando + ": falta el argumento `" + std::string(nombre) + "`";
}

}  // namespace

Resultado<std::string> argumentoTexto(const Peticion& p, std::string_view nombre) {
  const auto* v = p.argumentos.if_contains(nombre);
  if (!v) return falla(falta(p, nombre));
  if (!v->is_string()) return falla(p.comando + ": el argumento `" + std::string(nombre) + "` debe ser texto");
  return std::string(v->get_string());
}

Resultado<uint32_t> argumentoEnteroSinSigno32(const Peticion& p, std::string_view nombre) {
  const auto* v = p.argumentos.if_contains(nombre);
  if (!v) return falla(falta(p, nombre));
  const auto malTipo = [&] {
    return falla(p.comando + ": el argumento `" + std::string(nombre) + "` debe ser un entero sin signo de 32 bits");
  };
  // Boost.JSON stores a parsed 7 as int64 and uses uint64 only above the int64 range, so ordinary
  // counts take the next branch.
  if (v->is_uint64()) {
    if (v->get_uint64() > UINT32_MAX) return malTipo();
    return static_cast<uint32_t>(v->get_uint64());
  }
  if (v->is_int64()) {
    if (v->get_int64() < 0 || v->get_int64() > UINT32_MAX) return malTipo();
    return static_cast<uint32_t>(v->get_int64());
  }
  if (v->is_double()) {
    // JSON.stringify escribe 1e21 y mayores en notación exponencial, que llega como double.
    const double d = v->get_double();
    // The range is tested first because converting an out-of-range double to an integer is
    // undefined. The round trip then rejects fractions: 3.0 passes, while 2.5 becomes 2 and no
    // longer matches.
    if (d < 0 || d > UINT32_MAX || d != static_cast<double>(static_cast<uint64_t>(d))) return malTipo();
    return static_cast<uint32_t>(d);
  }
  return malTipo();
}

std::string codificarRespuesta(const Resultado<json::value>& r) {
  json::object o;
  o["ok"] = r.ok();
  if (r.ok()) {
    o["valor"] = *r;
  } else {
    o["error"] = r.error();
  }
  return json::serialize(o);
}

}  // namespace tolvena::escritorio::puente
