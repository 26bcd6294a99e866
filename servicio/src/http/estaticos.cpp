/*
 * Serves the built interface from one root folder. A request path is first resolved to a real file
 * inside that root, falling back to the index page when allowed; then the plain or precompressed
 * variant is chosen, the caching headers are set, and either a 304 or the content is returned.
 * Nothing is kept in memory between requests, so changed files show up at once.
 */
#include "http/estaticos.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "http/errores.hpp"

namespace tolvena::servicio {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCacheInmutable = "public, max-age=31536000, immutable";
constexpr const char* kCacheRevalidar = "no-cache";

bool leerArchivo(const fs::path& ruta, std::string& contenido) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  contenido = std::move(s).str();
  return true;
}

}  // namespace

Estaticos::Estaticos(fs::path raiz) {
  std::error_code ec;
  // If the path cannot be resolved the result is empty, which resolver treats as having no
  // interface.
  if (!raiz.empty()) raiz_ = fs::weakly_canonical(raiz, ec);
}

std::string Estaticos::tipoMime(const fs::path& archivo) {
  static const std::map<std::string, std::string> tipos = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".wasm", "application/wasm"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},
      {".pdf", "application/pdf"},
  };
  // Only the last extension counts: "app.js.map" is looked up as ".map".
  auto it = tipos.find(archivo.extension().string());
  return it == tipos.end() ? "application/octet-stream" : it->second;
}

std::optional<fs::path> Estaticos::resolver(const std::string& camino) const {
  if (raiz_.empty() || camino.find('\0') != std::string::npos) return std::nullopt;
  // The leading slash must go, because joining an absolute path would replace raiz_. Normalizing
  // turns "a/../b" into "b", so a ".." that remains climbs above the root.
  fs::path relativo = fs::path(camino).relative_path().lexically_normal();
  for (const auto& parte : relativo) {
    if (parte == "..") return std::nullopt;
  }
  fs::path ruta = raiz_ / relativo;
  std::error_code ec;
  // Un enlace simbólico no puede sacar la petición de la carpeta de la interfaz.
  fs::path real = fs::weakly_canonical(ruta, ec);
  if (ec) return std::nullopt;
  // Compares whole path components, not characters: with root /srv/dist, the file /srv/dist-old/x
  // does not count as inside.
  auto [fin, _] = std::mismatch(raiz_.begin(), raiz_.end(), real.begin(), real.end());
  if (fin != raiz_.end()) return std::nullopt;
  if (!fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

Respuesta Estaticos::archivo(const fs::path& ruta, const std::string& camino, const std::string& cache,
                             const std::string& condicion, bool aceptaGzip) const {
  std::error_code ec;
  // La versión precomprimida solo vale si es al menos tan nueva como el original (una construcción
  // a medias no sirve contenido viejo). sw.js va siempre tal cual: el navegador lo vuelve a pedir
  // para saber si hay una versión nueva y no conviene que dependa de otra cosa que ese archivo.
  std::optional<fs::path> gz;
  if (ruta.filename() != "sw.js") {
    gz = resolver(camino + ".gz");
    if (gz && fs::last_write_time(*gz, ec) < fs::last_write_time(ruta, ec)) gz.reset();
  }
  // Must stay a reference: the address comparisons below tell which variant was chosen.
  const fs::path& enviado = gz && aceptaGzip ? *gz : ruta;
  const auto tamano = fs::file_size(enviado, ec);
  const auto cambio = fs::last_write_time(enviado, ec).time_since_epoch().count();
  std::ostringstream etiqueta;
  // The suffix keeps the two variants' tags apart, so a cached plain copy never validates as the
  // gzip one. A size of 4096 is written as 1000, in hexadecimal.
  etiqueta << '"' << std::hex << tamano << '-' << cambio << (&enviado == &ruta ? "" : "-gz") << '"';
  Respuesta r;
  r.con("Cache-Control", cache).con("ETag", etiqueta.str()).con("X-Content-Type-Options", "nosniff");
  // Sent even when the plain file goes out, because a shared cache must know that the answer
  // depends on that header.
  if (gz) r.con("Vary", "Accept-Encoding");
  if (&enviado != &ruta) r.con("Content-Encoding", "gzip");
  // The headers are already set, so the 304 carries the same tag and cache policy without reading
  // the file.
  if (!condicion.empty() && condicion == etiqueta.str()) {
    r.estado = 304;
    r.tipo.clear();
    return r;
  }
  if (!leerArchivo(enviado, r.cuerpo)) return respuestaError(Error::noEncontrado("No encontramos lo que buscas."));
  // Taken from the original name; the ".gz" one would yield application/octet-stream.
  r.tipo = tipoMime(ruta);
  return r;
}

Respuesta Estaticos::servir(const std::string& camino, const std::string& condicion, bool aceptaGzip) const {
  // Both names skip the file lookup and share the index branch at the end.
  if (camino != "/" && camino != "/index.html") {
    if (auto ruta = resolver(camino)) {
      const bool conHuella = camino.rfind("/assets/", 0) == 0;
      return archivo(*ruta, camino, conHuella ? kCacheInmutable : kCacheRevalidar, condicion, aceptaGzip);
    }
    if (camino.rfind("/assets/", 0) == 0) return respuestaError(Error::noEncontrado("No encontramos lo que buscas."));
  }
  if (auto indice = resolver("/index.html"))
    return archivo(*indice, "/index.html", kCacheRevalidar, condicion, aceptaGzip);
  return respuestaError(Error::noEncontrado("No encontramos lo que buscas."));
}

}  // namespace tolvena::servicio
