/*
 * Answers whether a key is on an embedded word list, ignoring ASCII case. The list text is parsed
 * into a set on the first query, and its lines and the queried key go through the same
 * lowercasing, so they compare equal.
 */
#include "auth/claves_comunes.hpp"

#include <set>
#include <string>
#include <string_view>

namespace tolvena::servicio {
namespace {

// El contenido de claves_comunes.txt, incrustado al compilar (CMakeLists.txt genera el literal).
constexpr std::string_view kLista =
#include "claves_comunes.inc"
    ;

std::string minusculas(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

const std::set<std::string>& lista() {
  // Initialization of a local static runs once even if several threads make the first call
  // together.
  static const std::set<std::string> claves = [] {
    std::set<std::string> r;
    std::string_view resto = kLista;
    while (!resto.empty()) {
      const auto fin = resto.find('\n');
      std::string_view linea = resto.substr(0, fin);
      // A last line without a newline leaves nothing pending, which ends the loop.
      resto = fin == std::string_view::npos ? std::string_view() : resto.substr(fin + 1);
      while (!linea.empty() && (linea.back() == '\r' || linea.back() == ' ')) linea.remove_suffix(1);
      if (!linea.empty() && linea.front() != '#') r.insert(minusculas(linea));
    }
    return r;
  }();
  return claves;
}

}  // namespace

bool esClaveComun(std::string_view clave) { return lista().count(minusculas(clave)) > 0; }

}  // namespace tolvena::servicio
