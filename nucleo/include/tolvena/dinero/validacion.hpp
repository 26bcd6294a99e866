#pragma once
// Reglas de validación de textos decimales, con los mensajes exactos que ve el usuario.

#include <optional>
#include <string>
#include <string_view>

namespace tolvena::dinero {

inline constexpr std::string_view kMensajeDecimal = "Debe ser un decimal de hasta 14 enteros y 4 decimales";
inline constexpr std::string_view kMensajeNoNegativo = "No puede ser negativo";
inline constexpr std::string_view kMensajePorcentaje = "Debe estar entre 0 y 100";

// Cada regla devuelve el mensaje de la regla que falla, o nullopt si el texto la cumple.
std::optional<std::string> reglaDecimal(std::string_view texto);
std::optional<std::string> reglaDecimalNoNegativo(std::string_view texto);
std::optional<std::string> reglaPorcentajeDecimal(std::string_view texto);

bool esDecimal(std::string_view texto);

}  // namespace tolvena::dinero
