// Manifiesto de versión: campos, plataforma con y sin sufijo, y cada texto de error.

#include <gtest/gtest.h>

#include "actualizador/manifiesto.hpp"

namespace tolvena::escritorio::actualizador {
namespace {

// The manifest reader tries this key first and then the same key joined to the type with a hyphen,
// `linux-x86_64-appimage`.
const std::string kPlataforma = "linux-x86_64";
const std::string kTipo = "appimage";

// Missing and null notes both end up as empty text, and `name` serves when `version` is absent.
// The key without suffix wins even if the suffixed one comes first in the JSON. With no
// `platforms` object, the address and signature are taken from the top level.
TEST(Manifiesto, LeeCamposYEligeLaPlataforma) {
  struct Caso {
    const char* nombre;
    const char* json;
    const char* version;
    const char* notas;
    const char* url;
  } casos[] = {
      {"con notas y plataforma", R"({"version":"0.1.1","notes":"Arreglos","pub_date":"2026-12-20T04:00:00Z",
        "platforms":{"linux-x86_64":{"url":"https://a/p.zip","signature":"c2ln"},
                     "windows-x86_64":{"url":"https://a/w.msi","signature":"eA=="}}})",
       "0.1.1", "Arreglos", "https://a/p.zip"},
      {"sin notas", R"({"version":"0.1.1","platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})", "0.1.1", "",
       "u"},
      {"notas nulas", R"({"version":"0.1.1","notes":null,"url":"u","signature":"s"})", "0.1.1", "", "u"},
      {"nombre en vez de version", R"({"name":"0.2.0","url":"u","signature":"s"})", "0.2.0", "", "u"},
      {"con sufijo de tipo",
       R"({"version":"0.1.1","platforms":{"linux-x86_64-appimage":{"url":"conTipo","signature":"s"}}})", "0.1.1", "",
       "conTipo"},
      {"prefiere la clave sin sufijo", R"({"version":"0.1.1","platforms":{"linux-x86_64-appimage":{"url":"b",
        "signature":"s"},"linux-x86_64":{"url":"a","signature":"s"}}})",
       "0.1.1", "", "a"},
      {"una sola plataforma",
       R"({"version":"1.0.0","url":"solo","signature":"s","pub_date":"2026-01-02T03:04:05.123-05:00"})", "1.0.0", "",
       "solo"},
  };
  for (const auto& c : casos) {
    auto m = leerManifiesto(c.json, kPlataforma, kTipo);
    // Stops here on failure, since the lines below look inside the result.
    ASSERT_TRUE(m.ok()) << c.nombre << ": " << m.error();
    EXPECT_EQ(m->version, c.version) << c.nombre;
    EXPECT_EQ(m->notas, c.notas) << c.nombre;
    EXPECT_EQ(m->url, c.url) << c.nombre;
  }
}

