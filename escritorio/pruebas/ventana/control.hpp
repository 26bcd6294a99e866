#pragma once
// Cliente del canal de control de la sonda: corre un cuerpo de función asíncrona en la página.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/json.hpp>
#include <stdexcept>
#include <string>

namespace tolvena::pruebas {

struct Evaluacion {
  bool ok = false;
  boost::json::value valor;
  std::string error;
};

inline Evaluacion pedir(int puerto, const boost::json::object& peticion) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  dir.sin_port = htons(static_cast<uint16_t>(puerto));
  // Un script que nunca responde no debe colgar la prueba: la lectura vence a los 60 s.
  timeval plazo{60, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &plazo, sizeof plazo);
  if (::connect(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
    ::close(s);
    return {false, nullptr, "sin conexión con la sonda"};
  }
  const std::string linea = boost::json::serialize(peticion) + "\n";
  ::send(s, linea.data(), linea.size(), MSG_NOSIGNAL);
  std::string respuesta;
  char bufer[4096];
  ssize_t n;
  while ((n = ::recv(s, bufer, sizeof bufer, 0)) > 0) respuesta.append(bufer, static_cast<size_t>(n));
  ::close(s);
  if (respuesta.empty()) return {false, nullptr, "la sonda no respondió"};
  boost::system::error_code ec;
  auto v = boost::json::parse(respuesta, ec);
  if (ec || !v.is_object()) return {false, nullptr, "respuesta ilegible de la sonda: " + respuesta};
  auto& o = v.as_object();
  Evaluacion e;
  e.ok = o.at("ok").as_bool();
  if (e.ok)
    e.valor = o.at("valor");
  else
    e.error = std::string(o.at("error").as_string());
  return e;
}

inline Evaluacion evaluar(int puerto, const std::string& cuerpo) { return pedir(puerto, {{"js", cuerpo}}); }

}  // namespace tolvena::pruebas
