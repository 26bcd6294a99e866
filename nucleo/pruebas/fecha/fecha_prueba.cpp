#include "tolvena/fecha/fecha.hpp"

#include <gtest/gtest.h>

#include "tolvena/fecha/zona.hpp"

namespace tolvena::fecha {
namespace {

TEST(Fecha, DiasDesdeCivilIdaYVuelta) {
  const struct {
    FechaCivil f;
    std::int64_t dias;
    const char* texto;
  } casos[] = {
      {{1970, 1, 1}, 0, "1970-01-01"},       {{1969, 12, 31}, -1, "1969-12-31"},   {{2000, 2, 29}, 11016, "2000-02-29"},
      {{2026, 12, 20}, 20807, "2026-12-20"}, {{1900, 3, 1}, -25508, "1900-03-01"}, {{2100, 2, 28}, 47540, "2100-02-28"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(diasDesdeCivil(c.f), c.dias) << c.texto;
    EXPECT_EQ(civilDeDias(c.dias), c.f) << c.texto;
    EXPECT_EQ(textoFecha(c.f), c.texto);
    EXPECT_EQ(leerFecha(c.texto), c.f);
  }
}

TEST(Fecha, LeerFechaRechazaLoQueNoEsUnDia) {
  for (const char* t :
       {"2025-02-29", "2025-13-01", "2025-00-10", "2025-04-31", "2025-1-01", "25-01-01", "2025/01/01", ""})
    EXPECT_FALSE(leerFecha(t).has_value()) << t;
  EXPECT_TRUE(leerFecha("2024-02-29").has_value());
}

TEST(Fecha, MarcasIsoEnUtc) {
  const struct {
    std::int64_t ms;
    const char* iso;
  } casos[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1'750'000'000'123, "2025-06-15T15:06:40.123Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
      {951'782'400'000, "2000-02-29T00:00:00.000Z"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(isoDeMs(c.ms), c.iso);
    EXPECT_EQ(msDeIso(c.iso), c.ms) << c.iso;
  }
  EXPECT_EQ(msDeIso("2025-06-15T15:06:40Z"), 1'750'000'000'000);
  EXPECT_EQ(msDeIso("2025-06-15T15:06:40.1234567Z"), 1'750'000'000'123) << "la fracción se trunca";
  for (const char* t : {"2025-06-15T15:06:40", "2025-06-15 15:06:40Z", "2025-06-15T25:00:00Z", "2025-06-15T15:06:40.Z",
                        "2025-02-30T00:00:00Z", "x"})
    EXPECT_FALSE(msDeIso(t).has_value()) << t;
}

TEST(Zona, DesplazamientoAAmbosLadosDeCadaCambioDeHorario) {
  const struct {
    const char* zona;
    std::int64_t instante;  // segundos UTC
    std::int64_t desplazamiento;
  } casos[] = {
      // Nueva York 2026: entra el horario de verano el 8 de marzo a las 07:00 UTC y sale el 1 de
      // noviembre a las 06:00 UTC.
      {"America/New_York", 1'772'953'199, -18000},
      {"America/New_York", 1'772'953'200, -14400},
      {"America/New_York", 1'793'512'799, -14400},
      {"America/New_York", 1'793'512'800, -18000},
      // 2040, después de la última transición escrita en el archivo: rige la regla del pie.
      {"America/New_York", 2'215'061'999, -18000},
      {"America/New_York", 2'215'062'000, -14400},
      {"Europe/Madrid", 1'774'745'999, 3600},
      {"Europe/Madrid", 1'774'746'000, 7200},
      // Bogotá: -5 h hoy y en adelante (en 1992 hubo horario de racionamiento, -4 h).
      {"America/Bogota", 1'797'768'000, -18000},
      {"America/Bogota", 2'224'713'600, -18000},
      {"America/Bogota", 709'948'800, -14400},
      {"UTC", 1'797'768'000, 0},
  };
  for (const auto& c : casos)
    EXPECT_EQ(desplazamientoSegundos(c.zona, c.instante), c.desplazamiento) << c.zona << " " << c.instante;
}

TEST(Zona, NombresQueNoSonZonasNoSeLeen) {
  for (const char* z : {"", "Marte/Olympus", "../../etc/passwd", "/etc/localtime", "America/../../etc/passwd"})
    EXPECT_FALSE(desplazamientoSegundos(z, 0).has_value()) << z;
}

TEST(Zona, ElDiaLocalEmpiezaEnSuMedianocheOAlTerminarElSalto) {
  const struct {
    const char* zona;
    FechaCivil dia;
    std::int64_t inicio;  // segundos UTC
  } casos[] = {
      {"America/Bogota", {2026, 12, 20}, 1'797'742'800},  // 05:00 UTC
      {"America/New_York", {2026, 3, 8}, 1'772'946'000},  // medianoche EST, 05:00 UTC
      {"America/New_York", {2026, 3, 9}, 1'773'028'800},  // ya en EDT, 04:00 UTC
      {"America/Havana", {2026, 3, 8}, 1'772'946'000},    // 00:00 no existe: empieza a la 01:00 (-4 h)
      {"America/Santiago", {2026, 9, 6}, 1'788'667'200},  // 00:00 no existe: empieza a la 01:00 (-3 h)
  };
  for (const auto& c : casos) EXPECT_EQ(inicioDelDia(c.zona, c.dia), c.inicio) << c.zona << " " << textoFecha(c.dia);
}

}  // namespace
}  // namespace tolvena::fecha
