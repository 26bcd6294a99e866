#pragma once
// Lector del contenedor ZIP de los libros XLSX (directorio central, entradas guardadas o deflate)
// y escritor mínimo de ZIP sin compresión para las plantillas.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/importar/leer.hpp"

namespace tolvena::importar::zip {

inline constexpr std::size_t kMaximoEntrada = 256u << 20;  // 256 MiB descomprimidos por entrada

struct Entrada {
  std::string nombre;
  std::uint16_t metodo = 0;
  std::uint32_t comprimido = 0;
  std::uint32_t tamano = 0;
  std::uint32_t desplazamiento = 0;
};

class Archivo {
 public:
  // Falso si el directorio central no se puede leer.
  bool abrir(std::string_view bytes);
  // Busca sin distinguir mayúsculas y sin "/" inicial.
  const Entrada* buscar(std::string_view nombre) const;
  // Contenido descomprimido, o nada si la entrada está dañada.
  std::optional<std::string> leer(const Entrada& e, const Inflador& inflador) const;
  // Los bytes guardados de la entrada (comprimidos si su método es 8), o nada si su cabecera local
  // no cabe en el archivo.
  std::optional<std::string_view> datos(const Entrada& e) const;
  // Desde dónde empiezan esos bytes en el archivo.
  std::size_t desplazamientoDatos(std::string_view datos) const {
    return static_cast<std::size_t>(datos.data() - bytes_.data());
  }

 private:
  std::string_view bytes_;
  std::vector<Entrada> entradas_;
};

std::uint32_t crc32(std::string_view datos);

// ZIP con las entradas guardadas sin comprimir, en el orden dado.
std::string escribir(const std::vector<std::pair<std::string, std::string>>& entradas);

}  // namespace tolvena::importar::zip
