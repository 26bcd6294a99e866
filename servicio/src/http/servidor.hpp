#pragma once
// Servidor HTTP/1.1 asíncrono: una corrutina de Asio por conexión en un solo contexto de red, de
// modo que una conexión inactiva no ocupa un hilo. El trabajo de cada petición (almacén, hash de
// claves) corre en una piscina de hilos aparte y vuelve a la corrutina. Un flujo de eventos puede
// ceder su conexión (FlujoEventos::ceder) a quien lo atiende sin corrutina; la conexión sigue
// contando en el tope de conexiones hasta que se cierra. Al iniciar, el servidor sube el límite de
// descriptores del proceso hasta el duro.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http/mensaje.hpp"

namespace tolvena::servicio {

struct OpcionesServidor {
  std::string direccion = "127.0.0.1";
  unsigned short puerto = 8080;  // 0: un puerto libre elegido por el sistema
  std::size_t limiteCuerpo = std::size_t{1024} * 1024;
  unsigned hilosTrabajo = 0;  // 0: según los núcleos de la máquina
  std::chrono::seconds esperaLectura{60};
  // Lo más que puede tardar un cliente en recibir un bloque de un flujo de eventos.
  std::chrono::milliseconds esperaEscrituraFlujo{30'000};
  // Proxies inversos de confianza (IP exactas). Solo de ellos se lee X-Forwarded-For para saber la
  // dirección del cliente; de cualquier otro par la cabecera se ignora (la podría inventar).
  std::vector<std::string> proxiesConfiables;
  // Conexiones abiertas a la vez, en total y por dirección del par (los proxies de confianza no
  // tienen tope propio). Pasado el tope, la conexión nueva recibe 503 y se cierra. El total se
  // recorta a lo que permite el límite de descriptores del proceso (que el servidor sube al duro).
  std::size_t maximoConexiones = 150'000;
  std::size_t maximoConexionesPorIp = 256;
};

// La dirección del cliente: la del par, o, si el par es un proxy de confianza, la última de
// X-Forwarded-For que no sea otro proxy de confianza.
std::string direccionCliente(const std::string& par, const std::string& reenviadaPara,
                             const std::vector<std::string>& confiables);

// Atiende una petición completa (ya leída). Corre en la piscina de trabajo.
using Atender = std::function<Respuesta(Peticion&)>;
// Una línea de registro por petición: ya formateada, sin cuerpos ni consultas.
using Registrar = std::function<void(const std::string&)>;

class Servidor {
 public:
  Servidor(OpcionesServidor opciones, Atender atender, Registrar registrar);
  ~Servidor();
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  // Abre el puerto y empieza a atender en hilos propios. Lanza si no puede abrir el puerto.
  void iniciar();
  // Deja de aceptar, cierra las conexiones y espera a que terminen los hilos. Idempotente.
  void detener();
  // Bloquea hasta SIGINT o SIGTERM y luego detiene.
  void esperarSenal();

  unsigned short puerto() const { return puerto_; }

 private:
  struct Estado;
  std::shared_ptr<Estado> estado_;
  unsigned short puerto_ = 0;
};

}  // namespace tolvena::servicio
