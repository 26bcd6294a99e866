/*
 * Builds the content policy as a single line of text. Each directive is put together from its name
 * and sources, and the results are joined with "; ". The service contributes only its origin, cut
 * out of its full address.
 */
#include "politica.hpp"

#include <string_view>
#include <vector>

namespace tolvena::escritorio {

std::string origenDe(const std::string& direccion) {
  const auto separador = direccion.find("://");
  if (separador == std::string::npos || separador == 0) return {};
  const auto finAnfitrion = direccion.find_first_of("/?#", separador + 3);
  std::string origen = direccion.substr(0, finAnfitrion);
  if (origen.size() == separador + 3) return {};
  return origen;
}

namespace {

std::string directiva(std::string_view nombre, const std::vector<std::string>& fuentes) {
  std::string texto(nombre);
  for (const auto& fuente : fuentes) {
    // origenDe returns an empty text for an address that is not absolute; skipping it avoids a
    // stray space.
    if (fuente.empty()) continue;
    texto += ' ';
    texto += fuente;
  }
  return texto;
}

}  // namespace

std::string politicaContenido(const OrigenesPermitidos& o) {
  const std::vector<std::string> directivas = {
      directiva("default-src", {"'self'"}),
      directiva("script-src", {"'self'", "'wasm-unsafe-eval'", o.google + "/gsi/client", o.analiticaRecursos}),
      directiva("style-src", {"'self'", "'unsafe-inline'", o.google + "/gsi/style"}),
      directiva("img-src", {"'self'", "data:", "blob:"}),
      directiva("font-src", {"'self'", "data:"}),
      directiva("connect-src", {"'self'", "ipc:", "http://ipc.localhost", origenDe(o.servicio), o.google + "/gsi/",
                                o.analiticaIngesta, o.analiticaRecursos}),
      directiva("frame-src", {"about:", "blob:", o.google + "/gsi/"}),
      directiva("object-src", {"'none'"}),
      directiva("base-uri", {"'none'"}),
      directiva("form-action", {"'self'"}),
  };
  std::string politica;
  for (const auto& d : directivas) {
    if (!politica.empty()) politica += "; ";
    politica += d;
  }
  return politica;
}

}  // namespace tolvena::escritorio
