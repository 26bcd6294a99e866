/*
 * Counts failures per key in a mutex-guarded map and turns them into temporary blocks. bloqueo
 * only reads, while fallo and exito change the counts; the caller supplies the time.
 */
#include "auth/intentos.hpp"

namespace tolvena::servicio {

std::int64_t LimiteIntentos::bloqueo(const std::string& clave, std::int64_t ahora) {
  std::lock_guard<std::mutex> candado(mutex_);
  auto it = cuentas_.find(clave);
  if (it == cuentas_.end() || it->second.bloqueadoHasta <= ahora) return 0;
  return it->second.bloqueadoHasta - ahora;
}

void LimiteIntentos::fallo(const std::string& clave, std::int64_t ahora) {
  std::lock_guard<std::mutex> candado(mutex_);
  // Limpieza perezosa para que el mapa no crezca sin fin con direcciones de paso.
  if (cuentas_.size() > 100000) {
    for (auto it = cuentas_.begin(); it != cuentas_.end();) {
      it = (it->second.bloqueadoHasta <= ahora && ahora - it->second.desde > ventanaMs_) ? cuentas_.erase(it) : ++it;
    }
  }
  Cuenta& c = cuentas_[clave];
  // A new entry has desde at 0, so with epoch times its first failure opens the window now.
  if (ahora - c.desde > ventanaMs_) {
    c.fallas = 0;
    c.desde = ahora;
  }
  // With maximo_ at 5, the fifth failure blocks and the count restarts from zero.
  if (++c.fallas >= maximo_) {
    c.bloqueadoHasta = ahora + bloqueoMs_;
    c.fallas = 0;
    c.desde = ahora;
  }
}

void LimiteIntentos::exito(const std::string& clave) {
  std::lock_guard<std::mutex> candado(mutex_);
  cuentas_.erase(clave);
}

}  // namespace tolvena::servicio
