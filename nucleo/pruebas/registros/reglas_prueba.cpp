// Reglas de campo compartidas: identificador, marca de tiempo, FechaCorta, Serie, ZonaHoraria,
// color, correo y CamposExtra, con sus mensajes exactos.
#include <gtest/gtest.h>

#include "tolvena/registros/reglas.hpp"

#include <boost/json.hpp>

#include "../../src/registros/numero_js.hpp"

namespace tolvena::registros {
namespace {

using std::nullopt;
using std::optional;
using std::string;

// Checks the field rules one by one, calling them directly instead of through a record. The `es…`
// functions answer yes or no, the `regla…` functions return nothing when the value is good and the
// exact message when it is not, and the number helpers reproduce how JavaScript writes and reads
// numbers. Those helpers matter to the size limit on extra fields, which is measured on the JSON
// text a browser would produce.
TEST(ReglasDeCampo, Identificador) {
  EXPECT_TRUE(esIdentificador("0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f"));
  EXPECT_TRUE(esIdentificador("0190A6F2-6B7E-7C3D-8E2F-1A2B3C4D5E6F"));
  // Besides length and a non-hexadecimal letter, the fourth value has the right 36 characters with
  // its hyphens out of place, and the last adds braces.
  for (const char* malo : {"", "0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6", "0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6g",
                           "0190a6f26b7e-7c3d-8e2f-1a2b3c4d5e6f0", "{0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f}"})
    EXPECT_FALSE(esIdentificador(malo)) << malo;
}

TEST(ReglasDeCampo, MarcaDeTiempoUtc) {
  // The fraction is optional and may have three or six digits.
  for (const char* bueno : {"2025-03-01T14:05:09.123Z", "2025-03-01T14:05:09Z", "2024-02-29T23:59:59.999999Z"})
    EXPECT_TRUE(esMarcaTiempo(bueno)) << bueno;
  // Only the Z suffix counts as UTC, so +00:00 is refused although it names the same instant. The
  // day must exist, hour 24 is out of range, and a dot needs digits after it.
  for (const char* malo : {"2025-03-01", "2025-03-01T14:05:09.123", "2025-03-01T14:05:09+00:00", "2025-02-30T10:00:00Z",
                           "2025-03-01T24:00:00Z", "2025-03-01T14:05:09.Z", "2025-03-01 14:05:09Z"})
    EXPECT_FALSE(esMarcaTiempo(malo)) << malo;
}

TEST(ReglasDeCampo, FechaCortaConSusDosMensajes) {
  // The shape is checked before the calendar: 2024-2-9 is a real day but gets the format message,
  // while 2025-13-01 has the right shape and gets "La fecha no existe".
  const struct {
    const char* fecha;
    optional<string> mensaje;
  } casos[] = {
      {"2024-02-29", nullopt},
      {"2025-12-31", nullopt},
      {"2023-02-29", "La fecha no existe"},
      {"2025-02-30", "La fecha no existe"},
      {"2025-13-01", "La fecha no existe"},
      {"2025-00-10", "La fecha no existe"},
      {"2024-2-9", "Use el formato AAAA-MM-DD"},
      {"2024-02-29T00:00:00Z", "Use el formato AAAA-MM-DD"},
      {"", "Use el formato AAAA-MM-DD"},
  };
  for (const auto& c : casos) EXPECT_EQ(reglaFechaCorta(c.fecha), c.mensaje) << c.fecha;
}

TEST(ReglasDeCampo, Serie) {
  // One to eight characters, capital letters without accents or digits.
  for (const char* bueno : {"A", "POS1", "12345678"}) EXPECT_EQ(reglaSerie(bueno), nullopt) << bueno;
  for (const char* malo : {"", "123456789", "pos1", "A-1", "Ñ"}) EXPECT_EQ(reglaSerie(malo), "Serie no válida") << malo;
}

TEST(ReglasDeCampo, ZonaHorariaConLaBaseDelSistema) {
  // The accepted names come from the host's database, so this test needs one installed on the
  // machine that runs it.
  const Contexto sistema = contextoNativo();
  const string mensaje = "La zona horaria no es válida (ejemplo: America/Bogota).";
  for (const char* buena : {"UTC", "America/Bogota", "  America/Bogota  ", "Europe/Madrid"})
    EXPECT_EQ(reglaZonaHoraria(buena, sistema), nullopt) << buena;
  // EST existe en la base pero no tiene "/"; las demás no existen o no son nombres de zona.
  for (const char* mala : {"EST", "Mars/Base", "", "America/../../etc/passwd", "/etc/localtime", "America/",
                           "America//Bogota", "../zoneinfo/UTC"})
    EXPECT_EQ(reglaZonaHoraria(mala, sistema), mensaje) << mala;
  EXPECT_EQ(reglaZonaHoraria(string(65, 'A') + "/B", sistema), mensaje);
  // Sin base de zonas del anfitrión, nada se acepta.
  EXPECT_EQ(reglaZonaHoraria("America/Bogota", Contexto{}), mensaje);
}

TEST(ReglasDeCampo, ColorHexadecimalOToken) {
  // The hexadecimal form takes exactly six digits in either case. A token needs a lower-case
  // letter right after the two hyphens, so --a1 passes and --1a does not.
  for (const char* bueno : {"#1A2b3C", "--color-marca", "--peach", "--a1"})
    EXPECT_EQ(reglaColor(bueno), nullopt) << bueno;
  for (const char* malo : {"#12345", "--Marca", "#1234567", "1A2B3C", "--", "--1a", "-peach", "#GGGGGG"})
    EXPECT_EQ(reglaColor(malo), "Debe ser un color hexadecimal o un token") << malo;
}

TEST(ReglasDeCampo, Correo) {
  for (const char* bueno : {"rosa@tienda.co", "rosa.perez+caja@mail.tienda.com.co", "a_b@x-y.io"})
    EXPECT_TRUE(esCorreo(bueno)) << bueno;
  // The local part may not start with a dot or contain two in a row. The domain needs a dot, no
  // label starting with a hyphen, and an ending longer than one letter.
  for (const char* malo : {"", "rosa", "rosa@", "@tienda.co", "rosa@tienda", "rosa@@tienda.co", "ro sa@tienda.co",
                           ".rosa@tienda.co", "rosa..p@tienda.co", "rosa@-tienda.co", "rosa@tienda.c"})
    EXPECT_FALSE(esCorreo(malo)) << malo;
}

// Un mapa {"n": "xxx…"} cuyo JSON tiene exactamente `largo` caracteres: {"n":"…"} son 8 fijos.
boost::json::value camposDeLargo(std::size_t largo) { return boost::json::object{{"n", string(largo - 8, 'x')}}; }

TEST(ReglasDeCampo, CamposExtraHastaDiezMilCaracteres) {
  // Confirms the helper first: 9 992 letters plus the 8 fixed characters make 10 000, which is
  // still allowed; one more is not.
  EXPECT_EQ(largoJsonNavegador(camposDeLargo(10'000)), 10'000u);
  EXPECT_EQ(reglaCamposExtra(camposDeLargo(10'000)), nullopt);
  EXPECT_EQ(reglaCamposExtra(camposDeLargo(10'001)), "Campos demasiado grandes");
  // A key has its own limit of 60 characters. This object is only 67 characters as JSON, yet it
  // gets the same message as an oversized one.
  EXPECT_EQ(reglaCamposExtra(boost::json::object{{string(61, 'k'), 1}}), "Campos demasiado grandes");
  EXPECT_EQ(reglaCamposExtra(boost::json::object{{string(60, 'k'), 1}}), nullopt);
  EXPECT_EQ(reglaCamposExtra(boost::json::array{}), "Valor no válido");
}

TEST(ReglasDeCampo, LargoJsonComoLoEscribeElNavegador) {
  // Lo que da JSON.stringify(valor).length en Node (comprobado a mano con node -e).
  const struct {
    const char* json;
    std::size_t largo;
  } casos[] = {
      {R"({"a":1.5})", 9},
      {R"({"a":1e21})", 11},        // 1e+21
      {R"({"a":0.0000001})", 10},   // 1e-7
      {R"({"a":100.0})", 9},        // 100
      {R"({"a":"ñ"})", 9},          // un carácter
      {R"({"a":"😀"})", 10},         // dos unidades UTF-16
      {R"({"a":"\n\u0001"})", 16},  // \n y \u0001
      {R"({"a":[true,null,{}]})", 20},
  };
  for (const auto& c : casos) EXPECT_EQ(largoJsonNavegador(boost::json::parse(c.json)), c.largo) << c.json;
}

TEST(ReglasDeCampo, NumerosComoJavaScript) {
  // Plain digits are used up to 1e20 and down to 1e-6; beyond those, the exponent form, with a
  // plus sign when positive. 0.1 + 0.2 shows that enough digits are written to recover the same
  // double.
  const struct {
    double n;
    const char* texto;
  } casos[] = {{3, "3"},
               {3.5, "3.5"},
               {-0.25, "-0.25"},
               {1e21, "1e+21"},
               {1e20, "100000000000000000000"},
               {1e-7, "1e-7"},
               {1e-6, "0.000001"},
               {0.1 + 0.2, "0.30000000000000004"},
               {12500.5, "12500.5"}};
  for (const auto& c : casos) EXPECT_EQ(textoNumeroJs(c.n), c.texto);
  EXPECT_EQ(numeroDeTextoJs("3.5"), 3.5);
  EXPECT_EQ(numeroDeTextoJs(".5"), 0.5);
  EXPECT_EQ(numeroDeTextoJs("-2e3"), -2000);
  EXPECT_EQ(numeroDeTextoJs("0x1F"), 31);
  // Stricter than JavaScript's Number, which turns "" into 0 and accepts Infinity. 1e400 is well
  // written but exceeds a double, so it gives no value either.
  for (const char* malo : {"abc", "1,5", "1.2.3", "Infinity", "1e", "--1", "", "1e400"})
    EXPECT_EQ(numeroDeTextoJs(malo), nullopt) << malo;
}

TEST(ReglasDeCampo, DiasDesdeEpoca) {
  EXPECT_EQ(diasDesdeEpoca("1970-01-01"), 0);
  // 30 years of 365 days are 10 950, plus 7 leap days before 2000, plus the 60 days of January and
  // February 2000: 11 017. It checks that 2000 is treated as a leap year.
  EXPECT_EQ(diasDesdeEpoca("2000-03-01"), 11017);
  EXPECT_EQ(diasDesdeEpoca("1969-12-31"), -1);
  EXPECT_EQ(diasDesdeEpoca("2023-02-29"), nullopt);
}

}  // namespace
}  // namespace tolvena::registros
