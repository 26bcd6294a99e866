// Respuestas comprimidas con gzip: el catálogo de la demostración por el servidor real, con y sin
// Accept-Encoding, la lectura de esa cabecera y los archivos de la interfaz precomprimidos.

#include "http/compresion.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "demo.hpp"
#include "sesion.hpp"

namespace tolvena::servicio::prueba {
namespace {

// Descomprime un cuerpo gzip completo; falla si no es gzip válido o trae bytes de más.
std::string descomprimir(const std::string& gz) {
  // Zeroed fields matter here: inflateInit2 reads zalloc, zfree, opaque and the input fields, and
  // null allocators select zlib's own memory functions.
  z_stream z{};
  // 15 asks for the full 32 KiB window, and adding 16 makes zlib accept only the gzip wrapper, so
  // a zlib or raw deflate body ends in a data error.
  if (inflateInit2(&z, 15 + 16) != Z_OK) throw std::runtime_error("inflateInit2");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  std::string salida;
  char bloque[65536];
  int rc = Z_OK;
  // A full output block returns Z_OK and the loop goes round again. Truncated input cannot loop
  // forever: once no progress is possible, inflate returns Z_BUF_ERROR.
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(bloque);
    z.avail_out = sizeof bloque;
    rc = inflate(&z, Z_NO_FLUSH);
    salida.append(bloque, sizeof bloque - z.avail_out);
  }
  // Z_STREAM_END arrives only after zlib has checked the CRC and length in the gzip trailer. The
  // state is released before the throw, so both outcomes free it.
  const bool completo = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!completo) throw std::runtime_error("cuerpo gzip inválido");
  return salida;
}

TEST(Compresion, ElCatalogoBajaIgualConYSinGzip) {
  ServicioDePrueba s([](Configuracion& conf) { conf.demo = true; });
  auto c = s.cliente();
  const auto& cuentas = s.servicio().cuentasDemo();
  // Stops the test here, because cuentas[0] on an empty list would be undefined behaviour.
  ASSERT_FALSE(cuentas.empty());
  auto duena = ingresar(c, cuentas[0].correo, cuentas[0].clave);
  auto sin = duena.cabeceras();
  // Starts as a copy of the same session headers, so the two catalogue requests differ only in
  // Accept-Encoding.
  auto con = sin;
  // gzip is neither first nor the highest weighted, which checks that the whole list is read and
  // that br is passed over.
  con["Accept-Encoding"] = "br, gzip;q=0.8, deflate";

  const auto plano = c.get("/api/sync/catalogo", sin);
  const auto gz = c.get("/api/sync/catalogo", con);
  ASSERT_EQ(plano.estado, 200);
  ASSERT_EQ(gz.estado, 200);
  EXPECT_EQ(plano.cabecera("content-encoding"), "");
  EXPECT_EQ(gz.cabecera("content-encoding"), "gzip");
  EXPECT_EQ(gz.cabecera("vary"), "Accept-Encoding");
  EXPECT_EQ(gz.cabecera("content-type"), plano.cabecera("content-type"));
  // The length must count the compressed bytes. A missing header would make std::stoul throw,
  // which also fails the test.
  EXPECT_EQ(std::stoul(gz.cabecera("content-length")), gz.cuerpo.size());
  EXPECT_LT(gz.cuerpo.size(), plano.cuerpo.size());
  const std::string abierto = descomprimir(gz.cuerpo);
  // Compares byte for byte, so the catalogue has to serialise identically in two separate
  // requests.
  EXPECT_EQ(abierto, plano.cuerpo);
  // A lower bound rather than an exact count, so the demo catalogue can grow without touching this
  // test.
  EXPECT_GE(boost::json::parse(abierto).at("productos").as_array().size(), 55u);

  // Quien rechaza gzip (q=0) o no lo nombra recibe el cuerpo de siempre.
  for (const char* valor : {"gzip;q=0", "identity", "deflate, br"}) {
    auto h = sin;
    h["Accept-Encoding"] = valor;
    const auto r = c.get("/api/sync/catalogo", h);
    EXPECT_EQ(r.cabecera("content-encoding"), "") << valor;
    EXPECT_EQ(r.cuerpo, plano.cuerpo) << valor;
  }
  // Una respuesta pequeña no se comprime aunque el cliente acepte gzip.
  const auto salud = c.get("/salud", con);
  EXPECT_EQ(salud.cabecera("content-encoding"), "");
  EXPECT_NO_THROW(boost::json::parse(salud.cuerpo));
}

TEST(Compresion, LeeAcceptEncoding) {
  // An explicit gzip entry beats the wildcard ("*, gzip;q=0" is false), names match whole and
  // without regard to case ("gzipx" is false, "GZip" true), and any weight above zero accepts:
  // 0.01 passes, 0.000 does not.
  const std::pair<const char*, bool> casos[] = {
      {"", false},         {"gzip", true},           {"GZip", true},
      {"x-gzip", true},    {"deflate, gzip", true},  {" br ;q=1.0 , gzip ; q=0.5", true},
      {"gzip;q=0", false}, {"gzip; q=0.000", false}, {"gzip;q=0.01", true},
      {"*", true},         {"*;q=0", false},         {"*, gzip;q=0", false},
      {"identity", false}, {"gzipx", false},         {"br, deflate", false},
  };
  for (const auto& [valor, esperado] : casos) EXPECT_EQ(aceptaGzip(valor), esperado) << '"' << valor << '"';
}

