#pragma once
// Reparto en memoria de los eventos de cambio a los flujos abiertos, por empresa.
//
// Cada flujo abierto tiene una Suscripcion: una cola propia y un temporizador que sirve de
// despertador. Publicar desde cualquier hilo agrega el evento a la cola de cada suscripción de esa
// empresa y despierta a su flujo, que corre en el hilo de red. Un flujo inactivo cuesta su cola
// vacía, el temporizador y el marco de su corrutina: ningún hilo.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tolvena::servicio {

// Un evento listo para escribir en el flujo.
struct EventoPublicado {
  std::int64_t id = 0;
  std::string empresaId;
  std::string bloque;  // texto SSE completo (id, event, data)
};

class Suscripcion : public std::enable_shared_from_this<Suscripcion> {
 public:
  // Siempre en un shared_ptr: el despertar pendiente guarda una referencia débil.
  // `ejecutor` es el del flujo: el despertador se crea y se cancela solo en él.
  explicit Suscripcion(boost::asio::any_io_executor ejecutor);

  // Desde cualquier hilo. Los eventos se guardan en orden de llegada.
  void entregar(std::shared_ptr<const EventoPublicado> evento);

  // En el ejecutor del flujo: vuelve cuando hay eventos en la cola o al llegar `hasta`.
  boost::asio::awaitable<void> esperar(std::chrono::steady_clock::time_point hasta);

  // Saca todos los eventos pendientes.
  std::vector<std::shared_ptr<const EventoPublicado>> tomar();

  // Despierta al flujo sin evento (por ejemplo, porque el servicio se cierra).
  void despertar();

 private:
  boost::asio::any_io_executor ejecutor_;
  boost::asio::steady_timer despertador_;
  std::mutex mutex_;
  std::deque<std::shared_ptr<const EventoPublicado>> cola_;
  bool despierto_ = false;
};

class CentroEventos {
 public:
  void suscribir(const std::string& empresaId, const std::shared_ptr<Suscripcion>& s);
  void desuscribir(const std::string& empresaId, const std::shared_ptr<Suscripcion>& s);
  // Entrega el evento a las suscripciones de su empresa, y solo a ellas.
  void publicar(std::shared_ptr<const EventoPublicado> evento);
  std::size_t suscritos() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::set<std::shared_ptr<Suscripcion>>> porEmpresa_;
};

}  // namespace tolvena::servicio