TEST(Manifiesto, CadaErrorConSuTexto) {
  // One general text covers every manifest of the wrong shape, such as an array, a numeric
  // version, "0.1" with only two parts, or numeric notes. A bad date, an absent platform and an
  // absent top-level field have texts of their own. So a missing signature gives the general text
  // inside a platform, but is named when it is missing at the top level.
  const std::string invalido = "Could not fetch a valid release JSON from the remote";
  struct Caso {
    const char* json;
    std::string error;
  } casos[] = {
      {"no es json", invalido},
      {"[]", invalido},
      {R"({"notes":"x","url":"u","signature":"s"})", invalido},
      {R"({"version":1,"url":"u","signature":"s"})", invalido},
      {R"({"version":"0.1","url":"u","signature":"s"})", invalido},
      {R"({"version":"0.1.1","notes":7,"url":"u","signature":"s"})", invalido},
      {R"({"version":"0.1.1","platforms":{"linux-x86_64":{"url":"u"}}})", invalido},
      {R"({"version":"0.1.1","platforms":[]})", invalido},
      {R"({"version":"0.1.1","pub_date":"ayer","url":"u","signature":"s"})", "invalid value for `pub_date`: ayer"},
      {R"({"version":"0.1.1","pub_date":"2026-02-30T00:00:00Z","url":"u","signature":"s"})",
       "invalid value for `pub_date`: 2026-02-30T00:00:00Z"},
      {R"({"version":"0.1.1","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})",
       "None of the fallback platforms `linux-x86_64`, `linux-x86_64-appimage` were found in the response "
       "`platforms` object"},
      {R"({"version":"0.1.1","signature":"s"})", "the `url` field was not set on the updater response"},
      {R"({"version":"0.1.1","url":"u"})", "the `signature` field was not set on the updater response"},
  };
  for (const auto& c : casos) {
    auto m = leerManifiesto(c.json, kPlataforma, kTipo);
    ASSERT_FALSE(m.ok()) << c.json;
    EXPECT_EQ(m.error(), c.error) << c.json;
  }
  // Without a type there is no second key to try, so the error names a single platform instead of
  // the list of fallbacks.
  auto sinTipo = leerManifiesto(R"({"version":"0.1.1","platforms":{}})", kPlataforma, "");
  ASSERT_FALSE(sinTipo.ok());
  EXPECT_EQ(sinTipo.error(), "the platform `linux-x86_64` was not found in the response `platforms` object");
}

TEST(Manifiesto, FechasRfc3339) {
  // Accepted variants: lower-case separators, a space instead of the T, second 60, a fraction, and
  // a negative zero offset. 29 February passes because 2024 is a leap year.
  for (const char* f :
       {"2026-12-20T04:00:00Z", "2024-02-29T23:59:60z", "2026-12-20t04:00:00.5+05:30", "2026-12-20 04:00:00-00:00"}) {
    EXPECT_TRUE(esFechaRfc3339(f)) << f;
  }
  // Each text breaks one rule: no time, no offset, 29 February in a common year, month 13, hour
  // 24, a point with no digits after it, an offset without its colon, and trailing text.
  for (const char* f :
       {"2026-12-20", "2026-12-20T04:00:00", "2025-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-12-20T24:00:00Z",
        "2026-12-20T04:00:00.Z", "2026-12-20T04:00:00+0500", "2026-12-20T04:00:00Zx"}) {
    EXPECT_FALSE(esFechaRfc3339(f)) << f;
  }
}

TEST(Marcadores, ReemplazaFormasLiteralYCodificada) {
  // The order is target, architecture, current version and bundle type, matching `{{target}}`,
  // `{{arch}}`, `{{current_version}}` and `{{bundle_type}}`.
  const Marcadores m{"linux", "x86_64", "0.1.0", "appimage"};
  struct Caso {
    const char* plantilla;
    const char* esperada;
  } casos[] = {
      {"https://a.co/escritorio/{{target}}/{{arch}}/{{current_version}}", "https://a.co/escritorio/linux/x86_64/0.1.0"},
      {"https://a.co/escritorio/%7B%7Btarget%7D%7D/%7B%7Barch%7D%7D/%7B%7Bcurrent_version%7D%7D",
       "https://a.co/escritorio/linux/x86_64/0.1.0"},
      {"https://a.co/%7b%7btarget%7d%7d?t={{bundle_type}}&v=%7B%7Bcurrent_version%7D%7D",
       "https://a.co/linux?t=appimage&v=0.1.0"},
      {"https://a.co/{{target}}-{{target}}/{{otro}}", "https://a.co/linux-linux/{{otro}}"},
  };
  // Every occurrence is replaced, and the percent-encoded braces match in either letter case. A
  // name that is not one of the four, such as `{{otro}}`, stays in the address untouched.
  for (const auto& c : casos) EXPECT_EQ(reemplazarMarcadores(c.plantilla, m), c.esperada);
}

}  // namespace
}  // namespace tolvena::escritorio::actualizador
