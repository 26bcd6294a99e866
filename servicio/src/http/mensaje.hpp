#pragma once
// Petición y respuesta tal como las ven los manejadores de la API: sin sockets ni Beast, para que
// un manejador sea una función pura de la petición (y del almacén) y se pruebe sin red.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/json.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvena::servicio {

// Quién llama, ya autenticado. Vacío en las rutas públicas.
struct Llamador {
  std::string empresaId;
  std::string usuarioId;  // vacío en una sesión de soporte
  std::string rol;
  std::string nombre;
  std::string correo;
  // Sesión de soporte: la solicitud aceptada que la abrió y si solo puede leer.
  std::string soporteId;
  bool soloLectura = false;
  // Cuándo vence lo que autoriza esta llamada (ms desde 1970): el token de acceso o el acceso de
  // soporte. Un flujo de eventos abierto con él termina entonces.
  std::int64_t venceEnMs = 0;
};

struct Peticion {
  std::string metodo;  // "GET", "POST"…
  std::string ruta;    // camino decodificado, sin consulta ni prefijo de la API
  std::map<std::string, std::string> consulta;
  std::map<std::string, std::string> parametros;  // los {nombre} del patrón de la ruta
  std::map<std::string, std::string> cabeceras;   // nombres en minúsculas
  std::string cuerpo;
  std::string ip;
  std::optional<Llamador> llamador;

  // Valor de una cabecera (nombre en minúsculas) o vacío.
  std::string cabecera(std::string_view nombre) const;
  std::string parametro(std::string_view nombre) const;
  // Cookie por nombre, o vacío.
  std::string cookie(std::string_view nombre) const;
};

// Un flujo de eventos del servidor (text/event-stream) que un manejador deja abierto. La corrutina
// corre en el hilo de red: no debe bloquear (las lecturas del almacén van con `enPiscina`).
// `enviar` escribe un bloque ya formateado ("id: …\ndata: …\n\n") y devuelve false cuando el
// cliente se fue o el servicio se está cerrando; entonces la corrutina debe terminar.
// Una conexión que el servidor deja en manos de otro dueño: el descriptor abierto (ya no lo cierra
// el servidor), su familia, el plazo de escritura del servidor y el cupo de conexión, que cuenta
// mientras viva.
struct ConexionCedida {
  int descriptor = -1;
  bool ipv6 = false;
  std::chrono::milliseconds plazoEscritura{30'000};
  std::shared_ptr<void> cupo;
};

class FlujoEventos {
 public:
  virtual ~FlujoEventos() = default;
  // false si la conexión se cerró o si el cliente no recibió el bloque a tiempo (plazo de escritura
  // del servidor, o el fin fijado con terminarA): el flujo debe terminar.
  virtual boost::asio::awaitable<bool> enviar(std::string bloque) = 0;
  // Ninguna escritura pasa de `fin` (p. ej. cuando vence el token con que se abrió el flujo): un
  // cliente que dejó de leer no retiene la conexión más allá.
  virtual void terminarA(std::chrono::steady_clock::time_point fin) { (void)fin; }
  virtual boost::asio::any_io_executor ejecutor() = 0;
  // La piscina de trabajo, para leer el almacén sin bloquear la red (ver http/piscina.hpp).
  virtual boost::asio::thread_pool& piscina() = 0;
  // Entrega la conexión a quien llama (que la atiende sin esta corrutina) y la corrutina debe
  // terminar sin escribir más. Sin conexión que ceder, el descriptor es -1.
  virtual ConexionCedida ceder() { return {}; }
};
using ManejadorFlujo = std::function<boost::asio::awaitable<void>(FlujoEventos&)>;

struct Respuesta {
  int estado = 200;
  std::string tipo = "application/json";
  std::string cuerpo;
  std::vector<std::pair<std::string, std::string>> cabeceras;
  // Cuando existe, la respuesta es un flujo de eventos: se envían las cabeceras y luego corre esto.
  ManejadorFlujo flujo;

  Respuesta& con(std::string nombre, std::string valor) {
    cabeceras.emplace_back(std::move(nombre), std::move(valor));
    return *this;
  }
  static Respuesta json(const boost::json::value& v, int estado = 200);
  static Respuesta vacia(int estado = 204);
};

}  // namespace tolvena::servicio
