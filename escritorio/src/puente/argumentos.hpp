#pragma once
// Lectura de las peticiones del puente ({"comando": …, "argumentos": {…}}) y de sus argumentos por
// nombre, con descripciones que nombran el comando y el argumento; y la forma de la respuesta
// ({"ok": true, "valor": …} o {"ok": false, "error": "…"}) que el script inyectado convierte en
// una promesa cumplida o rechazada con ese texto.

#include <boost/json/fwd.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "../resultado.hpp"

namespace tolvena::escritorio::puente {

struct Peticion {
  std::string comando;
  boost::json::object argumentos;
};

Resultado<Peticion> leerPeticion(std::string_view texto);

Resultado<std::string> argumentoTexto(const Peticion& p, std::string_view nombre);
Resultado<uint32_t> argumentoEnteroSinSigno32(const Peticion& p, std::string_view nombre);

std::string codificarRespuesta(const Resultado<boost::json::value>& resultado);

}  // namespace tolvena::escritorio::puente
