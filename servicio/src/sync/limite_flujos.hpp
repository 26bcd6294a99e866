#pragma once
// Tope de flujos de eventos abiertos a la vez por usuario y por empresa: cada flujo retiene una
// conexión y su memoria; sin tope, un cliente que abre y abandona flujos los acumula.

#include <tolvena/base/resultado.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tolvena::servicio {

class LimiteFlujos : public std::enable_shared_from_this<LimiteFlujos> {
 public:
  LimiteFlujos(unsigned porUsuario, unsigned porEmpresa) : porUsuario_(porUsuario), porEmpresa_(porEmpresa) {}

  // Una ficha que cuenta el flujo mientras viva (guárdala junto al flujo), o un error con un
  // mensaje claro (429) cuando el usuario o la empresa ya tienen el máximo abierto.
  Resultado<std::shared_ptr<void>> tomar(const std::string& usuario, const std::string& empresa);

 private:
  void soltar(const std::string& usuario, const std::string& empresa);

  unsigned porUsuario_, porEmpresa_;
  std::mutex mutex_;
  std::map<std::string, unsigned> usuarios_, empresas_;
};

}  // namespace tolvena::servicio
