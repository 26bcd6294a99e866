/*
 * Feeds typed amounts to leerNumeroEscrito and checks the outcome as text: an accepted amount
 * comes back with four decimals, a rejected one with a specific message. One table covers plain
 * amounts under the integer and the four-decimal options, the other covers percentages. Both loops
 * take a null valor to mean that rejection is expected, so one row type serves the two outcomes.
 */
#include "tolvena/dinero/lectura.hpp"

#include <gtest/gtest.h>

#include "tolvena/dinero/validacion.hpp"

namespace tolvena::dinero {
namespace {

struct Caso {
  const char* texto;
  OpcionesLectura opciones;
  const char* valor;  // nullptr cuando se rechaza
  // Compared only when valor is null; accepted rows leave it empty.
  std::string_view mensaje;
};

constexpr OpcionesLectura kEnteros{};
constexpr OpcionesLectura kDecimales{4, false};
constexpr OpcionesLectura kPorcentaje{0, true};

TEST(Lectura, LeeLaEscrituraColombianaYRechazaLoQueNoSePuedeLeer) {
  // Under kEnteros "4.200,00" passes because its decimals are zeros, while "2,5" fails with
  // kMensajeSinDecimales. Empty text is accepted as zero, but a lone "$" is not.
  const Caso casos[] = {
      {"4200", kEnteros, "4200.0000", {}},
      {"4.200", kEnteros, "4200.0000", {}},
      {"$ 4.200", kEnteros, "4200.0000", {}},
      {"1.234.567", kEnteros, "1234567.0000", {}},
      {"4.200,00", kEnteros, "4200.0000", {}},
      {"  50000 ", kEnteros, "50000.0000", {}},
      {"", kEnteros, "0.0000", {}},
      {"007", kEnteros, "7.0000", {}},
      {"2,5", kDecimales, "2.5000", {}},
      {",5", kDecimales, "0.5000", {}},
      {"4.200,50", kDecimales, "4200.5000", {}},
      {"1,2345", kDecimales, "1.2345", {}},
      // Un punto que no separa miles no se adivina: ni 25 ni 2,5.
      {"2.5", kEnteros, nullptr, kMensajeNoSeLee},
      {"2.5", kDecimales, nullptr, kMensajeNoSeLee},
      {"12.34.567", kEnteros, nullptr, kMensajeNoSeLee},
      {"4200.", kEnteros, nullptr, kMensajeNoSeLee},
      {".200", kEnteros, nullptr, kMensajeNoSeLee},
      // Escritura de otro país: coma de miles y punto decimal.
      {"4,200.50", kDecimales, nullptr, kMensajeNoSeLee},
      {"1,2,3", kDecimales, nullptr, kMensajeNoSeLee},
      {"2,5", kEnteros, nullptr, kMensajeSinDecimales},
      {"1,23456", kDecimales, nullptr, "Usa hasta 4 decimales"},
      {"-5000", kEnteros, nullptr, kMensajeNoNegativo},
      {"5000-", kEnteros, nullptr, kMensajeNoNegativo},
      {"\xE2\x88\x92"
       "5000",
       kEnteros, nullptr, kMensajeNoNegativo},
      {"cinco", kEnteros, nullptr, kMensajeNoSeLee},
      {"5e3", kEnteros, nullptr, kMensajeNoSeLee},
      {"+5", kEnteros, nullptr, kMensajeNoSeLee},
      {"$", kEnteros, nullptr, kMensajeNoSeLee},
      {"123456789012345", kEnteros, nullptr, kMensajeMuyGrande},
      {"10%", kEnteros, nullptr, kMensajeNoSeLee},
  };
  // The checks are EXPECT, so a failing row does not hide the ones after it; the streamed text
  // tells which row failed.
  for (const auto& c : casos) {
    const auto r = leerNumeroEscrito(c.texto, c.opciones);
    if (c.valor) {
      EXPECT_TRUE(r.ok) << c.texto << ": " << r.mensaje;
      EXPECT_EQ(r.valor, c.valor) << c.texto;
      EXPECT_FALSE(r.esPorcentaje) << c.texto;
    } else {
      EXPECT_FALSE(r.ok) << c.texto << " se leyó como " << r.valor;
      EXPECT_EQ(r.mensaje, c.mensaje) << c.texto;
    }
  }
}

TEST(Lectura, UnPorcentajeSeLeeAparteYNuncaPasaDeCien) {
  // "12,5 %" keeps its decimal although kPorcentaje allows none for amounts, so that limit does
  // not reach percentages. The cap is inclusive: 100% passes and 150% fails.
  const Caso casos[] = {
      {"10%", kPorcentaje, "10.0000", {}},
      {"12,5 %", kPorcentaje, "12.5000", {}},
      {"100%", kPorcentaje, "100.0000", {}},
      {"0%", kPorcentaje, "0.0000", {}},
      {"150%", kPorcentaje, nullptr, kMensajePorcentajeMayor},
      {"%", kPorcentaje, nullptr, kMensajeNoSeLee},
      {"-10%", kPorcentaje, nullptr, kMensajeNoNegativo},
      {"10%%", kPorcentaje, nullptr, kMensajeNoSeLee},
  };
  for (const auto& c : casos) {
    const auto r = leerNumeroEscrito(c.texto, c.opciones);
    if (c.valor) {
      EXPECT_TRUE(r.ok && r.esPorcentaje) << c.texto << ": " << r.mensaje;
      EXPECT_EQ(r.valor, c.valor) << c.texto;
    } else {
      EXPECT_FALSE(r.ok) << c.texto;
      EXPECT_EQ(r.mensaje, c.mensaje) << c.texto;
    }
  }
  // Sin la opción, un monto sin "%" sigue siendo pesos.
  const auto pesos = leerNumeroEscrito("1.000", kPorcentaje);
  // The cap of one hundred depends on the sign, not on the option: "1.000" is read here as
  // 1000.0000.
  EXPECT_TRUE(pesos.ok && !pesos.esPorcentaje);
  EXPECT_EQ(pesos.valor, "1000.0000");
}

}  // namespace
}  // namespace tolvena::dinero
