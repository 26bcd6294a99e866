#pragma once
// Reparto en memoria de los eventos de cambio a los flujos abiertos, por empresa.
//
// Un flujo pasa por dos etapas. Mientras se abre (repetición desde Last-Event-ID y saludo) corre en
// la corrutina de su conexión, y lo que se publica en ese rato le llega a una Suscripcion: una
// cola. Luego queda ocioso: la corrutina termina y el flujo es solo su socket y un registro pequeño
// en uno de los carriles del centro. Cada carril es un hilo con su propio contexto de Asio que, sin
// corrutinas ni temporizadores por flujo:
//   - escribe cada evento de la empresa directo en el socket de cada flujo (lo que el socket no
//     acepta de una vez queda pendiente, con plazo de escritura);
//   - manda los latidos, cierra al vencer el token y vence las escrituras trabadas desde una sola
//     rueda de temporizadores;
//   - nota que el cliente cerró porque espera lectura en cada socket (el cupo del flujo se libera
//     enseguida, sin esperar al próximo latido).
// Los flujos se reparten entre los carriles en turno: un cambio que llega a 100 000 flujos se
// escribe en varios hilos a la vez y nunca en el hilo de red del servidor.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "http/mensaje.hpp"

namespace tolvena::servicio {

// Un evento listo para escribir en el flujo.
struct EventoPublicado {
  std::int64_t id = 0;
  std::string empresaId;
  std::string bloque;  // texto SSE completo (id, event, data)
};

// La cola de un flujo que se está abriendo. Desde cualquier hilo; los eventos quedan en orden de
// llegada.
class Suscripcion {
 public:
  void entregar(std::shared_ptr<const EventoPublicado> evento);
  // Saca todos los eventos pendientes.
  std::vector<std::shared_ptr<const EventoPublicado>> tomar();

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<const EventoPublicado>> cola_;
};

struct OpcionesReparto {
  // Un comentario de vida a cada flujo ocioso al menos cada tanto.
  std::chrono::milliseconds latido{20'000};
  // Hilos que atienden los flujos ociosos; 0: según los núcleos (de 1 a 4).
  unsigned carriles = 0;
  // Lo que puede quedar sin escribir en un flujo cuyo cliente no lee; pasado esto, se cierra.
  std::size_t maximoPendiente = std::size_t{256} * 1024;
};

// Un flujo ya abierto que pasa a un carril.
struct FlujoAdoptado {
  std::string empresaId;
  ConexionCedida conexion;
  std::int64_t enviado = 0;                     // el último id ya escrito: no se repite nada hasta él
  std::chrono::steady_clock::time_point vence;  // se cierra entonces (vence el token)
  // La suscripción con que se abrió: lo que quedó en ella sale primero y luego se da de baja.
  std::shared_ptr<Suscripcion> apertura;
  // Lo demás que vive con el flujo (p. ej. su cupo en el tope de flujos por usuario).
  std::shared_ptr<void> ficha;
};

class CentroEventos {
 public:
  explicit CentroEventos(OpcionesReparto opciones = {});
  ~CentroEventos();
  CentroEventos(const CentroEventos&) = delete;
  CentroEventos& operator=(const CentroEventos&) = delete;

  // Flujos que se están abriendo.
  void suscribir(const std::string& empresaId, const std::shared_ptr<Suscripcion>& s);
  void desuscribir(const std::string& empresaId, const std::shared_ptr<Suscripcion>& s);

  // Desde cualquier hilo: el flujo queda en un carril hasta que el cliente cierre, venza el token,
  // no reciba a tiempo o el centro se cierre. Con el centro cerrado, la conexión se cierra.
  void adoptar(FlujoAdoptado flujo);

  // Entrega el evento a los flujos de su empresa, y solo a ellos. Desde cualquier hilo; cada flujo
  // recibe los eventos en el orden en que se publicaron.
  void publicar(std::shared_ptr<const EventoPublicado> evento);
  // Varios eventos en orden, de una vez.
  void publicar(std::vector<std::shared_ptr<const EventoPublicado>> eventos);

  // Cierra todos los flujos y detiene los carriles. Idempotente.
  void cerrar();

  // Flujos abiertos: los que se están abriendo más los ociosos.
  std::size_t suscritos() const;

 private:
  struct Carril;
  OpcionesReparto opciones_;
  mutable std::mutex mutex_;
  std::map<std::string, std::set<std::shared_ptr<Suscripcion>>> abriendo_;
  std::vector<std::unique_ptr<Carril>> carriles_;
  std::atomic<std::size_t> turno_{0};
  std::atomic<std::size_t> ociosos_{0};
  std::atomic<std::size_t> adopciones_{0};  // flujos que pasaron a un carril, desde el comienzo
  std::atomic<bool> cerrado_{false};
};

}  // namespace tolvena::servicio
