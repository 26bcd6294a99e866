/*
 * Checks decimal text with rules that return a message on failure and nullopt on success. The
 * rules build on one another, from format to sign to upper limit, so the first one broken decides
 * the message.
 */
#include "tolvena/dinero/validacion.hpp"

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::dinero {

bool esDecimal(std::string_view texto) {
  // ^-?\d{1,14}(\.\d{1,4})?$
  std::size_t i = 0;
  if (i < texto.size() && texto[i] == '-') ++i;
  const auto esDigito = [&](std::size_t k) { return k < texto.size() && texto[k] >= '0' && texto[k] <= '9'; };
  std::size_t enteros = 0;
  while (esDigito(i)) ++i, ++enteros;
  if (enteros < 1 || enteros > 14) return false;
  if (i == texto.size()) return true;
  if (texto[i] != '.') return false;
  ++i;
  std::size_t decimales = 0;
  while (esDigito(i)) ++i, ++decimales;
  // Reaching the end rules out trailing characters, and "5." fails for lack of decimals.
  return i == texto.size() && decimales >= 1 && decimales <= 4;
}

std::optional<std::string> reglaDecimal(std::string_view texto) {
  if (!esDecimal(texto)) return std::string(kMensajeDecimal);
  return std::nullopt;
}

std::optional<std::string> reglaDecimalNoNegativo(std::string_view texto) {
  if (auto m = reglaDecimal(texto)) return m;
  // The format rule has already excluded empty text, so front() is valid. "-0" is rejected too.
  if (texto.front() == '-') return std::string(kMensajeNoNegativo);
  return std::nullopt;
}

std::optional<std::string> reglaPorcentajeDecimal(std::string_view texto) {
  if (auto m = reglaDecimalNoNegativo(texto)) return m;
  // Cannot throw: what esDecimal accepts, leerDecimal can read.
  if (leerDecimal(texto) > 100 * kEscala) return std::string(kMensajePorcentaje);
  return std::nullopt;
}

}  // namespace tolvena::dinero
