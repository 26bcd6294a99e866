/*
 * Fixes the exact results of the decimal arithmetic on which prices, taxes, discounts and tips
 * rest. A number enters as text, is held as an integer count of ten-thousandths and goes back to
 * text with four places, so no binary floating point is needed to state a result. The tests go
 * from reading and writing to the basic operations, then to rounding and splitting, where the
 * parts must add up to the original amount. The last one covers the validation rules, which are
 * stricter than the reader and produce the messages for the user.
 */
#include "tolvena/dinero/decimal.hpp"

#include <gtest/gtest.h>

#include "tolvena/dinero/validacion.hpp"

namespace tolvena::dinero {
namespace {

// Case with two operands and the expected text, shared by the tables for sums, products and
// percentages. In the percentage table b is the rate.
struct Binaria {
  const char* a;
  const char* b;
  const char* esperado;
};

TEST(Decimal, LeerTruncaDecimalesSobrantesYAceptaParteEnteraVacia) {
  const struct {
    const char* texto;
    long long escalado;
  } casos[] = {
      {"1.23456", 12345}, {"1.00005", 10000}, {"-2.5", -25000}, {".5", 5000},    {"007.5", 75000},
      {"-0", 0},          {"19", 190000},     {"0.0001", 1},    {"-.25", -2500},
  };
  for (const auto& c : casos) EXPECT_EQ(leerDecimal(c.texto), c.escalado) << c.texto;
}

TEST(Decimal, LeerTextoQueNoEsNumeroEsErrorDeProgramacion) {
  // The throwing reader and the optional one must reject the same texts. A comma, an exponent, a
  // plus sign or a leading space is not tolerated, and neither is a point or a minus sign with no
  // digits.
  for (const char* t : {"", "-", "abc", "1.2.3", "1,5", "1e5", "+1", " 1", "."}) {
    EXPECT_THROW(leerDecimal(t), ErrorDecimal) << t;
    EXPECT_FALSE(intentarLeerDecimal(t).has_value()) << t;
  }
}

TEST(Decimal, EscribirEsCanonicoYNuncaEscribeMenosCero) {
  EXPECT_EQ(escribirDecimal(0), "0.0000");
  // The integer part is zero here, so the sign has to be written separately or -0.5 would lose it.
  EXPECT_EQ(escribirDecimal(-5000), "-0.5000");
  EXPECT_EQ(escribirDecimal(125000000), "12500.0000");
  EXPECT_EQ(escribirDecimal(-1), "-0.0001");
  // "-0" reads as plain zero, which is why no sign can come back out.
  EXPECT_EQ(sumar("-0", "0"), "0.0000");
}

TEST(Decimal, SumarYRestarSonExactos) {
  // The last sum carries past fourteen integer digits: a result may be larger than what the
  // validation rules accept as input.
  const Binaria sumas[] = {
      {"0.1", "0.2", "0.3000"}, {"-1", "0.5", "-0.5000"}, {"99999999999999.9999", "0.0001", "100000000000000.0000"}};
  for (const auto& c : sumas) EXPECT_EQ(sumar(c.a, c.b), c.esperado) << c.a << "+" << c.b;
  EXPECT_EQ(restar("10", "12.5"), "-2.5000");
  // An empty list adds up to zero in the canonical form.
  EXPECT_EQ(sumarLista({}), "0.0000");
  EXPECT_EQ(sumarLista({"1", "2.5", "-0.25"}), "3.2500");
}

TEST(Decimal, MultiplicarRedondeaMitadLejosDeCero) {
  // Both operands carry a scale of 10^4, so the raw product has 10^8 and must be brought back with
  // rounding. 12.3457 × 0.5 = 6.17285 becomes 6.1729, and the negative case mirrors it. 1.00005
  // gives 1.0000 because the fifth decimal is already gone when the product is calculated.
  const Binaria casos[] = {
      {"2.5", "3", "7.5000"},
      {"1.00005", "1", "1.0000"},
      {"12.3456", "0.5", "6.1728"},
      {"-12.3457", "0.5", "-6.1729"},
      {"0.3333", "3", "0.9999"},
      {"12.3457", "0.5", "6.1729"},
      {"0.0001", "0.5", "0.0001"},
      {"-0.0001", "0.5", "-0.0001"},
      {"0.0001", "0.4999", "0.0000"},
      // Rango máximo: 10^14 × 10^14 en escala 10^8 llega a 10^36 sin desbordar 128 bits.
      {"99999999999999.9999", "99999999999999.9999", "9999999999999999980000000000.0000"},
      {"-99999999999999.9999", "99999999999999.9999", "-9999999999999999980000000000.0000"},
  };
  for (const auto& c : casos) EXPECT_EQ(multiplicar(c.a, c.b), c.esperado) << c.a << "×" << c.b;
}

TEST(Decimal, AplicarPorcentaje) {
  // Ties behave as in multiplication: 50 % of 0.0001 is 0.00005, which rounds away from zero to
  // 0.0001.
  const Binaria casos[] = {{"1000", "19", "190.0000"}, {"12345", "8", "987.6000"},   {"0.5", "1", "0.0050"},
                           {"0.0001", "50", "0.0001"}, {"-0.0001", "50", "-0.0001"}, {"100", "0", "0.0000"}};
  for (const auto& c : casos) EXPECT_EQ(aplicarPorcentaje(c.a, c.b), c.esperado) << c.a << " " << c.b;
}

TEST(Decimal, CompararYAlcanza) {
  // Values are compared, not texts, so a different number of decimals makes no difference.
  EXPECT_EQ(comparar("1", "1.0000"), 0);
  EXPECT_EQ(comparar("-1", "0"), -1);
  EXPECT_EQ(comparar("2", "1.9999"), 1);
  // The first amount covers the second when it is equal or greater.
  EXPECT_TRUE(alcanza("5", "5"));
  EXPECT_FALSE(alcanza("4.9999", "5"));
}

TEST(Decimal, RedondearCentavosYPeso) {
  // The halfway point moves away from zero on both sides: 10.005 goes to 10.01 and -10.005 to
  // -10.01. Results keep four places even when rounded to whole pesos.
  const struct {
    const char* entrada;
    const char* esperado;
  } centavos[] = {{"10.005", "10.0100"}, {"10.0049", "10.0000"}, {"-10.005", "-10.0100"}, {"-10.0049", "-10.0000"}},
    pesos[] = {{"1234.5", "1235.0000"}, {"1234.4999", "1234.0000"}, {"0", "0.0000"}};
  for (const auto& c : centavos) EXPECT_EQ(redondearCentavos(c.entrada), c.esperado) << c.entrada;
  for (const auto& c : pesos) EXPECT_EQ(redondearPeso(c.entrada), c.esperado) << c.entrada;
}

TEST(Decimal, FormatearPesos) {
  // Rounding to whole pesos comes before the sign is chosen, so -0.4 shows as $0 and -0.5 as -$1.
  // It also comes before grouping: 99999999999999.9999 gains a digit and its thousands dots are
  // placed accordingly.
  const struct {
    const char* entrada;
    const char* esperado;
  } casos[] = {{"-0.4", "$0"},
               {"0", "$0"},
               {"1000", "$1.000"},
               {"1234567.5", "$1.234.568"},
               {"-1500", "-$1.500"},
               {"999.4999", "$999"},
               {"-0.5", "-$1"},
               {"12500.0000", "$12.500"},
               {"99999999999999.9999", "$100.000.000.000.000"},
               {"100", "$100"}};
  for (const auto& c : casos) EXPECT_EQ(formatearPesos(c.entrada), c.esperado) << c.entrada;
}

TEST(Decimal, SepararIvaSiempreSumaElPrecioAlCentavo) {
  // The price is first rounded to the cent and the base is then price / (1 + rate), also to the
  // cent. For 1000 at 19 %, 840.336 becomes 840.34 and the tax is 159.66. With 10000.004 the extra
  // 0.004 is dropped before splitting.
  const struct {
    const char* precio;
    const char* porcentaje;
    BaseIva esperado;
  } casos[] = {
      {"11900", "19", {"10000.0000", "1900.0000"}}, {"1000", "19", {"840.3400", "159.6600"}},
      {"50", "5", {"47.6200", "2.3800"}},           {"2000", "0", {"2000.0000", "0.0000"}},
      {"-1000", "19", {"-840.3400", "-159.6600"}},  {"10000.004", "19", {"8403.3600", "1596.6400"}},
      {"119", "19", {"100.0000", "19.0000"}},
  };
  for (const auto& c : casos) {
    const BaseIva r = separarIva(c.precio, c.porcentaje);
    EXPECT_EQ(r, c.esperado) << c.precio << " al " << c.porcentaje;
    // This is the rule to keep when changing the split: base and tax add up to the price in cents,
    // with no cent lost or gained.
    EXPECT_EQ(sumar(r.base, r.iva), redondearCentavos(c.precio));
  }
}

TEST(Decimal, PrecioConIvaSoloSumaCuandoElPrecioNoLoIncluye) {
  EXPECT_EQ(precioConIva({"1000", "19", false}), "1190.0000");
  EXPECT_EQ(precioConIva({"1000", "19", true}), "1000.0000");
  // An unset flag counts as tax included, so only an explicit false adds the 19 %.
  EXPECT_EQ(precioConIva({"1000", "19", std::nullopt}), "1000.0000");
}

TEST(Decimal, TotalLineaYTopeDescuento) {
  // 3333.3333 × 3 = 9999.9999, which rounds to the cent as 10000.00.
  EXPECT_EQ(totalLinea("3333.3333", 3), "10000.0000");
  EXPECT_EQ(totalLinea("0.005", 1), "0.0100");
  EXPECT_EQ(totalLinea("1500", 0), "0.0000");
  // No discount means zero, and a discount larger than the amount is cut down to it.
  EXPECT_EQ(topeDescuento(std::nullopt, "100"), "0.0000");
  EXPECT_EQ(topeDescuento(std::string("150"), "100"), "100.0000");
  EXPECT_EQ(topeDescuento(std::string("50"), "100"), "50.0000");
}

// The modes work on the distance from zero, so "arriba" takes -12401 to -12450 and "abajo" takes
// -12449 to -12400. In "cercano" a tie moves away from zero: 12425 with a step of 50 gives 12450.
// A step of zero or less returns the text exactly as it came, without adding decimals. An unknown
// mode acts like "abajo": 12499 gives 12450, where "cercano" would give 12500.
TEST(Decimal, RedondearEfectivo) {
  const struct {
    const char* monto;
    long long paso;
    const char* modo;
    const char* esperado;
  } casos[] = {
      {"12420", 50, "cercano", "12400.0000"},    {"12425", 50, "cercano", "12450.0000"},
      {"12499", 50, "abajo", "12450.0000"},      {"12401", 50, "arriba", "12450.0000"},
      {"12400", 50, "arriba", "12400.0000"},     {"-12425", 50, "cercano", "-12450.0000"},
      {"12450", 100, "cercano", "12500.0000"},   {"12420.5000", 100, "cercano", "12400.0000"},
      {"12420.5", 0, "cercano", "12420.5"},      {"12420.5", -5, "arriba", "12420.5"},
      {"12499", 50, "cualquiera", "12450.0000"}, {"-12401", 50, "arriba", "-12450.0000"},
      {"-12449", 50, "abajo", "-12400.0000"},    {"12530", 50, "cercano", "12550.0000"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(redondearEfectivo(c.monto, c.paso, c.modo), c.esperado) << c.monto << " " << c.modo;
}

TEST(Decimal, CalcularAjusteRedondeo) {
  // The result is the rounded amount minus the original one. With no configuration the results
  // match a step of 50 to the nearest: 12420 goes down 20 to 12400 and 12530 goes up 20 to 12550.
  EXPECT_EQ(calcularAjusteRedondeo("12420", std::nullopt), "-20.0000");
  EXPECT_EQ(calcularAjusteRedondeo("12530", std::nullopt), "20.0000");
  EXPECT_EQ(calcularAjusteRedondeo("12525", RedondeoEfectivo{50, "abajo"}), "-25.0000");
  EXPECT_EQ(calcularAjusteRedondeo("0", std::nullopt), "0.0000");
  EXPECT_EQ(calcularAjusteRedondeo("-100", RedondeoEfectivo{100, "arriba"}), "0.0000");
  // A step of zero turns rounding off, so there is nothing to adjust.
  EXPECT_EQ(calcularAjusteRedondeo("12420", RedondeoEfectivo{0, "cercano"}), "0.0000");
}

TEST(Decimal, ProrratearYRepartirEnPesosNoPierdenNiCreanPlata) {
  using V = std::vector<std::string>;
  // The last part takes what is left after the others are rounded: 1000 - 2 × 333.3333 = 333.3334.
  // Rounding the three separately would lose 0.0001.
  EXPECT_EQ(prorratear("1000", {"10000", "10000", "10000"}), (V{"333.3333", "333.3333", "333.3334"}));
  EXPECT_EQ(prorratear("100", {"1", "2"}), (V{"33.3333", "66.6667"}));
  EXPECT_EQ(repartirEnPesos("1000", {"333.3333", "333.3333", "333.3334"}), (V{"333.0000", "333.0000", "334.0000"}));
  // Parts before the last go to whole pesos, 600.5 to 601, and the last gets 1000 - 601 = 399
  // instead of its own 600.
  EXPECT_EQ(repartirEnPesos("1000", {"600.5", "600"}), (V{"601.0000", "399.0000"}));
  // When the total has cents they end up in the last part, the only one that may not be whole.
  EXPECT_EQ(repartirEnPesos("1000.50", {"500.2", "500.3"}), (V{"500.0000", "500.5000"}));
}

TEST(Decimal, RepartirPropinaDejaSinPropinaAlCredito) {
  using V = std::vector<std::string>;
  // The answer has one entry per payment, in the same order, and the shares are whole pesos
  // proportional to each amount.
  EXPECT_EQ(repartirPropina({{"efectivo", "30000"}, {"tarjeta", "20000"}}, "5000"), (V{"3000.0000", "2000.0000"}));
  EXPECT_EQ(repartirPropina({{"efectivo", "10000"}, {"efectivo", "10000"}, {"nequi", "10000"}}, "1000"),
            (V{"333.0000", "333.0000", "334.0000"}));
  EXPECT_EQ(repartirPropina({{"credito", "50000"}}, "5000"), (V{"0.0000"}));
  // Credit keeps its place with zero and is also left out of the base: 750 and 250 are split over
  // 1000, not over 1100.
  EXPECT_EQ(repartirPropina({{"efectivo", "750"}, {"credito", "100"}, {"tarjeta", "250"}}, "1000"),
            (V{"750.0000", "0.0000", "250.0000"}));
  EXPECT_EQ(repartirPropina({{"efectivo", "750"}}, "0"), (V{"0.0000"}));
}

TEST(Decimal, ProrratearDescuentoEnCentavos) {
  using V = std::vector<std::string>;
  EXPECT_EQ(prorratearDescuento({"10000", "5000", "5000"}, "1000"), (V{"500.0000", "250.0000", "250.0000"}));
  // Shares are rounded to the cent: 33.333 becomes 33.33 twice, and the last line gets 33.34 to
  // complete 100.
  EXPECT_EQ(prorratearDescuento({"333.33", "333.33", "333.34"}, "100"), (V{"33.3300", "33.3300", "33.3400"}));
  // The discount stops at the sum of the lines, 300, so no line is discounted by more than its own
  // value.
  EXPECT_EQ(prorratearDescuento({"100", "200"}, "1000"), (V{"100.0000", "200.0000"}));
  // With no discount, or with lines that add up to zero, the result is the short text "0" for each
  // line; the second case also avoids dividing by zero.
  EXPECT_EQ(prorratearDescuento({"100", "200"}, "0"), (V{"0", "0"}));
  EXPECT_EQ(prorratearDescuento({"0", "0"}, "10"), (V{"0", "0"}));
}

TEST(Decimal, PorcentajeEnteroContarBloquesYSoloDigitos) {
  EXPECT_EQ(porcentajeEntero("1", "3"), 33);
  EXPECT_EQ(porcentajeEntero("2", "3"), 67);
  // 12.5 rounds up to 13. A zero total gives 0 instead of a division error.
  EXPECT_EQ(porcentajeEntero("1", "8"), 13);
  EXPECT_EQ(porcentajeEntero("3", "8"), 38);
  EXPECT_EQ(porcentajeEntero("5", "0"), 0);
  EXPECT_EQ(contarBloques("0", "1000"), 0);
  EXPECT_EQ(contarBloques("1", "1000"), 1);
  // Only complete blocks count, so 5999 over 1000 is 5.
  EXPECT_EQ(contarBloques("5999", "1000"), 5);
  // The thousands dot is removed like any other non-digit. Leading zeros go too, but at least one
  // "0" remains.
  EXPECT_EQ(soloDigitos("$ 12.500"), "12500");
  EXPECT_EQ(soloDigitos("007"), "7");
  EXPECT_EQ(soloDigitos("000"), "0");
  EXPECT_EQ(soloDigitos("abc"), "0");
}

TEST(ValidacionDecimal, MensajesExactosPorRegla) {
  // Each row holds the message expected from each of the three rules, with nullopt for accepted
  // text. The format is checked first, then the sign, then the range, so -5 as a percentage is
  // reported as negative and not as out of range. "-0" is rejected too, although the reader takes
  // it as zero. ".5" and "1.23456" also fail here even though leerDecimal accepts them.
  const struct {
    const char* texto;
    std::optional<std::string> decimal, noNegativo, porcentaje;
  } casos[] = {
      {"19", std::nullopt, std::nullopt, std::nullopt},
      {"007.5", std::nullopt, std::nullopt, std::nullopt},
      {"100", std::nullopt, std::nullopt, std::nullopt},
      {"100.0001", std::nullopt, std::nullopt, "Debe estar entre 0 y 100"},
      {"-0", std::nullopt, "No puede ser negativo", "No puede ser negativo"},
      {"-5", std::nullopt, "No puede ser negativo", "No puede ser negativo"},
      {"1,5", "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
      {"12.", "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
      {"123456789012345", "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
      {"12345678901234", std::nullopt, std::nullopt, "Debe estar entre 0 y 100"},
      {"1.23456", "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
      {".5", "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
      {"+1", "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
      {"1e5", "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
      {"", "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales",
       "Debe ser un decimal de hasta 14 enteros y 4 decimales"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(reglaDecimal(c.texto), c.decimal) << c.texto;
    EXPECT_EQ(reglaDecimalNoNegativo(c.texto), c.noNegativo) << c.texto;
    EXPECT_EQ(reglaPorcentajeDecimal(c.texto), c.porcentaje) << c.texto;
  }
}

}  // namespace
}  // namespace tolvena::dinero
