/*
 * Serves canned HTTP responses to tests from a background thread that handles one connection at a
 * time. The constructor binds and listens before starting the thread, which passes each accepted
 * client to atender. That method reads the headers, looks up the path, records the request and
 * then answers and closes. The routes and the request log are shared with the test's thread under
 * mutex_, and cambio_ wakes whoever waits for a request.
 */
#include "comun/servidor_http.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <stdexcept>

namespace tolvena::pruebas {

ServidorHttp::ServidorHttp() {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  dir.sin_port = 0;
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 ||
      ::listen(socket_, 16) != 0) {
    throw std::runtime_error("no se pudo abrir el servidor de prueba");
  }
  // Port 0 let the system choose, so the real port has to be read back from the socket.
  socklen_t largo = sizeof dir;
  ::getsockname(socket_, reinterpret_cast<sockaddr*>(&dir), &largo);
  puerto_ = ntohs(dir.sin_port);
  hilo_ = std::thread([this] {
    while (!cerrando_) {
      pollfd p{socket_, POLLIN, 0};
      // The 100 ms limit lets the loop notice cerrando_ even when no client connects.
      if (::poll(&p, 1, 100) <= 0) continue;
      const int cliente = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
      if (cliente >= 0) atender(cliente);
    }
  });
}

ServidorHttp::~ServidorHttp() {
  // The order matters: closing the socket before the join would leave the thread polling a
  // descriptor that is closed or already reused.
  cerrando_ = true;
  hilo_.join();
  ::close(socket_);
}

void ServidorHttp::fijar(const std::string& ruta, RespuestaFija respuesta) {
  std::lock_guard<std::mutex> l(mutex_);
  rutas_[ruta] = std::move(respuesta);
}

// Returns a copy, so the caller can walk it while the thread keeps adding requests.
std::vector<PeticionRecibida> ServidorHttp::recibidas() const {
  std::lock_guard<std::mutex> l(mutex_);
  return recibidas_;
}

bool ServidorHttp::esperarPeticion(const std::string& ruta, int plazoSegundos) const {
  std::unique_lock<std::mutex> l(mutex_);
  // The condition is tested before waiting, so a request that came earlier returns true at once;
  // false means the time ran out.
  return cambio_.wait_for(l, std::chrono::seconds(plazoSegundos), [&] {
    for (const auto& p : recibidas_) {
      if (p.ruta == ruta) return true;
    }
    return false;
  });
}

void ServidorHttp::atender(int cliente) {
  std::string entrada;
  char bufer[4096];
  // Stops at the blank line that ends the headers; a request body is not waited for. A client
  // silent for five seconds ends the reading too.
  while (entrada.find("\r\n\r\n") == std::string::npos) {
    pollfd p{cliente, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = ::recv(cliente, bufer, sizeof bufer, 0);
    if (n <= 0) break;
    entrada.append(bufer, static_cast<size_t>(n));
  }
  PeticionRecibida peticion;
  const auto finLinea = entrada.find("\r\n");
  const std::string primera = entrada.substr(0, finLinea);
  const auto esp1 = primera.find(' '), esp2 = primera.rfind(' ');
  // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the two characters from 4. With
  // fewer than two spaces both fields stay empty.
  if (esp1 != std::string::npos && esp2 > esp1) {
    peticion.metodo = primera.substr(0, esp1);
    peticion.ruta = primera.substr(esp1 + 1, esp2 - esp1 - 1);
  }
  for (std::size_t pos = finLinea + 2; pos < entrada.size();) {
    const auto fin = entrada.find("\r\n", pos);
    // An empty line, where fin equals pos, ends the headers.
    if (fin == std::string::npos || fin == pos) break;
    const std::string linea = entrada.substr(pos, fin - pos);
    if (const auto dos = linea.find(':'); dos != std::string::npos) {
      std::string nombre = linea.substr(0, dos);
      for (char& c : nombre) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string valor = linea.substr(dos + 1);
      while (!valor.empty() && valor.front() == ' ') valor.erase(valor.begin());
      peticion.encabezados[nombre] = valor;
    }
    pos = fin + 2;
  }
  RespuestaFija respuesta{404, "text/plain", "no hay"};
  {
    // The response is copied so that sending happens without the lock. Recording comes before
    // sending, so a client that has its answer can already find its request in recibidas().
    std::lock_guard<std::mutex> l(mutex_);
    if (auto it = rutas_.find(peticion.ruta); it != rutas_.end()) respuesta = it->second;
    recibidas_.push_back(peticion);
  }
  cambio_.notify_all();
  std::string salida = "HTTP/1.1 " + std::to_string(respuesta.estado) + " X\r\nConnection: close\r\n";
  // A 204 response has no body, so the type and length headers are left out.
  if (respuesta.estado != 204) {
    salida += "Content-Type: " + respuesta.tipo + "\r\nContent-Length: " + std::to_string(respuesta.cuerpo.size()) +
              "\r\n\r\n" + respuesta.cuerpo;
  } else {
    salida += "\r\n";
  }
  for (std::size_t enviado = 0; enviado < salida.size();) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL keeps a client that hung
    // up from killing the test process with SIGPIPE.
    const ssize_t n = ::send(cliente, salida.data() + enviado, salida.size() - enviado, MSG_NOSIGNAL);
    if (n <= 0) break;
    enviado += static_cast<size_t>(n);
  }
  ::shutdown(cliente, SHUT_WR);
  ::close(cliente);
}

}  // namespace tolvena::pruebas