TEST(Compresion, GzipVaYVuelveSinPerderBytes) {
  std::string datos;
  // Lines with a four-digit number take 36 bytes, and the 5000 lines add up to 178,890. That
  // exceeds the 65,536-byte block in descomprimir, so its loop needs at least three rounds.
  for (int i = 0; i < 5000; ++i) datos += "{\"id\":\"p" + std::to_string(i) + "\",\"precio\":\"1190.0000\"}\n";
  // Added with push_back because appending a C string would stop at the null and add nothing.
  datos.push_back('\0');
  // The space after \xfe ends the hex escape; a "c" directly behind it would be read as another
  // hex digit.
  datos += "\xff\xfe cola binaria";
  const std::string gz = comprimirGzip(datos);
  EXPECT_LT(gz.size(), datos.size() / 4);
  EXPECT_EQ(descomprimir(gz), datos);
  // Empty input must still give a complete gzip stream, since descomprimir throws on zero bytes.
  EXPECT_EQ(descomprimir(comprimirGzip("")), "");
}

// The stream is a temporary, so it is flushed and closed before the function returns and the
// file's modification time is settled by then. Binary mode keeps compressed bytes untouched.
void escribir(const std::filesystem::path& ruta, const std::string& contenido) {
  std::filesystem::create_directories(ruta.parent_path());
  std::ofstream(ruta, std::ios::binary) << contenido;
}

TEST(Compresion, LosArchivosPrecomprimidosSeSirvenSoloAQuienAceptaGzip) {
  ServicioDePrueba s;
  auto c = s.cliente();
  namespace fs = std::filesystem;
  std::string js = "// módulo\n";
  for (int i = 0; i < 300; ++i) js += "export const v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  // The run of spaces gives the page enough repetition for its gzip form to be clearly smaller, as
  // the size check below requires.
  const std::string html = "<!doctype html><div id=\"raiz\"></div>" + std::string(2000, ' ');
  const std::string sw = "self.addEventListener('install', () => {});" + std::string(2000, ' ');
  for (const auto& [nombre, contenido] : std::vector<std::pair<std::string, std::string>>{
           {"assets/app-Ab12.js", js}, {"index.html", html}, {"sw.js", sw}, {"assets/viejo-Cd34.js", js}}) {
    // The original is written before its .gz, so the compressed copy is not the older of the two;
    // an older one would be treated as stale.
    escribir(s.web() / nombre, contenido);
    escribir(s.web() / (nombre + ".gz"), comprimirGzip(contenido));
  }
  // Un .gz que quedó de una construcción anterior (más viejo que su original) no se usa.
  const auto original = fs::last_write_time(s.web() / "assets/viejo-Cd34.js");
  // Set relative to the original's own time, with a whole hour between them, so neither the clock
  // nor coarse file timestamps can blur the order.
  fs::last_write_time(s.web() / "assets/viejo-Cd34.js.gz", original - std::chrono::hours(1));

  const std::map<std::string, std::string> gzip = {{"Accept-Encoding", "gzip, deflate"}};
  struct Caso {
    std::string camino;
    std::string esperado;
    bool comprimido;
    std::string tipo;
  };
  // No file is written for /ventas/nueva, so it must fall back to index.html. sw.js has a fresh
  // .gz beside it and is still expected uncompressed.
  for (const auto& caso : std::vector<Caso>{{"/assets/app-Ab12.js", js, true, "text/javascript"},
                                            {"/", html, true, "text/html"},
                                            {"/ventas/nueva", html, true, "text/html"},
                                            {"/sw.js", sw, false, "text/javascript"},
                                            {"/assets/viejo-Cd34.js", js, false, "text/javascript"}}) {
    const auto con = c.get(caso.camino, gzip);
    const auto sin = c.get(caso.camino);
    ASSERT_EQ(con.estado, 200) << caso.camino;
    ASSERT_EQ(sin.estado, 200) << caso.camino;
    EXPECT_EQ(sin.cabecera("content-encoding"), "") << caso.camino;
    EXPECT_EQ(sin.cuerpo, caso.esperado) << caso.camino;
    // rfind with position 0 is a prefix test, so a charset may follow the type.
    EXPECT_EQ(con.cabecera("content-type").rfind(caso.tipo, 0), 0u) << caso.camino;
    if (caso.comprimido) {
      EXPECT_EQ(con.cabecera("content-encoding"), "gzip") << caso.camino;
      EXPECT_EQ(con.cabecera("vary"), "Accept-Encoding") << caso.camino;
      EXPECT_LT(con.cuerpo.size(), sin.cuerpo.size()) << caso.camino;
      EXPECT_EQ(descomprimir(con.cuerpo), caso.esperado) << caso.camino;
      // Cada variante tiene su etiqueta: una revalidación no mezcla la comprimida con la otra.
      EXPECT_NE(con.cabecera("etag"), sin.cabecera("etag")) << caso.camino;
      auto condicion = gzip;
      condicion["If-None-Match"] = con.cabecera("etag");
      EXPECT_EQ(c.get(caso.camino, condicion).estado, 304) << caso.camino;
      // The same tag sent without Accept-Encoding must get a full 200. A 304 would tell a client
      // that asked for plain text that its compressed copy is current.
      EXPECT_EQ(c.get(caso.camino, {{"If-None-Match", con.cabecera("etag")}}).estado, 200) << caso.camino;
    } else {
      EXPECT_EQ(con.cabecera("content-encoding"), "") << caso.camino;
      EXPECT_EQ(con.cuerpo, caso.esperado) << caso.camino;
    }
  }
}

}  // namespace
}  // namespace tolvena::servicio::prueba
