// Zonas horarias de la base del sistema (/usr/share/zoneinfo). Solo en nativo; en el navegador la
// fachada entrega una comprobación con Intl.
#include <fstream>
#include <string>

#include "tolvena/registros/reglas.hpp"

namespace tolvena::registros {

bool zonaDelSistema(std::string_view zona) {
  // El nombre llega de afuera y se vuelve una ruta: solo letras, dígitos, "_", "-", "+" y "/",
  // sin "/" inicial ni segmentos "." o "..".
  if (zona.empty() || zona.size() > 64 || zona.front() == '/' || zona.back() == '/') return false;
  std::size_t inicio = 0;
  for (std::size_t i = 0; i <= zona.size(); ++i) {
    if (i == zona.size() || zona[i] == '/') {
      const auto segmento = zona.substr(inicio, i - inicio);
      if (segmento.empty() || segmento == "." || segmento == "..") return false;
      inicio = i + 1;
      continue;
    }
    const char c = zona[i];
    const bool permitido =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+';
    if (!permitido) return false;
  }
  std::ifstream archivo("/usr/share/zoneinfo/" + std::string(zona), std::ios::binary);
  char firma[4] = {};
  return archivo.read(firma, 4) && std::string_view(firma, 4) == "TZif";
}

Contexto contextoNativo() { return Contexto{&zonaDelSistema}; }

}  // namespace tolvena::registros
