/*
 * Serves the embedded interface files from a sorted table. responder turns the requested path into
 * a table path with resolver, finds the entry by binary search, inflates it and adds its MIME
 * type. validar runs the same inflation over the whole table, so damage can be found before
 * anything is served.
 */
#include "archivos.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tolvena::escritorio {

ArchivosIncorporados::ArchivosIncorporados(std::vector<ArchivoIncorporado> archivos) : archivos_(std::move(archivos)) {
  // buscar does a binary search, so the table must stay sorted by ruta with this same ordering.
  std::sort(archivos_.begin(), archivos_.end(), [](const auto& a, const auto& b) { return a.ruta < b.ruta; });
}

const ArchivoIncorporado* ArchivosIncorporados::buscar(std::string_view ruta) const {
  auto it = std::lower_bound(archivos_.begin(), archivos_.end(), ruta,
                             [](const ArchivoIncorporado& a, std::string_view r) { return a.ruta < r; });
  if (it == archivos_.end() || it->ruta != ruta) return nullptr;
  return &*it;
}

std::string ArchivosIncorporados::resolver(std::string_view pedida) const {
  // When there is no "?" or "#", find_first_of returns npos and substr keeps the whole text.
  pedida = pedida.substr(0, pedida.find_first_of("?#"));
  std::string ruta(pedida);
  if (ruta.empty() || ruta.front() != '/') ruta.insert(ruta.begin(), '/');
  if (ruta == "/") return "/index.html";
  if (buscar(ruta)) return ruta;
  // For example, "/ventas?x=1" is cut to "/ventas" and, if that is not in the table, becomes
  // "/ventas.html" when that entry exists.
  if (buscar(ruta + ".html")) return ruta + ".html";
  return "/index.html";
}

namespace {

Resultado<std::vector<uint8_t>> descomprimir(const ArchivoIncorporado& a) {
  std::vector<uint8_t> salida(a.tamanoOriginal);
  uLongf largo = static_cast<uLongf>(salida.size());
  // largo goes in as the buffer's capacity and comes back as the number of bytes written.
  const int r = uncompress(salida.data(), &largo, a.datos.data(), static_cast<uLong>(a.datos.size()));
  // The length is compared too, because a valid stream shorter than tamanoOriginal returns Z_OK
  // and would leave trailing zeros in the result. A longer one does not fit and fails by itself.
  if (r != Z_OK || largo != salida.size()) {
    return falla("el archivo incorporado " + std::string(a.ruta) + " está dañado");
  }
  return salida;
}

}  // namespace

Resultado<Respuesta> ArchivosIncorporados::responder(std::string_view pedida) const {
  Respuesta r;
  r.ruta = resolver(pedida);
  // The lookup can still fail, since resolver falls back to "/index.html" without checking that
  // the table has it.
  const ArchivoIncorporado* archivo = buscar(r.ruta);
  if (!archivo) return falla("la interfaz incorporada no tiene " + r.ruta);
  auto cuerpo = descomprimir(*archivo);
  if (!cuerpo) return falla(cuerpo.error());
  r.tipo = tipoMime(r.ruta);
  r.cuerpo = std::move(cuerpo).valor();
  return r;
}

Estado ArchivosIncorporados::validar(const std::string& paginaEntrada) const {
  // paginaEntrada comes without a leading slash, while table paths have one: "index.html" is
  // looked up as "/index.html".
  if (!buscar("/" + paginaEntrada)) return falla("la interfaz incorporada no tiene /" + paginaEntrada);
  for (const auto& a : archivos_) {
    auto cuerpo = descomprimir(a);
    if (!cuerpo) return falla(cuerpo.error());
  }
  return exito();
}

std::string tipoMime(std::string_view ruta) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> tipos = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".webmanifest", "application/manifest+json; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
  }};
  for (const auto& [extension, tipo] : tipos) {
    // The dot is part of the comparison, so "x.mjs" does not match ".js". Case matters as well:
    // "x.PNG" ends up as application/octet-stream.
    if (ruta.size() >= extension.size() && ruta.substr(ruta.size() - extension.size()) == extension) {
      return std::string(tipo);
    }
  }
  return "application/octet-stream";
}

}  // namespace tolvena::escritorio
