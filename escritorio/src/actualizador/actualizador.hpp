#pragma once
// Autoactualización firmada: consulta del servidor, elección del paquete de esta plataforma,
// descarga, verificación minisign con la clave incorporada, desempaque y arranque del instalador.
// No guarda estado entre llamadas: cada una consulta de nuevo. Las llamadas bloquean (red); el
// puente las corre como tareas de fondo.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "../configuracion.hpp"
#include "../resultado.hpp"
#include "http.hpp"
#include "manifiesto.hpp"

namespace tolvena::escritorio::actualizador {

struct Oferta {
  std::string version;
  std::string notas;
};

struct Entorno {
  std::string versionActual;  // {{current_version}}
  std::string objetivo;       // {{target}}
  std::string arquitectura;   // {{arch}}
  std::string tipoPaquete;    // {{bundle_type}}
};

// Inicia el instalador ya escrito; la falla es la descripción del lanzador.
using IniciarInstalador = std::function<Estado(const std::filesystem::path& ruta)>;

class Actualizador {
 public:
  Actualizador(ConfiguracionActualizacion configuracion, Entorno entorno, ClienteHttp& http, IniciarInstalador iniciar);

  std::string direccionConsulta() const;

  // nullopt cuando no hay una versión mayor que la actual.
  Resultado<std::optional<Manifiesto>> revisar();
  Resultado<std::optional<Oferta>> buscar();

  // true si inició un instalador (quien llama termina el proceso con estado 0); false si no había
  // actualización. Ante cualquier falla no se escribe ni se corre nada que no esté verificado.
  Resultado<bool> instalar();

 private:
  ConfiguracionActualizacion configuracion_;
  Entorno entorno_;
  ClienteHttp& http_;
  IniciarInstalador iniciar_;
};

}  // namespace tolvena::escritorio::actualizador
