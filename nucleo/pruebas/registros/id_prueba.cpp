// Identificadores hechos en el dispositivo: UUID versión 7 (con tiempo) y versión 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "tolvena/registros/id.hpp"
#include "tolvena/registros/reglas.hpp"

namespace tolvena::registros {
namespace {

BytesAleatorios bytes(std::uint8_t relleno) {
  BytesAleatorios b;
  b.fill(relleno);
  return b;
}

TEST(NuevoId, VersionSieteVarianteDiezYElTiempoEnLosPrimerosSeisBytes) {
  EXPECT_EQ(nuevoId(0x0190a6f26b7e, bytes(0x00)), "0190a6f2-6b7e-7000-8000-000000000000");
  EXPECT_EQ(nuevoId(0x0190a6f26b7e, bytes(0xff)), "0190a6f2-6b7e-7fff-bfff-ffffffffffff");
  // Solo 48 bits de tiempo: lo que sobra no se cuela en el resto.
  EXPECT_EQ(nuevoId(0xffff'0000'0000'0001, bytes(0x00)), "00000000-0001-7000-8000-000000000000");
  EXPECT_TRUE(esIdentificador(nuevoId(1'700'000'000'000, bytes(0x5a))));
}

TEST(NuevoId, DiezMilEnElMismoMilisegundoSonDistintosYOrdenanPorTiempo) {
  std::mt19937_64 azar(7);
  std::set<std::string> ids;
  const std::uint64_t ahora = 1'734'652'800'000;
  for (int i = 0; i < 10'000; ++i) {
    BytesAleatorios b;
    for (auto& x : b) x = static_cast<std::uint8_t>(azar());
    ids.insert(nuevoId(ahora, b));
  }
  EXPECT_EQ(ids.size(), 10'000u);
  for (const auto& id : ids) {
    ASSERT_EQ(id[14], '7') << id;
    ASSERT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
  }
  // Uno hecho un milisegundo después ordena detrás de todos, cualesquiera sean sus bytes.
  EXPECT_LT(*ids.rbegin(), nuevoId(ahora + 1, bytes(0x00)));
  EXPECT_GT(*ids.begin(), nuevoId(ahora - 1, bytes(0xff)));
}

TEST(NuevoIdAleatorio, VersionCuatroVarianteDiez) {
  EXPECT_EQ(nuevoIdAleatorio(bytes(0x00)), "00000000-0000-4000-8000-000000000000");
  EXPECT_EQ(nuevoIdAleatorio(bytes(0xff)), "ffffffff-ffff-4fff-bfff-ffffffffffff");
}

}  // namespace
}  // namespace tolvena::registros
