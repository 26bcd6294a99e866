/*
 * Supplies the style variables used by printed documents and writes them as CSS declarations.
 * fichasDocumento gives the names a document needs, fichasPorDefecto pairs requested names with
 * their default values, and bloqueFichas turns the pairs into text to place inside a CSS rule.
 */
#include <algorithm>

#include "tolvena/documentos/render.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::documentos {

const std::vector<std::string_view>& fichasDocumento() {
  static const std::vector<std::string_view> nombres{
      "--fuente-mono",         "--fuente-texto",  "--texto-xs",     "--texto-sm",  "--texto-lg",  "--peso-normal",
      "--peso-fuerte",         "--peso-negro",    "--espacio-1",    "--espacio-2", "--espacio-4", "--espacio-px",
      "--interlineado-normal", "--paleta-blanco", "--paleta-tinta", "--papel-58",  "--papel-80",  "--papel-a4",
      "--papel-margen",        "--papel-borde",   "--papel-codigo"};
  return nombres;
}

// The result follows the order of nombres, and a name without a default is left out without an
// error. The table also holds values that fichasDocumento does not request, such as "--espacio-3",
// for callers with another list.
Fichas fichasPorDefecto(const std::vector<std::string_view>& nombres) {
  // Los mismos valores de web/src/estilos/tokens.css.
  static const Fichas todas{
      {"--fuente-texto", "\"Inter\", \"Segoe UI\", system-ui, -apple-system, \"Helvetica Neue\", Arial, sans-serif"},
      {"--fuente-mono", "\"Courier New\", ui-monospace, \"DejaVu Sans Mono\", monospace"},
      {"--texto-xs", "0.75rem"},
      {"--texto-sm", "0.875rem"},
      {"--texto-lg", "1.125rem"},
      {"--peso-normal", "400"},
      {"--peso-medio", "500"},
      {"--peso-fuerte", "600"},
      {"--peso-negro", "800"},
      {"--interlineado-normal", "1.45"},
      {"--espacio-px", "1px"},
      {"--espacio-1", "0.25rem"},
      {"--espacio-2", "0.5rem"},
      {"--espacio-3", "0.75rem"},
      {"--espacio-4", "1rem"},
      {"--paleta-blanco", "#ffffff"},
      {"--paleta-tinta", "#111827"},
      {"--papel-58", "58mm"},
      {"--papel-80", "80mm"},
      {"--papel-a4", "210mm"},
      {"--papel-margen", "2mm"},
      {"--papel-borde", "0.2mm"},
      {"--papel-codigo", "25mm"},
  };
  Fichas r;
  for (auto n : nombres) {
    auto it = std::find_if(todas.begin(), todas.end(), [&](const auto& f) { return f.first == n; });
    if (it != todas.end()) r.push_back(*it);
  }
  return r;
}

std::string bloqueFichas(const Fichas& fichas) {
  std::string r;
  for (const auto& [nombre, valor] : fichas) {
    // Without these characters a value cannot end its declaration, close the rule or open a tag
    // inside the style element: "1px;}" becomes "1px". Quotes and commas stay because font lists
    // need them.
    std::string limpio;
    for (char c : texto::recortar(valor))
      if (c != '<' && c != '>' && c != '{' && c != '}' && c != ';') limpio += c;
    // Names keep lowercase letters, digits and hyphens; anything else is removed, not replaced.
    std::string nombreLimpio;
    for (char c : nombre)
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') nombreLimpio += c;
    // A pair left without name or value is dropped whole, since half a declaration could spoil the
    // one after it.
    if (limpio.empty() || nombreLimpio.empty()) continue;
    r += nombreLimpio + ":" + limpio + ";";
  }
  return r;
}

}  // namespace tolvena::documentos
