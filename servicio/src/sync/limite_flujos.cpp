/*
 * Counts open streams per user and per company under one mutex; tomar checks both limits before
 * raising either count, and the returned token lowers them again through soltar.
 */
#include "sync/limite_flujos.hpp"

namespace tolvena::servicio {

Resultado<std::shared_ptr<void>> LimiteFlujos::tomar(const std::string& usuario, const std::string& empresa) {
  {
    std::lock_guard candado(mutex_);
    if (usuarios_[usuario] >= porUsuario_)
      return Error::noDisponible(
          "Tienes demasiadas conexiones de cambios abiertas. Cierra otras pestañas o ventanas de Tolvena.");
    if (empresas_[empresa] >= porEmpresa_)
      return Error::noDisponible(
          "Tu empresa tiene demasiadas conexiones de cambios abiertas. Cierra las que no estés usando.");
    ++usuarios_[usuario];
    ++empresas_[empresa];
  }
  auto yo = shared_from_this();
  // A shared_ptr built with a deleter runs it even for a null pointer, so the last copy's release
  // calls soltar; capturing yo keeps the counters alive until then.
  return std::shared_ptr<void>(nullptr, [yo, usuario, empresa](void*) { yo->soltar(usuario, empresa); });
}

void LimiteFlujos::soltar(const std::string& usuario, const std::string& empresa) {
  std::lock_guard candado(mutex_);
  if (--usuarios_[usuario] == 0) usuarios_.erase(usuario);
  if (--empresas_[empresa] == 0) empresas_.erase(empresa);
}

}  // namespace tolvena::servicio
