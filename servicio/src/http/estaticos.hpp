#pragma once
// Archivos de la interfaz construida (web/dist). Un camino que no es un archivo responde con
// index.html para que el enrutamiento de la interfaz funcione al recargar cualquier página; solo
// los recursos con huella (/assets/…) que faltan responden 404, para que un recurso viejo falle
// claro en vez de llegar como HTML.

#include <filesystem>
#include <optional>
#include <string>

#include "http/mensaje.hpp"

namespace tolvena::servicio {

class Estaticos {
 public:
  // `raiz` vacía: no hay interfaz (solo API); toda petición de interfaz responde 404.
  explicit Estaticos(std::filesystem::path raiz);

  // `camino` ya decodificado. `condicion` es el valor de If-None-Match, si vino. Con `aceptaGzip`,
  // un archivo que tiene al lado su versión precomprimida (archivo.gz, hecha al construir la
  // interfaz) se envía esa con Content-Encoding: gzip.
  Respuesta servir(const std::string& camino, const std::string& condicion, bool aceptaGzip = false) const;

  static std::string tipoMime(const std::filesystem::path& archivo);

 private:
  std::optional<std::filesystem::path> resolver(const std::string& camino) const;
  Respuesta archivo(const std::filesystem::path& ruta, const std::string& camino, const std::string& cache,
                    const std::string& condicion, bool aceptaGzip) const;

  std::filesystem::path raiz_;
};

}  // namespace tolvena::servicio
