// Los dibujos de códigos de barras se convierten a PNG con rsvg-convert y los lee zbarimg, un
// lector independiente: lo que lee debe ser exactamente lo que se quiso dibujar.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tolvena/codigos/codigos.hpp"
#include "tolvena/documentos/barras.hpp"

namespace tolvena::documentos {
namespace {

namespace fs = std::filesystem;

class Lector : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string plantilla = (fs::temp_directory_path() / "tolvena-barras-XXXXXX").string();
    ASSERT_NE(mkdtemp(plantilla.data()), nullptr);
    dir_ = plantilla;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Texto que zbarimg lee del SVG (sin el salto final), o "" si no lee nada.
  std::string leer(const std::string& svg, int anchoPx, const std::string& opciones = "") {
    const fs::path archivo = dir_ / ("c" + std::to_string(++n_) + ".svg");
    const fs::path png = dir_ / ("c" + std::to_string(n_) + ".png");
    std::ofstream(archivo) << svg;
    const std::string convertir = "rsvg-convert -w " + std::to_string(anchoPx) + " -b white '" + archivo.string() +
                                  "' -o '" + png.string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(convertir.c_str()), 0) << convertir;
    const std::string decodificar = "zbarimg -q --raw " + opciones + " '" + png.string() + "' 2>/dev/null";
    std::string salida;
    if (FILE* p = popen(decodificar.c_str(), "r")) {
      std::array<char, 512> buf{};
      while (std::fgets(buf.data(), buf.size(), p)) salida += buf.data();
      pclose(p);
    }
    while (!salida.empty() && (salida.back() == '\n' || salida.back() == '\r')) salida.pop_back();
    return salida;
  }

  fs::path dir_;
  int n_ = 0;
};

// Un texto de dos caracteres cuyo verificador Code 128 es el pedido (para cubrir 95–102, que
// solo aparecen como verificador).
std::string conVerificador(int objetivo) {
  for (int b = 0; b <= 94; ++b)
    for (int a = 0; a <= 94; ++a)
      if ((104 + a + 2 * b) % 103 == objetivo) return {static_cast<char>(a + 32), static_cast<char>(b + 32)};
  return {};
}

TEST_F(Lector, Code128SeLeeIgual) {
  std::vector<std::string> textos{"CAJA-000001", "C1-000123", "Hola mundo ~ {x}", "0123456789"};
  std::string ascii;
  for (char c = 32; c <= 126; ++c) ascii += c;
  for (std::size_t i = 0; i < ascii.size(); i += 24) textos.push_back(ascii.substr(i, 24));
  for (int v = 95; v <= 102; ++v) textos.push_back(conVerificador(v));
  for (const auto& t : textos) {
    auto svg = svgCodigo128(t, {"1200", "200"});
    ASSERT_TRUE(svg) << t;
    EXPECT_EQ(leer(*svg, 1200), t) << "verificador " << valoresCodigo128(t)[t.size() + 1];
  }
}

TEST_F(Lector, EanYUpcSeLeenIgual) {
  struct Caso {
    std::string codigo, leido, opciones;
  };
  const std::vector<Caso> casos{
      {"7702004003508", "7702004003508", ""},
      {"4006381333931", "4006381333931", ""},
      {"0012345678905", "0012345678905", ""},
      {"9780201379624", "9780201379624", ""},
      {"96385074", "96385074", ""},
      {"40170725", "40170725", ""},
      // UPC-A se dibuja como su EAN-13 con 0 adelante; el lector lo reconoce como UPC-A.
      {"036000291452", "036000291452", "-Supca.enable"},
      {"036000291452", "0036000291452", ""},
  };
  for (const auto& c : casos) {
    auto svg = svgEan(c.codigo);
    ASSERT_TRUE(svg) << c.codigo;
    EXPECT_EQ(leer(*svg, 800, c.opciones), c.leido) << c.codigo;
  }
}

TEST(Barras, Code128ValoresYPatrones) {
  // "Hi": 104, 40, 73; verificador (104 + 40·1 + 73·2) mod 103 = 84.
  EXPECT_EQ(valoresCodigo128("Hi"), (std::vector<int>{104, 40, 73, 84, 106}));
  EXPECT_EQ(valoresCodigo128("é"), (std::vector<int>{104, 0, 0, 1, 106}));  // fuera de B vale 0
  for (int v = 0; v <= 106; ++v) {
    int suma = 0;
    for (char w : patronCodigo128(v)) suma += w - '0';
    EXPECT_EQ(suma, v == 106 ? 13 : 11) << v;
  }
  EXPECT_FALSE(svgCodigo128(""));
  const auto svg = svgCodigo128("A\"<", {"100%", "25mm"});
  ASSERT_TRUE(svg);
  EXPECT_NE(svg->find("preserveAspectRatio=\"none\""), std::string::npos);
  EXPECT_NE(svg->find("height=\"25mm\""), std::string::npos);
  EXPECT_NE(svg->find("aria-label=\"A&quot;&lt;\""), std::string::npos);
  // Inicio, 3 caracteres y verificador de 11 módulos, parada de 13 y 10 en blanco a cada lado.
  EXPECT_NE(svg->find("viewBox=\"0 0 88 1\""), std::string::npos);
}

TEST(Barras, EanDibujaSoloCodigosValidosDeSuFormato) {
  struct Caso {
    std::string codigo;
    bool dibuja;
    std::string etiqueta, ancho, digitos;
  };
  const std::vector<Caso> casos{
      {"7702004003508", true, "7702004003508", "113", "7 702004 003508"},
      {"96385074", true, "96385074", "85", "9638 5074"},
      {"036000291452", true, "0036000291452", "113", "0 036000 291452"},
      {"7702004003509", false, "", "", ""},  // dígito verificador malo
      {"ABC-123", false, "", "", ""},        // formato libre: se imprime como texto
      {"", false, "", "", ""},
  };
  for (const auto& c : casos) {
    const auto svg = svgEan(c.codigo);
    ASSERT_EQ(svg.has_value(), c.dibuja) << c.codigo;
    if (!svg) continue;
    EXPECT_NE(svg->find("aria-label=\"Código de barras " + c.etiqueta + "\""), std::string::npos);
    EXPECT_NE(svg->find("viewBox=\"0 0 " + c.ancho + " 62\""), std::string::npos);
    EXPECT_NE(svg->find(">" + c.digitos + "</text>"), std::string::npos);
    EXPECT_NE(svg->find("height=\"50\""), std::string::npos);
  }
  EXPECT_EQ(modulosEan("7702004003508").size(), 95u);
  EXPECT_EQ(modulosEan("96385074").size(), 67u);
  // Guardas de inicio, centro y fin en su lugar.
  const std::string m = modulosEan("4006381333931");
  EXPECT_EQ(m.substr(0, 3), "101");
  EXPECT_EQ(m.substr(45, 5), "01010");
  EXPECT_EQ(m.substr(92, 3), "101");
}

}  // namespace
}  // namespace tolvena::documentos
