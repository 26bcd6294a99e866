#pragma once
// Límite de ingresos fallidos: tras `maximo` fallas de una misma clave (una dirección IP o una
// cuenta) dentro de `ventanaMs`, esa clave queda bloqueada `bloqueoMs` (la API responde 429).
// En memoria: un reinicio del servicio olvida los intentos, lo que solo favorece al usuario legítimo.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace tolvena::servicio {

class LimiteIntentos {
 public:
  LimiteIntentos(int maximo, std::int64_t ventanaMs, std::int64_t bloqueoMs)
      : maximo_(maximo), ventanaMs_(ventanaMs), bloqueoMs_(bloqueoMs) {}

  // Milisegundos que faltan de bloqueo, o 0 si la clave puede intentar.
  std::int64_t bloqueo(const std::string& clave, std::int64_t ahoraMs);
  void fallo(const std::string& clave, std::int64_t ahoraMs);
  void exito(const std::string& clave);

 private:
  struct Cuenta {
    int fallas = 0;
    std::int64_t desde = 0;
    std::int64_t bloqueadoHasta = 0;
  };
  int maximo_;
  std::int64_t ventanaMs_, bloqueoMs_;
  std::mutex mutex_;
  std::map<std::string, Cuenta> cuentas_;
};

}  // namespace tolvena::servicio
