#pragma once
// Cliente HTTP del actualizador (consultas y descargas), con TLS, sobre libcurl.

#include <string>

#include "../resultado.hpp"

namespace tolvena::escritorio::actualizador {

struct RespuestaHttp {
  long estado = 0;
  std::string cuerpo;
};

class ClienteHttp {
 public:
  virtual ~ClienteHttp() = default;
  // GET con el encabezado Accept dado. Falla solo cuando no hay respuesta (red, TLS, dirección);
  // cualquier estado HTTP es una respuesta.
  virtual Resultado<RespuestaHttp> get(const std::string& url, const std::string& accept) = 0;
};

class ClienteCurl final : public ClienteHttp {
 public:
  Resultado<RespuestaHttp> get(const std::string& url, const std::string& accept) override;
};

}  // namespace tolvena::escritorio::actualizador
