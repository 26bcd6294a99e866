/*
 * Checks how product codes are cleaned, classified, searched and explained to the user.
 * Normalization comes first: the analysis, the search and the field rule work on the code without
 * spaces or hyphens and in upper case. The format is then decided by length and digits, and the
 * numeric retail formats must also pass their check digit. The last tests cover what a form shows:
 * one error text for the field and a help line with its tone.
 */
#include "tolvena/codigos/codigos.hpp"

#include <gtest/gtest.h>

namespace tolvena::codigos {
namespace {

TEST(Codigos, NormalizarQuitaEspaciosYGuionesYPasaAMayusculas) {
  EXPECT_EQ(normalizarCodigo("  770-1234 5678  "), "77012345678");
  EXPECT_EQ(normalizarCodigo("abc-123"), "ABC123");
  EXPECT_EQ(normalizarCodigo(" - -\t "), "");
  // The text includes a two-byte é, which must become É, and a no-break space, which must go. The
  // literal is split because a "1" right after \xA0 would be read as part of the hexadecimal
  // escape.
  EXPECT_EQ(normalizarCodigo("caf\xC3\xA9\xC2\xA0"
                             "1"),
            "CAF\xC3\x89"
            "1");
}

TEST(Codigos, DigitoVerificadorGs1) {
  // Weights 3 and 1 alternate from the right: for 770123456789 the weighted sum is 123, and 7 more
  // are needed to reach 130.
  EXPECT_EQ(digitoVerificador("770123456789"), 7);
  EXPECT_EQ(digitoVerificador("200000000000"), 8);
  EXPECT_TRUE(codigoValido("7701234567897"));
  EXPECT_FALSE(codigoValido("7701234567890"));
  // A lone digit is rejected even though it is numeric.
  EXPECT_FALSE(codigoValido("0"));
  EXPECT_FALSE(codigoValido("77A1"));
}

TEST(Codigos, AnalizarCodigoPorFormato) {
  // The expected fields are the normalized code, its format, whether it is valid, whether it is
  // internal, and the error text. Only digit strings of 13, 12 or 8 characters are held to a check
  // digit; other lengths, or a trailing letter, fall into "otro" and are valid from 1 to 60
  // characters. The internal mark is not set when the check digit fails.
  const struct {
    const char* texto;
    AnalisisCodigo esperado;
  } casos[] = {
      {"7701234567897", {"7701234567897", "EAN-13", true, false, std::nullopt}},
      {"2000000000008", {"2000000000008", "EAN-13", true, true, std::nullopt}},
      {"2000000000001",
       {"2000000000001", "EAN-13", false, false, "El dígito verificador del EAN-13 no coincide; revisa el código."}},
      {"036000291452", {"036000291452", "UPC-A", true, false, std::nullopt}},
      {"036000291453",
       {"036000291453", "UPC-A", false, false, "El dígito verificador del UPC-A no coincide; revisa el código."}},
      {"96385074", {"96385074", "EAN-8", true, false, std::nullopt}},
      {"96385075",
       {"96385075", "EAN-8", false, false, "El dígito verificador del EAN-8 no coincide; revisa el código."}},
      {"ABC-123", {"ABC123", "otro", true, false, std::nullopt}},
      {"12345", {"12345", "otro", true, false, std::nullopt}},
      {"12345678901234", {"12345678901234", "otro", true, false, std::nullopt}},
      {" - - ", {"", "otro", false, false, "El código debe tener entre 1 y 60 caracteres."}},
      {"2000000000008X", {"2000000000008X", "otro", true, false, std::nullopt}},
  };
  for (const auto& c : casos) EXPECT_EQ(analizarCodigo(c.texto), c.esperado) << c.texto;
  EXPECT_EQ(analizarCodigo(std::string(61, 'A')).mensaje, "El código debe tener entre 1 y 60 caracteres.");
}

TEST(Codigos, UpcYEan13CoincidenEnLaBusqueda) {
  // A twelve-digit code gains a leading zero; twelve letters are left alone.
  EXPECT_EQ(aEan13("036000291452"), "0036000291452");
  EXPECT_EQ(aEan13("7701234567897"), "7701234567897");
  EXPECT_EQ(aEan13("ABCDEFGHIJKL"), "ABCDEFGHIJKL");
  const std::vector<std::optional<std::string>> productos = {std::nullopt, "0036000291452", "036000291452", "abc-1"};
  // Positions 1 and 2 both match, and the first one wins.
  EXPECT_EQ(buscarPorCodigo(productos, "036000291452"), 1u);
  EXPECT_EQ(buscarPorCodigo({std::nullopt, "036000291452"}, "0036000291452"), 1u);
  EXPECT_EQ(buscarPorCodigo(productos, "ABC 1"), 3u);
  // A search that normalizes to nothing finds nothing, not the product without a code.
  EXPECT_EQ(buscarPorCodigo(productos, " - "), std::nullopt);
  EXPECT_EQ(buscarPorCodigo(productos, "999"), std::nullopt);
}

TEST(Codigos, ReglaDelCampoCodigoDeBarras) {
  const std::string m = "El código de barras no es válido: revisa el dígito verificador.";
  EXPECT_EQ(reglaCampoCodigoBarras(""), std::nullopt);
  EXPECT_EQ(reglaCampoCodigoBarras("   "), std::nullopt);
  EXPECT_EQ(reglaCampoCodigoBarras("7701234567897"), std::nullopt);
  // The field uses this one message both for a wrong check digit and for excess length. Blank is
  // accepted because the code is optional.
  EXPECT_EQ(reglaCampoCodigoBarras("7701234567890"), m);
  EXPECT_EQ(reglaCampoCodigoBarras(std::string(60, 'Z')), std::nullopt);
  EXPECT_EQ(reglaCampoCodigoBarras(std::string(61, 'Z')), m);
}

TEST(Codigos, LineaDeAyudaBajoElCampo) {
  EXPECT_EQ(lineaCodigo("  "), (LineaCodigo{"Sin código: se puede escanear o generar uno interno.", "apagado",
                                            std::nullopt, std::nullopt, false}));
  EXPECT_EQ(lineaCodigo("2000000000001").tono, "peligro");
  // The alert goes with the danger tone; a blank field is only muted and raises none.
  EXPECT_TRUE(lineaCodigo("2000000000001").alerta);
  EXPECT_EQ(lineaCodigo("2000000000008").texto, "EAN-13: código interno de tu negocio");
  EXPECT_EQ(lineaCodigo("ABC").texto, "Código: formato libre (no se puede imprimir como barras)");
  EXPECT_EQ(lineaCodigo("036000291452").texto, "UPC-A: formato válido");
}

}  // namespace
}  // namespace tolvena::codigos
