/*
 * Pins the exact results of small functions for settings and for printing a logo: colour parsing
 * and conversion, support time texts, limits on typed numbers, and reduction of an image to black
 * and white. Most tests walk a table of inputs and expected results and print the failing input,
 * so a new rule usually means a new row. The tests share no state and can run in any order. One
 * logo test also reads a pair of files, pixels and expected bitmap, which must be changed
 * together.
 */
#include "tolvena/ajustes/ajustes.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tolvena/documentos/logo.hpp"

namespace tolvena::ajustes {
namespace {

TEST(Marca, ColorExactoEscrito) {
  struct Caso {
    const char* escrito;
    std::optional<std::string> esperado;
  };
  // Three digits are doubled one by one, so "abc" becomes "#aabbcc", while six are kept and
  // lowercased. The leading # is optional and outer spaces are ignored, but an inner space, a
  // second # or any other length gives nullopt.
  const Caso casos[] = {
      {"#ABC", "#aabbcc"},    {"abc", "#aabbcc"},    {"  #1a2B3c ", "#1a2b3c"}, {"1A2B3C", "#1a2b3c"},
      {"#GHI", std::nullopt}, {"xyz", std::nullopt}, {"#abcd", std::nullopt},   {"##abc", std::nullopt},
      {"", std::nullopt},     {"#", std::nullopt},   {"12345", std::nullopt},   {"#1234567", std::nullopt},
      {"ab c", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(leerColorExacto(c.escrito), c.esperado) << c.escrito;
}

// Los valores de tonos intermedios se cotejaron con colorsys.hls_to_rgb de Python.
TEST(Marca, HslAHexEnLosBordesDeCadaSector) {
  struct Caso {
    double h, s, l;
    const char* hex;
  };
  // Hue wraps around the circle: 360 equals 0, and -120 equals 240, which is blue. Half grey fixes
  // the rounding, since 0.5 × 255 = 127.5 must go up to 128, written 80.
  const Caso casos[] = {
      {0, 1, 0.5, "#ff0000"},     {120, 1, 0.5, "#00ff00"}, {240, 1, 0.5, "#0000ff"}, {60, 1, 0.5, "#ffff00"},
      {180, 1, 0.5, "#00ffff"},   {300, 1, 0.5, "#ff00ff"}, {360, 1, 0.5, "#ff0000"}, {-120, 1, 0.5, "#0000ff"},
      {0, 0, 0, "#000000"},       {0, 0, 1, "#ffffff"},     {0, 0, 0.5, "#808080"},   {24, 0.7, 0.55, "#dd7c3c"},
      {215, 0.7, 0.4, "#1f5aad"},
  };
  for (const auto& c : casos) EXPECT_EQ(hslAHex(c.h, c.s, c.l), c.hex) << c.h << " " << c.s << " " << c.l;
}

TEST(Marca, GruposDeMuestras) {
  const auto sugeridos = coloresSugeridos();
  ASSERT_EQ(sugeridos.size(), 6u);
  EXPECT_EQ(sugeridos.front(), hslAHex(24, 0.7, 0.55));
  EXPECT_EQ(sugeridos.back(), hslAHex(45, 0.7, 0.55));
  const auto filas = coloresPersonalizados();
  ASSERT_EQ(filas.size(), 3u);
  // The order matters: row f of the palette uses luces[f], so rows run from dark to light while
  // columns step 30 degrees of hue, from 0 to 330.
  const double luces[] = {0.4, 0.55, 0.7};
  for (std::size_t f = 0; f < 3; ++f) {
    ASSERT_EQ(filas[f].size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(filas[f][i], hslAHex(i * 30.0, 0.7, luces[f]));
  }
  for (const auto& fila : filas)
    for (const auto& c : fila) EXPECT_EQ(leerColorExacto(c), c) << "cada muestra es un color de seis cifras";
}

TEST(Soporte, TiempoRestante) {
  constexpr std::int64_t kMin = 60'000;
  struct Caso {
    std::int64_t ms;
    const char* texto;
  };
  // Time is rounded up to whole minutes before the text is chosen. One millisecond past 59 minutes
  // therefore reads as 1 hour, and 239 minutes and 30 seconds as 4 hours. One minute or less, zero
  // and negative values share the same text.
  const Caso casos[] = {
      {30'000, "Queda menos de 1 min"},
      {kMin, "Queda menos de 1 min"},
      {kMin + 1, "Quedan 2 min"},
      {0, "Queda menos de 1 min"},
      {-5 * kMin, "Queda menos de 1 min"},
      {59 * kMin, "Quedan 59 min"},
      {59 * kMin + 1, "Quedan 1 hora"},
      {60 * kMin, "Quedan 1 hora"},
      {61 * kMin, "Quedan 1 hora y 1 min"},
      {120 * kMin, "Quedan 2 horas"},
      {239 * kMin + 30'000, "Quedan 4 horas"},
      {150 * kMin, "Quedan 2 horas y 30 min"},
  };
  for (const auto& c : casos) EXPECT_EQ(tiempoRestanteSoporte(c.ms), c.texto) << c.ms;
}

TEST(Soporte, DuracionDelAcceso) {
  // The argument here is in minutes, whereas the remaining time above is in milliseconds.
  const std::pair<std::int64_t, const char*> casos[] = {
      {30, "30 min"}, {59, "59 min"}, {60, "1 hora"}, {120, "2 horas"}, {240, "4 horas"}};
  for (const auto& [min, texto] : casos) EXPECT_EQ(duracionSoporte(min), texto) << min;
}

TEST(Documentos, DiasDeValidezEntre1Y365) {
  // Non-digits are dropped first, so "1a5" gives 15 and "-7" gives 7, and the result is then held
  // between 1 and 365. The 23-digit row does not fit in 64 bits and must still end at 365.
  const std::pair<const char*, std::int64_t> casos[] = {
      {"", 1},
      {"0", 1},
      {"400", 365},
      {"365", 365},
      {"1", 1},
      {"15", 15},
      {"1a5", 15},
      {"abc", 1},
      {" 30 ", 30},
      {"-7", 7},
      {"99999999999999999999999", 365},
      {"000366", 365},
  };
  for (const auto& [texto, dias] : casos) EXPECT_EQ(diasValidez(texto), dias) << "'" << texto << "'";
}

TEST(Documentos, ResolucionSoloConNumero) {
  registros::Resolucion r{.numero = "  ", .fecha = "2026-01-01", .prefijo = "FE", .desde = "1", .hasta = "100"};
  EXPECT_FALSE(resolucionAGuardar(r).has_value()) << "sin número no hay resolución aunque haya rango";
  r.numero = "";
  EXPECT_FALSE(resolucionAGuardar(r).has_value());
  r.numero = " 18760000001 ";
  // The number comes back trimmed, while the prefix and range pass through as they were.
  const auto g = resolucionAGuardar(r);
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->numero, "18760000001");
  EXPECT_EQ(g->prefijo, "FE");
  EXPECT_EQ(g->hasta, "100");
}

}  // namespace
}  // namespace tolvena::ajustes

namespace tolvena::documentos {
namespace {

std::string leerArchivo(const std::string& ruta) {
  std::ifstream f(std::string(TOLVENA_DATOS_PRUEBA) + "/" + ruta);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(LogoImpresion, MuestraContraSuMapaDeBitsEsperado) {
  // Cada píxel del archivo es rrggbbaa; el esperado marca con # los negros.
  std::istringstream pixeles(leerArchivo("logo/muestra.rgba.txt"));
  // Extraction splits on whitespace, so each token is one pixel and each pair of hex digits one
  // byte: "ff000080" would give 255, 0, 0, 128.
  std::vector<std::uint8_t> rgba;
  for (std::string p; pixeles >> p;)
    for (int i = 0; i < 4; ++i) rgba.push_back(static_cast<std::uint8_t>(std::stoi(p.substr(i * 2, 2), nullptr, 16)));
  // Only the two marks count as pixels, so line breaks in the expected drawing do not shift the
  // comparison.
  std::string esperado;
  for (const char c : leerArchivo("logo/muestra.esperado.txt"))
    if (c == '#' || c == '.') esperado += c;
  ASSERT_EQ(rgba.size(), esperado.size() * 4) << "el fixture y su esperado describen los mismos píxeles";

  const auto bn = logoUnBit(rgba);
  // Must stop the test on failure, because the loop below reads up to bn[i + 3].
  ASSERT_EQ(bn.size(), rgba.size());
  std::string obtenido;
  for (std::size_t i = 0; i < bn.size(); i += 4) {
    EXPECT_EQ(bn[i], bn[i + 1]);
    EXPECT_EQ(bn[i], bn[i + 2]);
    EXPECT_EQ(bn[i + 3], 255) << "todo píxel queda opaco";
    EXPECT_TRUE(bn[i] == 0 || bn[i] == 255);
    obtenido += bn[i] == 0 ? '#' : '.';
  }
  EXPECT_EQ(obtenido, esperado);
}

TEST(LogoImpresion, GrisMezclaConBlancoPorTransparencia) {
  EXPECT_DOUBLE_EQ(grisLogo(0, 0, 0, 0), 255.0);
  // Black at alpha 128 lets through 255 − 128 = 127 of the white behind it.
  EXPECT_DOUBLE_EQ(grisLogo(0, 0, 0, 128), 127.0);
  EXPECT_DOUBLE_EQ(grisLogo(0, 0, 0, 127), 128.0);
  // Opaque red weighs 0.299 × 255 = 76.245; the tolerance is there because 0.299 has no exact
  // binary form.
  EXPECT_NEAR(grisLogo(255, 0, 0, 255), 76.245, 1e-9);
  EXPECT_TRUE(logoUnBit({1, 2, 3}).empty()) << "un resto que no completa un píxel se descarta";
}

TEST(LogoImpresion, TamanoA384SinAgrandar) {
  struct Caso {
    int ancho, alto;
    TamanoLogo esperado;
  };
  // Wider images shrink to 384 in proportion: 800x400 gives 400 × 384 / 800 = 192. A height that
  // would round to zero, as in 1000x1, is raised to 1, and a width of zero or less gives 1x1
  // whatever the height.
  const Caso casos[] = {
      {800, 400, {384, 192}}, {384, 100, {384, 100}}, {100, 50, {100, 50}}, {1000, 1, {384, 1}},
      {385, 3, {384, 3}},     {0, 0, {1, 1}},         {-5, 20, {1, 1}},     {1, 1, {1, 1}},
  };
  for (const auto& c : casos) {
    const auto t = tamanoLogoImpresion(c.ancho, c.alto);
    EXPECT_EQ(t.ancho, c.esperado.ancho) << c.ancho << "x" << c.alto;
    EXPECT_EQ(t.alto, c.esperado.alto) << c.ancho << "x" << c.alto;
  }
}

}  // namespace
}  // namespace tolvena::documentos
