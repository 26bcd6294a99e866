#pragma once
// Versiones semánticas (MAYOR.MENOR.PARCHE[-previa][+construcción]) y su orden de precedencia.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvena::escritorio::actualizador {

struct Version {
  uint64_t mayor = 0, menor = 0, parche = 0;
  std::vector<std::string> previa;  // identificadores tras "-"; vacío en una versión final
  std::string construccion;         // tras "+"; no cuenta para el orden
};

// nullopt si el texto no es una versión semántica válida.
std::optional<Version> leerVersion(std::string_view texto);

// Negativo, cero o positivo como a es menor, igual o mayor que b en precedencia.
int compararVersiones(const Version& a, const Version& b);

}  // namespace tolvena::escritorio::actualizador
