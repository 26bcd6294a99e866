#pragma once
// Los seis comandos del puente. Los del llavero y la bandeja corren en el hilo principal y
// terminan antes de responder; los dos de actualización corren como tareas de fondo y responden
// desde el hilo principal.

#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <string>

#include "../actualizador/actualizador.hpp"
#include "../plataforma.hpp"

namespace tolvena::escritorio::puente {

struct Dependencias {
  Llavero& llavero;
  Bandeja& bandeja;
  HiloPrincipal& hilo;
  std::function<Resultado<std::optional<actualizador::Oferta>>()> buscarActualizacion;
  // true si el instalador quedó iniciado.
  std::function<Resultado<bool>()> instalarActualizacion;
  // Termina el proceso con estado 0 (en el hilo principal).
  std::function<void()> terminar;
};

class Comandos {
 public:
  explicit Comandos(Dependencias dependencias);

  // Atiende una petición del puente (texto JSON) y responde exactamente una vez, salvo cuando una
  // instalación terminó el proceso. REQUIERE: hilo principal.
  void atender(const std::string& peticion, std::function<void(std::string)> responder);

 private:
  Dependencias d_;
};

}  // namespace tolvena::escritorio::puente
