#pragma once
// El flujo de cambios GET /sync/eventos: repite lo que el cliente no vio desde Last-Event-ID (o le
// pide resincronizar), y luego le manda cada cambio nuevo de su empresa a medida que ocurre, con un
// comentario de vida al menos cada `latido`. El flujo termina cuando vence el token con que se
// abrió (el cliente se reconecta con uno nuevo) o cuando el cliente cierra la conexión.
//
// La repetición y el saludo corren en la corrutina de la conexión; después el flujo pasa, ocioso, a
// un carril del CentroEventos (ver centro_eventos.hpp) y la corrutina termina.
//
// Un evento confirmado entra al reparto por un solo punto: CanalEventos::avisar(empresa), que lee de
// la tabla los eventos de esa empresa posteriores al último que repartió y los publica en orden.
// Quien sepa de escrituras confirmadas (este proceso después de cada commit, u otro proceso que
// comparta la base y avise por su cuenta, p. ej. con LISTEN/NOTIFY) solo tiene que llamar a
// avisar(): avisos repetidos o de más no duplican nada.
//
// La marca de lo repartido va por empresa porque solo dentro de una empresa los ids salen en el
// orden en que se confirman: las escrituras de una empresa se ordenan entre sí, pero las de dos
// empresas corren a la vez en la base compartida, y un evento de la empresa A puede confirmarse
// después de uno de B con id mayor. Una marca común lo saltaría. La marca de una empresa se toma la
// primera vez que uno de sus flujos se abre aquí (una empresa sin flujos no necesita reparto).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "http/mensaje.hpp"
#include "sync/centro_eventos.hpp"

namespace tolvena::servicio {

struct OpcionesCanal {
  std::chrono::milliseconds latido{20'000};
  // Hilos que atienden los flujos ociosos (0: según los núcleos).
  unsigned carriles = 0;
  // Un cliente más atrasado que esto recibe `resincronizar` en vez de la repetición.
  std::size_t maximoRepeticion = 2'000;
};

// Lo que el canal lee de la tabla de eventos. Todas las funciones bloquean (corren en la piscina).
struct FuenteEventos {
  // Eventos de la empresa con id > `despuesDe`, en orden, a lo más `limite`.
  std::function<std::vector<EventoPublicado>(const std::string& empresaId, std::int64_t despuesDe, std::size_t limite)>
      deEmpresa;
  // El mayor id guardado (0 sin eventos).
  std::function<std::int64_t()> ultimoId;
  // El mayor id guardado de la empresa (0 si no tiene).
  std::function<std::int64_t(const std::string& empresaId)> ultimoDeEmpresa;
  // El mayor id que ya se borró por antiguo (0 si nunca se borró nada).
  std::function<std::int64_t()> podadoHasta;
};

// Qué recibe primero un flujo recién abierto.
struct InicioFlujo {
  bool resincronizar = false;
  std::int64_t idActual = 0;  // el id que lleva el evento resincronizar
  std::vector<EventoPublicado> repeticion;
};

class CanalEventos {
 public:
  CanalEventos(FuenteEventos fuente, OpcionesCanal opciones);

  // Respuesta de GET /sync/eventos para una empresa ya autenticada. `vence` es cuándo vence el token
  // de acceso de la petición; `ultimoId` es el texto de Last-Event-ID (vacío si no vino).
  // `ficha` vive lo que viva el flujo (p. ej. su lugar en el tope de flujos abiertos).
  Respuesta abrir(const std::string& empresaId, const std::string& ultimoId,
                  std::chrono::steady_clock::time_point vence, std::shared_ptr<void> ficha = {});

  // El punto de entrada al reparto: después de cada escritura confirmada de la empresa (en este
  // proceso o en otro que comparta la base), lee sus eventos nuevos y los reparte. Con `empresaId`
  // vacío, los de todas las empresas que tienen marca (p. ej. tras perder avisos). Desde cualquier
  // hilo; los eventos de una empresa salen en orden de id, y un aviso sin nada nuevo no hace nada.
  void avisar(const std::string& empresaId);

  // Decide la repetición o la resincronización (bloquea: lee la tabla). Antes de leerla deja la
  // marca de la empresa, si no la tenía: lo que se confirme desde entonces llega por el reparto.
  InicioFlujo inicio(const std::string& empresaId, const std::string& ultimoId);

  // Cierra todos los flujos abiertos (el servicio se detiene).
  void cerrar();

  std::size_t abiertos() const { return centro_.suscritos(); }
  const OpcionesCanal& opciones() const { return opciones_; }

 private:
  FuenteEventos fuente_;
  OpcionesCanal opciones_;
  CentroEventos centro_;
  // Lo ya repartido de una empresa; su candado ordena la lectura y la publicación.
  struct Marca {
    std::mutex publicando;
    std::int64_t ultimo = 0;
  };
  Marca* marcaDe(const std::string& empresaId, bool crear);
  void repartir(const std::string& empresaId, Marca& marca);

  std::mutex marcas_;
  std::map<std::string, std::unique_ptr<Marca>> porEmpresa_;
  std::atomic<bool> cerrado_{false};

  friend struct FlujoCanal;
};

// Datos JSON de un evento de cambio.
std::string datosCambio(const std::string& entidad, const std::optional<std::string>& id,
                        const std::string& actualizadoEn, const std::optional<std::string>& dispositivoId);

}  // namespace tolvena::servicio
