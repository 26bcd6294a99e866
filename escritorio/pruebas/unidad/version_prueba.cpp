/*
 * Checks how version texts are read and ordered under semantic versioning. The reader must give a
 * value for valid texts and none for the rest, and the comparison must return a negative, zero or
 * positive number. The ordering tests read their versions with the same parser, so a fault in
 * reading can surface there as well.
 */
#include <gtest/gtest.h>

#include "actualizador/version.hpp"

namespace tolvena::escritorio::actualizador {
namespace {

TEST(Version, LeeSoloVersionesSemanticas) {
  for (const char* valida : {"0.1.0", "0.1.1", "10.20.30", "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-0.3.7",
                             "1.0.0-x.7.z.92", "1.0.0+20130313144700", "1.0.0-beta+exp.sha.5114f85"}) {
    EXPECT_TRUE(leerVersion(valida).has_value()) << valida;
  }
  // Leading zeros are refused in numbers, also after the hyphen: "1.0.0-01" fails, whereas
  // "1.0.0-0.3.7" above passes because a lone 0 is allowed.
  for (const char* invalida : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.02.0", "v1.0.0", "1.0.0-", "1.0.0-01", "1.0.0+",
                               "1.0.0-a..b", "1.0.x", " 1.0.0", "1.0.0-á"}) {
    EXPECT_FALSE(leerVersion(invalida).has_value()) << invalida;
  }
}

TEST(Version, OrdenDePrecedencia) {
  // Cada una es menor que la siguiente.
  const char* orden[] = {
      "0.1.0",      "0.1.1",        "0.2.0",         "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
      "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",  "1.0.0",         "2.0.0",
      "2.1.0",      "2.1.1",        "10.0.0"};
  // Compares the 14 neighbouring pairs in both directions. Numeric parts go by value, so beta.2
  // precedes beta.11 and 2.1.1 precedes 10.0.0.
  for (std::size_t i = 0; i + 1 < std::size(orden); ++i) {
    const auto a = *leerVersion(orden[i]), b = *leerVersion(orden[i + 1]);
    EXPECT_LT(compararVersiones(a, b), 0) << orden[i] << " < " << orden[i + 1];
    EXPECT_GT(compararVersiones(b, a), 0) << orden[i + 1] << " > " << orden[i];
  }
  // What follows the plus sign has no weight in the order.
  EXPECT_EQ(compararVersiones(*leerVersion("1.0.0+a"), *leerVersion("1.0.0+b")), 0);
  EXPECT_EQ(compararVersiones(*leerVersion("0.1.0"), *leerVersion("0.1.0")), 0);
}

}  // namespace
}  // namespace tolvena::escritorio::actualizador
