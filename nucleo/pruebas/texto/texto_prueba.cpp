#include "tolvena/texto/texto.hpp"

#include <gtest/gtest.h>

namespace tolvena::texto {
namespace {

TEST(Texto, NormalizarBusquedaIgnoraTildesMayusculasYEspacios) {
  const struct {
    const char* texto;
    const char* esperado;
  } casos[] = {
      {"María Fernanda", "maria fernanda"},
      {"  MARÍA ", "maria"},
      // "a" seguida de la tilde combinante U+0301 (forma descompuesta).
      {"Mari\x61\xCC\x81", "maria"},
      {"Ñame PIÑA", "name pina"},
      {"Pingüino", "pinguino"},
      {"\xC2\xA0"
       "Arroz 1 kg\xE2\x80\xAF",
       "arroz 1 kg"},
      {"", ""},
      // Lo que no es letra latina queda igual.
      {"Café ☕ 12,5", "cafe ☕ 12,5"},
  };
  for (const auto& c : casos) EXPECT_EQ(normalizarBusqueda(c.texto), c.esperado) << c.texto;
}

}  // namespace
}  // namespace tolvena::texto
