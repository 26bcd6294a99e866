/*
 * Converts between doubles and text following JavaScript's number rules. Writing finds the
 * shortest digits that read back to the same value and then places the decimal point by magnitude.
 * Reading checks the whole text against the grammar before strtod sees it, because strtod alone
 * would accept a valid prefix or words such as "inf".
 */
#include "numero_js.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tolvena::registros {

std::string textoNumeroJs(double n) {
  if (!std::isfinite(n)) return "null";
  // Covers negative zero too, which JavaScript writes without a sign.
  if (n == 0) return "0";
  std::string signo = n < 0 ? "-" : "";
  // La menor precisión que vuelve al mismo número (lo que hace JavaScript).
  char buf[64];
  // Tries one significant digit first and adds one per pass. Seventeen digits are enough to
  // recover a double, so the loop finds a match before it runs out.
  for (int precision = 0; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, std::fabs(n));
    if (std::strtod(buf, nullptr) == std::fabs(n)) break;
  }
  const std::string_view s(buf);  // d.ddde±XX
  const auto e = s.find('e');
  std::string cifras;
  for (char c : s.substr(0, e))
    if (c != '.') cifras += c;
  const int exponente = std::atoi(std::string(s.substr(e + 1)).c_str());
  const int k = static_cast<int>(cifras.size());
  // For 3.5 the buffer is "3.5e+00": cifras is "35" and pos is 1, so the point goes after the
  // first digit.
  const int pos = exponente + 1;  // posición del punto decimal
  std::string t;
  if (k <= pos && pos <= 21) {
    // 1500 gives cifras "15" and pos 4, so two zeros are appended.
    t = cifras + std::string(static_cast<std::size_t>(pos - k), '0');
  } else if (0 < pos && pos <= 21) {
    t = cifras.substr(0, static_cast<std::size_t>(pos)) + "." + cifras.substr(static_cast<std::size_t>(pos));
  } else if (-6 < pos && pos <= 0) {
    // 0.001 gives cifras "1" and pos -2, hence "0." plus "00" plus "1".
    t = "0." + std::string(static_cast<std::size_t>(-pos), '0') + cifras;
  } else {
    t = cifras.substr(0, 1);
    if (k > 1) t += "." + cifras.substr(1);
    t += "e";
    t += exponente >= 0 ? "+" : "-";
    // The exponent is rewritten from the integer to drop printf's padding: "1e-07" becomes "1e-7".
    t += std::to_string(std::abs(exponente));
  }
  return signo + t;
}

std::optional<double> numeroDeTextoJs(std::string_view t) {
  if (t.empty()) return std::nullopt;
  // A bare "0x" is too short for this branch and fails in the decimal one. A signed prefix such as
  // "-0x10" fails there as well.
  if (t.size() > 2 && t[0] == '0' &&
      (t[1] == 'x' || t[1] == 'X' || t[1] == 'o' || t[1] == 'O' || t[1] == 'b' || t[1] == 'B')) {
    const int base = (t[1] == 'x' || t[1] == 'X') ? 16 : (t[1] == 'o' || t[1] == 'O') ? 8 : 2;
    double v = 0;
    for (char c : t.substr(2)) {
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0 || d >= base) return std::nullopt;
      // Accumulating in a double lets long inputs lose precision as they would in a double anyway,
      // and overflow ends as infinity, rejected below.
      v = v * base + d;
    }
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
  }
  // [+-]? (dígitos [. dígitos?] | . dígitos) ([eE] [+-]? dígitos)?
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') ++i;
  std::size_t enteros = 0, decimales = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++enteros;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++decimales;
  }
  // "5." and ".5" pass, but a lone "." or sign has no digits.
  if (enteros + decimales == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exp;
    if (exp == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  // strtod needs a terminated string, which a view does not guarantee.
  const std::string copia(t[0] == '+' ? t.substr(1) : t);
  const double v = std::strtod(copia.c_str(), nullptr);
  return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

}  // namespace tolvena::registros
