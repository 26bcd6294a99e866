#pragma once
// El paquete descargado: un instalador suelto o un ZIP que lo contiene.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "../resultado.hpp"

namespace tolvena::escritorio::actualizador {

struct Instalador {
  std::string nombre;  // nombre de archivo, sin carpetas
  std::string datos;
};

// Un ZIP debe tener un solo archivo (el instalador); cualquier otro contenido es el instalador
// mismo, con `nombrePorOmision`.
Resultado<Instalador> extraerInstalador(std::span<const uint8_t> paquete, const std::string& nombrePorOmision);

// Escribe el instalador, ejecutable solo por su dueño, en una carpeta temporal nueva y devuelve su
// ruta.
Resultado<std::filesystem::path> escribirInstalador(const Instalador& instalador);

}  // namespace tolvena::escritorio::actualizador
