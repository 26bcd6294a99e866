// La tabla de archivos incorporados: resolución de rutas, descompresión y tipos.

#include <gtest/gtest.h>
#include <zlib.h>

#include "archivos.hpp"
#include "politica.hpp"

namespace tolvena::escritorio {
namespace {

// Keeps the plain and the compressed bytes together, so a test can build a table from one and
// compare answers with the other.
struct Fuente {
  std::string ruta, contenido, comprimido;
};

// Compresses with zlib at level 9, the value of the Z_BEST_COMPRESSION used by empaquetar_web, and
// trims the buffer to the length compress2 reports.
Fuente fuente(std::string ruta, std::string contenido) {
  uLongf largo = compressBound(static_cast<uLong>(contenido.size()));
  std::string c(largo, '\0');
  compress2(reinterpret_cast<Bytef*>(c.data()), &largo, reinterpret_cast<const Bytef*>(contenido.data()),
            static_cast<uLong>(contenido.size()), 9);
  c.resize(largo);
  return {std::move(ruta), std::move(contenido), std::move(c)};
}

ArchivosIncorporados tabla(const std::vector<Fuente>& fuentes) {
  std::vector<ArchivoIncorporado> a;
  for (const auto& f : fuentes) {
    // Each entry views the compressed bytes held by f and carries the uncompressed size beside
    // them.
    a.push_back(
        {f.ruta, {reinterpret_cast<const uint8_t*>(f.comprimido.data()), f.comprimido.size()}, f.contenido.size()});
  }
  return ArchivosIncorporados(std::move(a));
}

class Archivos : public ::testing::Test {
 protected:
  // Declared before archivos because members are initialised in order and the table is built from
  // this list. The wasm content needs its explicit length of 8: it begins with a zero byte, which
  // would otherwise end the string at once.
  std::vector<Fuente> fuentes = {
      fuente("/index.html", "<!doctype html><div id=raiz></div>"), fuente("/assets/app-1a2b.js", "console.log('hola')"),
      fuente("/assets/nucleo.wasm", std::string("\0asm\1\0\0\0", 8)), fuente("/terminos.html", "<p>términos</p>")};
  ArchivosIncorporados archivos = tabla(fuentes);
};

// The query and fragment are dropped before the lookup. An exact path wins, then the path with
// .html added, as /terminos shows. Anything else falls back to /index.html, even a missing file
// under /assets, so the interface can handle its own routes.
TEST_F(Archivos, ResuelveRutasDeLaInterfazALaEntrada) {
  struct Caso {
    const char* pedida;
    const char* servida;
  } casos[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/productos/etiquetas", "/index.html"},
      {"/vender?modo=rapido", "/index.html"},
      {"/assets/app-1a2b.js", "/assets/app-1a2b.js"},
      {"/assets/app-1a2b.js?v=2#x", "/assets/app-1a2b.js"},
      {"/terminos", "/terminos.html"},
      {"/assets/no-existe.js", "/index.html"},
  };
  for (const auto& c : casos) EXPECT_EQ(archivos.resolver(c.pedida), c.servida) << c.pedida;
}

TEST_F(Archivos, RespondeElContenidoDescomprimidoConSuTipo) {
  auto r = archivos.responder("/productos/etiquetas");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(std::string(r->cuerpo.begin(), r->cuerpo.end()), fuentes[0].contenido);
  // The type follows the file served, not the path requested, which has no extension here.
  EXPECT_EQ(r->tipo, "text/html; charset=utf-8");
  r = archivos.responder("/assets/nucleo.wasm");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(std::string(r->cuerpo.begin(), r->cuerpo.end()), fuentes[2].contenido);
  EXPECT_EQ(r->tipo, "application/wasm");
  // The entry name is given without the leading slash that the table's paths carry.
  EXPECT_TRUE(archivos.validar("index.html").ok());
}

TEST_F(Archivos, DatoDanadoOEntradaAusenteFallanAlValidar) {
  auto danadas = fuentes;
  // Alters a copy, so fuentes stays intact. The damage is in the script while index.html is good,
  // which shows that validar() checks other files besides the entry.
  danadas[1].comprimido[danadas[1].comprimido.size() / 2] ^= 0x5a;
  auto r = tabla(danadas).validar("index.html");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "el archivo incorporado /assets/app-1a2b.js está dañado");

  auto sinEntrada = tabla({fuentes[1]});
  ASSERT_FALSE(sinEntrada.validar("index.html").ok());
  EXPECT_EQ(sinEntrada.validar("index.html").error(), "la interfaz incorporada no tiene /index.html");
  EXPECT_FALSE(sinEntrada.responder("/").ok());
}

TEST(TipoMime, PorExtension) {
  EXPECT_EQ(tipoMime("/assets/a.css"), "text/css; charset=utf-8");
  EXPECT_EQ(tipoMime("/assets/a.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(tipoMime("/icono.svg"), "image/svg+xml");
  EXPECT_EQ(tipoMime("/fuente.woff2"), "font/woff2");
  // An extension with no type of its own gets the generic binary type.
  EXPECT_EQ(tipoMime("/datos.bin"), "application/octet-stream");
}

TEST(Politica, DirectivasEnOrdenConLosOrigenes) {
  OrigenesPermitidos o{"https://api.tolvena.co:8443/api", "https://accounts.google.com", "https://i.analitica.co",
                       "https://r.analitica.co"};
  // The whole text is compared, so the order of directives, the spacing and the separators all
  // count.
  EXPECT_EQ(politicaContenido(o),
            "default-src 'self'; "
            "script-src 'self' 'wasm-unsafe-eval' https://accounts.google.com/gsi/client https://r.analitica.co; "
            "style-src 'self' 'unsafe-inline' https://accounts.google.com/gsi/style; "
            "img-src 'self' data: blob:; "
            "font-src 'self' data:; "
            "connect-src 'self' ipc: http://ipc.localhost https://api.tolvena.co:8443 https://accounts.google.com/gsi/ "
            "https://i.analitica.co https://r.analitica.co; "
            "frame-src about: blob: https://accounts.google.com/gsi/; "
            "object-src 'none'; base-uri 'none'; form-action 'self'");
}

TEST(Politica, OrigenDeUnaDireccion) {
  EXPECT_EQ(origenDe("http://localhost:8080/api"), "http://localhost:8080");
  EXPECT_EQ(origenDe("https://api.tolvena.co"), "https://api.tolvena.co");
  EXPECT_EQ(origenDe("https://api.tolvena.co?x=1"), "https://api.tolvena.co");
  EXPECT_EQ(origenDe("/api"), "");
  EXPECT_EQ(origenDe("http://"), "");
}

}  // namespace
}  // namespace tolvena::escritorio
