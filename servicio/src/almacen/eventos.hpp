#pragma once
// Eventos de cambio: cada escritura que cambia un registro visible para los dispositivos agrega una
// fila a `eventos` (id creciente, empresa, entidad, id del registro, tiempo, dispositivo de origen)
// dentro de su misma transacción; al confirmarse, se avisa a quienes escuchan (flujos de eventos).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "almacen/almacen.hpp"

namespace tolvena::servicio {

struct Cambio {
  std::string empresaId;
  std::string entidad;  // "producto", "tercero", "empresa"…
  std::string registroId;
  std::string dispositivo;  // x-dispositivo-id de la petición; vacío si no vino
};

// Quien escucha recibe (empresaId, id del último evento, o 0 si no se sabe) después de cada
// confirmación. Se llama desde el hilo que escribió: el oyente solo debe despertar a su corrutina
// (p. ej. con asio::post).
class AvisoEventos {
 public:
  using Oyente = std::function<void(const std::string& empresaId, std::int64_t id)>;
  std::uint64_t suscribir(Oyente oyente);
  void cancelar(std::uint64_t suscripcion);
  void avisar(const std::string& empresaId, std::int64_t id);

 private:
  std::mutex mutex_;
  std::uint64_t siguiente_ = 1;
  std::map<std::uint64_t, Oyente> oyentes_;
};

// Migraciones del área "eventos".
const std::vector<Migracion>& migracionesEventos();

// Inserta el evento en la transacción `t` y programa el aviso para después de confirmar.
void registrarEvento(Transaccion& t, const Cambio& cambio, std::int64_t ahoraMs, AvisoEventos& avisos);

}  // namespace tolvena::servicio
