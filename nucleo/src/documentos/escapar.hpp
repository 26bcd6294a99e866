#pragma once
// Escape de texto para HTML y SVG: "&" primero, luego "<", ">" y la comilla doble.

#include <string>
#include <string_view>

namespace tolvena::documentos {

inline std::string escaparHtml(std::string_view t) {
  std::string r;
  r.reserve(t.size());
  for (char c : t) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

}  // namespace tolvena::documentos
