#pragma once
// Tabla de los archivos de la interfaz incorporados en el ejecutable: comprimidos con zlib,
// indexados por su ruta ("/index.html", "/assets/…") y servidos desde memoria.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "resultado.hpp"

namespace tolvena::escritorio {

struct ArchivoIncorporado {
  std::string_view ruta;           // "/index.html"
  std::span<const uint8_t> datos;  // flujo zlib
  std::size_t tamanoOriginal = 0;  // bytes sin comprimir
};

struct Respuesta {
  std::string ruta;  // la ruta de la tabla que respondió
  std::string tipo;  // tipo MIME con su juego de caracteres cuando es texto
  std::vector<uint8_t> cuerpo;
};

class ArchivosIncorporados {
 public:
  explicit ArchivosIncorporados(std::vector<ArchivoIncorporado> archivos);

  // Los archivos con los que se construyó este ejecutable.
  static ArchivosIncorporados deEsteEjecutable();

  // Falla si la tabla no tiene la página de entrada o alguno de sus archivos no se descomprime.
  Estado validar(const std::string& paginaEntrada) const;

  // Resuelve una ruta pedida: "/" es "/index.html"; una ruta que no está se prueba con ".html"
  // agregado y si tampoco está responde la página de entrada, para que las rutas propias de la
  // interfaz sobrevivan a una recarga. La consulta y el fragmento no cuentan.
  std::string resolver(std::string_view rutaPedida) const;

  Resultado<Respuesta> responder(std::string_view rutaPedida) const;

  std::size_t cantidad() const { return archivos_.size(); }

 private:
  const ArchivoIncorporado* buscar(std::string_view ruta) const;
  std::vector<ArchivoIncorporado> archivos_;  // ordenados por ruta
};

// Tipo MIME por extensión; los de texto llevan "; charset=utf-8".
std::string tipoMime(std::string_view ruta);

}  // namespace tolvena::escritorio
