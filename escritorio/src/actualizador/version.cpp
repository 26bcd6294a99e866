/*
 * Parses version text and orders the results. leerVersion trims from the right, taking first what
 * follows "+", then what follows "-", so that only the three dotted numbers remain.
 * compararVersiones works on parsed values and relies on the checks leerVersion has already made
 * on numeric identifiers.
 */
#include "version.hpp"

#include <cctype>

namespace tolvena::escritorio::actualizador {

namespace {

bool soloDigitos(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Número sin ceros a la izquierda (salvo "0") que cabe en 64 bits.
std::optional<uint64_t> numero(std::string_view s) {
  // The 19-digit cap keeps the loop below from overflowing: 9999999999999999999 is still under the
  // 64-bit maximum of 18446744073709551615.
  if (!soloDigitos(s) || (s.size() > 1 && s[0] == '0') || s.size() > 19) return std::nullopt;
  uint64_t n = 0;
  for (char c : s) n = n * 10 + static_cast<uint64_t>(c - '0');
  return n;
}

bool identificadorValido(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  }
  return true;
}

// Empty pieces are kept: "1..2" gives "1", "" and "2", and empty text gives one empty piece, which
// callers then reject. The pieces are views into s and must not outlive its text.
std::vector<std::string_view> partir(std::string_view s, char separador) {
  std::vector<std::string_view> partes;
  std::size_t inicio = 0;
  while (true) {
    const auto fin = s.find(separador, inicio);
    partes.push_back(s.substr(inicio, fin == std::string_view::npos ? fin : fin - inicio));
    if (fin == std::string_view::npos) break;
    inicio = fin + 1;
  }
  return partes;
}

}  // namespace

std::optional<Version> leerVersion(std::string_view texto) {
  Version v;
  // The "+" must be cut first because a build part may contain hyphens: in "1.0.0+a-b" the hyphen
  // does not start a prerelease.
  if (const auto mas = texto.find('+'); mas != std::string_view::npos) {
    const auto construccion = texto.substr(mas + 1);
    for (auto parte : partir(construccion, '.')) {
      if (!identificadorValido(parte)) return std::nullopt;
    }
    v.construccion = std::string(construccion);
    texto = texto.substr(0, mas);
  }
  // Only the first hyphen separates; "1.0.0-rc-1.2" yields the identifiers "rc-1" and "2".
  if (const auto guion = texto.find('-'); guion != std::string_view::npos) {
    for (auto parte : partir(texto.substr(guion + 1), '.')) {
      if (!identificadorValido(parte)) return std::nullopt;
      if (soloDigitos(parte) && !numero(parte)) return std::nullopt;  // numérico con cero inicial
      v.previa.emplace_back(parte);
    }
    texto = texto.substr(0, guion);
  }
  const auto nucleo = partir(texto, '.');
  if (nucleo.size() != 3) return std::nullopt;
  const auto mayor = numero(nucleo[0]), menor = numero(nucleo[1]), parche = numero(nucleo[2]);
  if (!mayor || !menor || !parche) return std::nullopt;
  v.mayor = *mayor;
  v.menor = *menor;
  v.parche = *parche;
  return v;
}

int compararVersiones(const Version& a, const Version& b) {
  const auto cmp = [](uint64_t x, uint64_t y) { return x < y ? -1 : (x > y ? 1 : 0); };
  if (int c = cmp(a.mayor, b.mayor)) return c;
  if (int c = cmp(a.menor, b.menor)) return c;
  if (int c = cmp(a.parche, b.parche)) return c;
  // Una versión previa precede a la final.
  if (a.previa.empty() || b.previa.empty()) return a.previa.empty() ? (b.previa.empty() ? 0 : 1) : -1;
  for (std::size_t i = 0; i < a.previa.size() && i < b.previa.size(); ++i) {
    const auto &x = a.previa[i], &y = b.previa[i];
    const bool nx = soloDigitos(x), ny = soloDigitos(y);
    if (nx && ny) {
      // Both dereferences need identifiers that numero accepts, which leerVersion guarantees by
      // refusing ones like "01".
      if (int c = cmp(*numero(x), *numero(y))) return c;
    } else if (nx != ny) {
      return nx ? -1 : 1;  // los numéricos preceden a los alfanuméricos
    } else if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  // With all shared identifiers equal, the longer list wins: "rc" comes before "rc.1".
  return cmp(a.previa.size(), b.previa.size());
}

}  // namespace tolvena::escritorio::actualizador
