/*
 * Pins the exact bytes of the event stream format and which last-id headers are accepted, with
 * tables of input and expected result.
 */
#include "sync/sse.hpp"

#include <gtest/gtest.h>

namespace tolvena::servicio::sse {
namespace {

// "\r\n" counts as one break and a lone "\r" as another, so "a\r\nb\rc" gives three data lines;
// empty data still gives one.
TEST(Sse, BloqueDeEventoPartePorCadaSaltoDeLinea) {
  const struct {
    const char* datos;
    const char* bloque;
  } casos[] = {
      {R"({"tipo":"cambio"})", "id: 7\nevent: cambio\ndata: {\"tipo\":\"cambio\"}\n\n"},
      {"a\nb", "id: 7\nevent: cambio\ndata: a\ndata: b\n\n"},
      {"a\r\nb\rc", "id: 7\nevent: cambio\ndata: a\ndata: b\ndata: c\n\n"},
      {"", "id: 7\nevent: cambio\ndata: \n\n"},
  };
  for (const auto& c : casos) EXPECT_EQ(bloqueEvento(7, "cambio", c.datos), c.bloque) << c.datos;
}

// Breaks become spaces; otherwise the text after one would be read as a new field.
TEST(Sse, ComentarioNoPuedeCortarElFlujo) {
  EXPECT_EQ(bloqueComentario("latido"), ": latido\n\n");
  EXPECT_EQ(bloqueComentario("a\nb\rc"), ": a b c\n\n");
}

// Surrounding blanks are ignored. Eighteen digits pass, but nineteen are rejected even when the
// number would fit in int64.
TEST(Sse, UltimoIdSoloEnteroDecimal) {
  const struct {
    const char* cabecera;
    std::optional<std::int64_t> id;
  } casos[] = {
      {"42", 42},
      {" 42\t", 42},
      {"0", 0},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"4a", std::nullopt},
      {"1.5", std::nullopt},
      {"1234567890123456789", std::nullopt},
      {"999999999999999999", 999999999999999999},
  };
  for (const auto& c : casos) EXPECT_EQ(leerUltimoId(c.cabecera), c.id) << c.cabecera;
}

}  // namespace
}  // namespace tolvena::servicio::sse
