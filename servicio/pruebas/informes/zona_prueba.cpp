// La hora local de la empresa con la base de zonas del sistema: días de 23 y 25 horas donde hay
// horario de verano, y Bogotá siempre a -5 h.

#include <gtest/gtest.h>

#include "reglas/zona.hpp"

namespace tolvena::servicio::prueba {
namespace {

TEST(ZonaEmpresa, ElDiaLocalDuraLoQueMarcaElReloj) {
  const struct {
    const char* zona;
    const char* dia;
    std::int64_t desdeMs;
    std::int64_t horas;
  } casos[] = {
      {"America/Bogota", "2026-12-20", 1'797'742'800'000, 24},
      {"America/New_York", "2026-03-08", 1'772'946'000'000, 23},
      {"America/New_York", "2026-11-01", 1'793'505'600'000, 25},
      {"Europe/Madrid", "2040-03-25", 2'216'242'800'000, 23},
      {"Zona/Inexistente", "2026-12-20", 1'797'742'800'000, 24},  // vale Bogotá
  };
  for (const auto& c : casos) {
    const auto r = diaLocal(c.zona, c.dia);
    EXPECT_EQ(r.desdeMs, c.desdeMs) << c.zona << " " << c.dia;
    EXPECT_EQ(r.hastaMs - r.desdeMs, c.horas * 3'600'000) << c.zona << " " << c.dia;
  }
}

TEST(ZonaEmpresa, FechaYHoraLocalDespuesDeLaUltimaTransicionEscrita) {
  // 2040-07-01T04:30Z: en Nueva York rige el horario de verano (-4 h), ya es 1 de julio.
  EXPECT_EQ(fechaLocal("America/New_York", 2'224'729'800'000), "2040-07-01");
  EXPECT_EQ(horaLocal("America/New_York", 2'224'729'800'000), 0);
  EXPECT_EQ(fechaLocal("America/Bogota", 2'224'729'800'000), "2040-06-30");
  EXPECT_EQ(horaLocal("America/Bogota", 2'224'729'800'000), 23);
}

}  // namespace
}  // namespace tolvena::servicio::prueba
