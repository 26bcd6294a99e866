/*
 * Turns a request body into a JSON object, running the strict check before the full parse because
 * Boost accepts repeated keys, and builds the 400 for failed rules.
 */
#include "http/cuerpo.hpp"

#include "http/json_estricto.hpp"

namespace tolvena::servicio {

Resultado<boost::json::object> leerObjeto(std::string_view cuerpo) {
  if (auto problema = problemaJson(cuerpo)) return Error::invalido(*problema);
  boost::system::error_code ec;
  auto v = boost::json::parse(cuerpo, ec);
  if (ec || !v.is_object()) return Error::invalido(kMensajeDatosInvalidos);
  return std::move(v.as_object());
}

Error datosInvalidos(std::vector<Falla> fallas) {
  std::string mensaje = kMensajeDatosInvalidos;
  for (const auto& f : fallas) {
    // The last whole-record failure wins.
    if (f.campo.empty()) mensaje = f.mensaje;
  }
  return Error::invalido(std::move(mensaje), std::move(fallas));
}

}  // namespace tolvena::servicio
