#pragma once
// Identificadores hechos en el dispositivo.

#include <array>
#include <cstdint>
#include <string>

namespace tolvena::registros {

using BytesAleatorios = std::array<std::uint8_t, 16>;

// UUID versión 7: los 16 bytes aleatorios con los bytes 0–5 reemplazados por `ahoraMs` (48 bits,
// big-endian), la mitad alta del byte 6 en 7 y los dos bits altos del byte 8 en 10. Minúsculas,
// grupos 8-4-4-4-12. Ordenan por tiempo de creación.
std::string nuevoId(std::uint64_t ahoraMs, const BytesAleatorios& aleatorios);

// UUID versión 4 (devoluciones y pagos a proveedores hechos en el dispositivo).
std::string nuevoIdAleatorio(const BytesAleatorios& aleatorios);

}  // namespace tolvena::registros
