/*
 * Builds the text blocks of an SSE stream and parses the event id a client sends back.
 */
#include "sync/sse.hpp"

namespace tolvena::servicio::sse {

std::string bloqueEvento(std::int64_t id, std::string_view nombre, std::string_view datos) {
  std::string r = "id: " + std::to_string(id) + "\nevent: ";
  r.append(nombre);
  r += "\ndata: ";
  for (std::size_t i = 0; i < datos.size(); ++i) {
    const char c = datos[i];
    if (c == '\r' || c == '\n') {
      // CRLF counts as one break, so "a\r\nb" gives two data lines, not three.
      if (c == '\r' && i + 1 < datos.size() && datos[i + 1] == '\n') ++i;
      r += "\ndata: ";
    } else {
      r += c;
    }
  }
  r += "\n\n";
  return r;
}

std::string bloqueComentario(std::string_view texto) {
  std::string r = ": ";
  // A line break would end the comment line early, so it becomes a space.
  for (char c : texto) r += (c == '\r' || c == '\n') ? ' ' : c;
  r += "\n\n";
  return r;
}

std::optional<std::int64_t> leerUltimoId(std::string_view cabecera) {
  while (!cabecera.empty() && (cabecera.front() == ' ' || cabecera.front() == '\t')) cabecera.remove_prefix(1);
  while (!cabecera.empty() && (cabecera.back() == ' ' || cabecera.back() == '\t')) cabecera.remove_suffix(1);
  // Eighteen digits stay below the int64 maximum, so the loop cannot overflow; longer input is
  // rejected even when it has leading zeros.
  if (cabecera.empty() || cabecera.size() > 18) return std::nullopt;
  std::int64_t v = 0;
  for (char c : cabecera) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace tolvena::servicio::sse
