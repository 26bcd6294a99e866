#pragma once
// El manifiesto de versión que responde el servidor de actualizaciones y la dirección de consulta.

#include <optional>
#include <string>
#include <string_view>

#include "../resultado.hpp"
#include "version.hpp"

namespace tolvena::escritorio::actualizador {

inline constexpr std::string_view kManifiestoInvalido = "Could not fetch a valid release JSON from the remote";

struct Marcadores {
  std::string target;          // {{target}}
  std::string arch;            // {{arch}}
  std::string currentVersion;  // {{current_version}}
  std::string bundleType;      // {{bundle_type}}
};

// Reemplaza cada marcador en su forma literal ("{{target}}") y en la codificada por URL
// ("%7B%7Btarget%7D%7D", en mayúsculas o minúsculas), que es como queda tras analizar la dirección.
std::string reemplazarMarcadores(std::string plantilla, const Marcadores& marcadores);

struct Manifiesto {
  std::string version;  // el texto tal como vino
  Version versionLeida;
  std::string notas;  // vacío cuando el manifiesto no trae `notes`
  std::optional<std::string> fecha;
  std::string url;
  std::string firma;  // base64 del archivo de firma minisign
};

// `plataforma` es "{target}-{arch}"; si falta en `platforms` se prueba "{plataforma}-{tipoPaquete}".
Resultado<Manifiesto> leerManifiesto(std::string_view cuerpo, const std::string& plataforma,
                                     const std::string& tipoPaquete);

// Fecha y hora RFC 3339 ("2026-12-20T04:00:00Z", "2026-12-20T04:00:00.5-05:00").
bool esFechaRfc3339(std::string_view texto);

}  // namespace tolvena::escritorio::actualizador
