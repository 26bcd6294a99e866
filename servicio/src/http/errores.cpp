/*
 * Translates internal errors into HTTP answers with a JSON envelope. One overload takes an Error,
 * derives the status from its code and adds the field failures; the other takes the status and
 * texts directly, for errors that have no Error object behind them.
 */
#include "http/errores.hpp"

namespace tolvena::servicio {

int estadoDe(Codigo codigo) {
  switch (codigo) {
    case Codigo::invalido: return 400;
    case Codigo::no_autorizado: return 401;
    case Codigo::prohibido: return 403;
    case Codigo::no_encontrado: return 404;
    case Codigo::conflicto: return 409;
    case Codigo::no_disponible: return 503;
    case Codigo::interno: return 500;
  }
  // Reached only when the value matches none of the cases, which is then treated as internal.
  return 500;
}

Respuesta respuestaError(const Error& error) {
  boost::json::object o;
  o["codigo"] = nombreCodigo(error.codigo);
  o["mensaje"] = error.mensaje;
  if (!error.detalles.empty()) {
    boost::json::array detalles;
    for (const auto& f : error.detalles)
      detalles.push_back(boost::json::object{{"campo", f.campo}, {"mensaje", f.mensaje}});
    o["detalles"] = std::move(detalles);
  }
  return Respuesta::json(o, estadoDe(error.codigo));
}

Respuesta respuestaError(int estado, std::string codigo, std::string mensaje) {
  return Respuesta::json(boost::json::object{{"codigo", std::move(codigo)}, {"mensaje", std::move(mensaje)}}, estado);
}

}  // namespace tolvena::servicio
