#pragma once
// Números como los escribe JavaScript (String(n), JSON.stringify).

#include <optional>
#include <string>
#include <string_view>

namespace tolvena::registros {

// "3", "3.5", "1e+21", "1e-7"; NaN e infinitos como "null" (lo que hace JSON.stringify).
std::string textoNumeroJs(double n);
// Number(texto) de JavaScript para un texto ya recortado y no vacío: decimal con exponente
// opcional, o entero 0x/0o/0b. nullopt si no es un número finito.
std::optional<double> numeroDeTextoJs(std::string_view texto);

}  // namespace tolvena::registros
