/*
 * Checks the two calculations behind a sale. calcularTotales turns catalogue items, chosen
 * quantities and optional extras into lines and sale totals; calcularCobro takes a total and a way
 * of paying and gives the rounding, the change and whether the sale can be confirmed. Amounts go
 * in as decimal text and come back with four decimals, so the tests compare exact strings. Several
 * tests change one field of the same input and calculate again, so earlier assignments stay in
 * force and their order matters.
 */
#include "tolvena/ventas/carrito.hpp"

#include <gtest/gtest.h>

#include "tolvena/ventas/cobro.hpp"

namespace tolvena::ventas {
namespace {

// Leaving incluye empty makes the price count as already containing IVA: two units at 1000 with 19
// % weigh 2000 in the discount tests, not 2380.
ItemCarrito item(const char* id, const char* precio, const char* iva, std::optional<bool> incluye = std::nullopt,
                 bool libre = false) {
  // The braces fill ItemCarrito by position, so this order must match its declaration. porPeso is
  // not passed; the test that needs it sets it afterwards.
  return {id, precio, iva, incluye, libre};
}

TEST(Carrito, PrecioSinIvaIncluidoSumaElIvaEncima) {
  // With incluye set to false, 19 % of 100 goes on top: the unit price becomes 119 while the
  // subtotal stays at 100.
  const auto t = calcularTotales({item("a", "100", "19", false, false)}, {{"a", "1"}}, {});
  ASSERT_EQ(t.lineas.size(), 1u);
  EXPECT_EQ(t.lineas[0].unitario, "119.0000");
  EXPECT_EQ(t.lineas[0].iva, "19.0000");
  EXPECT_EQ(t.subtotal, "100.0000");
  EXPECT_EQ(t.totalVenta, "119.0000");
}

TEST(Carrito, LineasEnOrdenDelCatalogoYNoDelOrdenDeAgregado) {
  // "x" is not in the catalogue and "b" has quantity zero, so neither gives a line. What remains
  // is 1 × 1000 + 2 × 200 = 1400, in three units.
  const auto t = calcularTotales({item("a", "1000", "0"), item("b", "500", "0"), item("c", "200", "0")},
                                 {{"c", "2"}, {"a", "1"}, {"x", "5"}, {"b", "0"}}, {});
  ASSERT_EQ(t.lineas.size(), 2u);
  EXPECT_EQ(t.lineas[0].productoId, "a");
  EXPECT_EQ(t.lineas[1].productoId, "c");
  EXPECT_EQ(t.unidades, 3);
  EXPECT_EQ(t.total, "1400.0000");
}

TEST(Carrito, DescuentoGlobalSeRepartePorLineasYNuncaSuperaLaVenta) {
  ExtrasCarrito extras;
  extras.descuentoGlobal = "100";
  // 100 split in three gives 33.33 for the first two lines, and the last one takes the remaining
  // 33.34, so the shares add up to exactly 100.
  auto t = calcularTotales({item("a", "1000", "0"), item("b", "1000", "0"), item("c", "1000", "0")},
                           {{"a", "1"}, {"b", "1"}, {"c", "1"}}, extras);
  EXPECT_EQ(t.lineas[0].total, "966.6700");
  EXPECT_EQ(t.lineas[1].total, "966.6700");
  EXPECT_EQ(t.lineas[2].total, "966.6600");
  EXPECT_EQ(t.descuentos, "100.0000");

  extras.descuentoGlobal = "999999";
  // The discount is capped at what the lines are worth, 2 × 1000 + 500 = 2500. IVA also drops to
  // zero because it comes from the line totals after the discount.
  t = calcularTotales({item("a", "1000", "19"), item("b", "500", "0")}, {{"a", "2"}, {"b", "1"}}, extras);
  EXPECT_EQ(t.totalVenta, "0.0000");
  EXPECT_EQ(t.descuentos, "2500.0000");
  EXPECT_EQ(t.iva, "0.0000");
}

TEST(Carrito, DescuentoGlobalDeCienSobreTresLineasIgualesDejaElRestoEnLaUltima) {
  ExtrasCarrito extras;
  extras.descuentoGlobal = "100";
  // The shares depend on the proportion between lines, not on their size: again 33.33, 33.33 and
  // 33.34, now taken from 100 each.
  const auto t = calcularTotales({item("a", "100", "0"), item("b", "100", "0"), item("c", "100", "0")},
                                 {{"a", "1"}, {"b", "1"}, {"c", "1"}}, extras);
  EXPECT_EQ(t.lineas[0].total, "66.6700");
  EXPECT_EQ(t.lineas[1].total, "66.6700");
  EXPECT_EQ(t.lineas[2].total, "66.6600");
}

TEST(Carrito, DescuentoDeLineaMayorQueSuBrutoDejaLaLineaEnCero) {
  ExtrasCarrito extras;
  extras.descuentos = {{"a", "5000"}};
  const auto t = calcularTotales({item("a", "1000", "19"), item("b", "2000", "0")}, {{"a", "2"}, {"b", "1"}}, extras);
  // The 5000 asked for is cut to the gross of the line, 2 × 1000, so its total stops at zero
  // instead of going negative.
  EXPECT_EQ(t.lineas[0].descuentoLinea, "2000.0000");
  EXPECT_EQ(t.lineas[0].total, "0.0000");
  EXPECT_EQ(t.baseDescuento, "2000.0000");  // la línea topada no aporta a la base del global
  EXPECT_EQ(t.totalVenta, "2000.0000");
  EXPECT_EQ(t.descuentos, "2000.0000");
}

TEST(Carrito, PropinaPorPorcentajeSobreElSubtotalRedondeadaAlPeso) {
  ExtrasCarrito extras;
  extras.propinaPorcentaje = "10";
  // 10 % of 12345.50 is 1234.55, which rounds to 1235. Only the tip is rounded, so the total keeps
  // its fifty cents.
  const auto t = calcularTotales({item("a", "12345.50", "0")}, {{"a", "1"}}, extras);
  EXPECT_EQ(t.propina, "1235.0000");
  EXPECT_EQ(t.total, "13580.5000");

  // propinaPorcentaje still says "10" here. A fixed value wins over the percentage, even when it
  // is zero, so an explicit "0" means no tip.
  extras.propinaValor = "0";
  const auto cero = calcularTotales({item("a", "12345.50", "0")}, {{"a", "1"}}, extras);
  EXPECT_EQ(cero.propina, "0.0000");
}

TEST(Carrito, CantidadConDecimalesSoloParaLoQueSeVendePorPeso) {
  auto arroz = item("r", "4000", "0");
  arroz.porPeso = true;
  // "p" is not sold by weight, so its 1.5 drops the whole line instead of being rounded. The total
  // is 2.5 × 4000 + 2 × 500 = 11000.
  const auto t = calcularTotales({arroz, item("p", "1000", "0"), item("q", "500", "0")},
                                 {{"r", "2.5"}, {"p", "1.5"}, {"q", "2"}}, {});
  ASSERT_EQ(t.lineas.size(), 2u);
  EXPECT_EQ(t.lineas[0].cantidad, "2.5000");
  EXPECT_EQ(t.lineas[0].bruto, "10000.0000");
  EXPECT_EQ(t.lineas[1].productoId, "q");
  EXPECT_EQ(t.unidades, 3);  // la línea por peso cuenta como un producto
  EXPECT_EQ(t.total, "11000.0000");

  // A decimal comma is not read here: the line disappears without an error. cantidadDevolucion, by
  // contrast, does accept the comma.
  const auto ilegibles = calcularTotales({arroz}, {{"r", "2,5"}}, {});
  EXPECT_TRUE(ilegibles.lineas.empty());
  const auto gramos = calcularTotales({arroz}, {{"r", "0.125"}}, {});
  EXPECT_EQ(gramos.total, "500.0000");
}

TEST(Carrito, ItemLibreSeVendeASuPropioPrecio) {
  const auto t = calcularTotales({item("l", "30000", "0", false, true)}, {{"l", "1"}}, {});
  EXPECT_EQ(t.lineas[0].unitario, "30000.0000");
}

TEST(Cobro, RedondeoDelEfectivoYVuelto) {
  const struct {
    const char* total;
    // Step between payable cash amounts; zero turns the rounding off.
    std::int64_t paso;
    const char* modo;
    const char* efectivo;
    const char* ajuste;
  } casos[] = {
      {"12530", 50, "cercano", "12550.0000", "20.0000"}, {"12525", 50, "cercano", "12550.0000", "25.0000"},
      {"12525", 50, "abajo", "12500.0000", "-25.0000"},  {"12501", 50, "arriba", "12550.0000", "49.0000"},
      {"12530", 0, "cercano", "12530.0000", "0.0000"},
  };
  // 12530 lies between 12500 and 12550 and is closer to the second, hence +20. 12525 is exactly
  // halfway: "cercano" goes up and "abajo" goes down, which gives a negative adjustment.
  for (const auto& c : casos) {
    EntradaCobro e;
    e.total = c.total;
    e.redondeo = dinero::RedondeoEfectivo{c.paso, c.modo};
    const auto r = calcularCobro(e);
    EXPECT_EQ(r.efectivo, c.efectivo) << c.total << " " << c.modo;
    EXPECT_EQ(r.ajusteRedondeo, c.ajuste) << c.total << " " << c.modo;
  }
  EntradaCobro e;
  e.total = "12530";
  e.recibido = "20000";
  // No rounding is set in this input, and the default still takes 12530 to 12550: the change is
  // 20000 − 12550 = 7450. The shortfall further down is measured against the same rounded amount,
  // 12550 − 10000 = 2550.
  auto r = calcularCobro(e);
  EXPECT_TRUE(r.alcanza);
  EXPECT_EQ(r.vuelto, "7450.0000");
  EXPECT_TRUE(r.puedeConfirmar);
  e.recibido = "10000";
  r = calcularCobro(e);
  EXPECT_FALSE(r.alcanza);
  EXPECT_EQ(r.falta, "2550.0000");
  EXPECT_FALSE(r.puedeConfirmar);
}

TEST(Cobro, TarjetaYTransferenciaNuncaSeRedondean) {
  for (const char* metodo : {"tarjeta", "transferencia"}) {
    EntradaCobro e;
    e.total = "12530";
    e.metodo = metodo;
    // 100 is far below the total, yet the sale can be confirmed: the cash received does not count
    // for these methods.
    e.recibido = "100";
    const auto r = calcularCobro(e);
    EXPECT_EQ(r.ajusteRedondeo, "0.0000");
    EXPECT_EQ(r.metodoPago, metodo);
    EXPECT_TRUE(r.puedeConfirmar);
  }
}

TEST(Cobro, PagoDivididoYFormaDelRegistro) {
  EntradaCobro e;
  e.total = "30000";
  e.mixto = true;
  e.montoEfectivo = "10000";
  e.montoTarjeta = "20000";
  // With two amounts above zero that add up to the total, the sale keeps a list of payments and
  // metodoPago stays empty; only metodoResumen says "mixto".
  auto r = calcularCobro(e);
  EXPECT_TRUE(r.cuadra);
  EXPECT_EQ(r.ajusteRedondeo, "0.0000");
  EXPECT_EQ(r.pagos, (std::vector<PagoRegistro>{{"efectivo", "10000.0000"}, {"tarjeta", "20000.0000"}}));
  EXPECT_FALSE(r.metodoPago.has_value());
  EXPECT_EQ(r.metodoResumen, "mixto");
  EXPECT_TRUE(r.puedeConfirmar);

  // mixto is still true, but only one amount is above zero, so the result is recorded as a plain
  // card sale with no payment list.
  e.montoEfectivo = "0";
  e.montoTarjeta = "30000";
  r = calcularCobro(e);
  EXPECT_EQ(r.metodoPago, "tarjeta");
  EXPECT_TRUE(r.pagos.empty());

  e.montoTarjeta = "25000";
  r = calcularCobro(e);
  EXPECT_FALSE(r.cuadra);
  EXPECT_EQ(r.restante, "5000.0000");
  EXPECT_FALSE(r.puedeConfirmar);

  // Going over the total blocks the confirmation just as falling short does: 35000 − 30000 leaves
  // 5000 too much.
  e.montoTarjeta = "35000";
  r = calcularCobro(e);
  EXPECT_EQ(r.sobrante, "5000.0000");
  EXPECT_FALSE(r.puedeConfirmar);

  e.montoTarjeta = "0";
  r = calcularCobro(e);
  EXPECT_EQ(r.metodoPago, "efectivo");  // ningún monto: el método único que sigue elegido
}

TEST(Cobro, LaParteFiadaEntraEnElRepartoPeroNoEnElEfectivo) {
  EntradaCobro e;
  e.total = "30030";
  e.mixto = true;
  e.montoEfectivo = "10030";
  e.montoCredito = "20000";
  // The recorded cash payment keeps its exact 10030, so the payments still add up to 30030. The
  // rounded 10050 is only what is collected in cash.
  auto r = calcularCobro(e);
  EXPECT_TRUE(r.cuadra);
  EXPECT_EQ(r.parteEfectivo, "10030.0000");
  EXPECT_EQ(r.efectivo, "10050.0000");  // solo el efectivo se redondea
  EXPECT_EQ(r.pagos, (std::vector<PagoRegistro>{{"efectivo", "10030.0000"}, {"credito", "20000.0000"}}));
  EXPECT_EQ(r.metodoResumen, "mixto");
  EXPECT_TRUE(r.puedeConfirmar);

  e.montoEfectivo = "0";
  e.montoCredito = "30030";
  r = calcularCobro(e);
  EXPECT_EQ(r.metodoPago, "credito");  // todo fiado: una venta a crédito sin pago dividido
  EXPECT_TRUE(r.pagos.empty());
  EXPECT_EQ(r.efectivo, "0.0000");

  e.montoCredito = "40000";
  EXPECT_EQ(calcularCobro(e).sobrante, "9970.0000");
}

TEST(Cobro, MontosRapidos) {
  EntradaCobro e;
  e.total = "60000";
  EXPECT_EQ(calcularCobro(e).montosRapidos, (std::vector<std::string>{"60000.0000", "100000.0000", "200000.0000"}));
  e.total = "50000";
  EXPECT_EQ(calcularCobro(e).montosRapidos, (std::vector<std::string>{"50000.0000", "100000.0000", "200000.0000"}));
  e.total = "1200";
  // Only the number of suggestions is checked for this small total, not their values.
  EXPECT_EQ(calcularCobro(e).montosRapidos.size(), 4u);
}

TEST(Cobro, MontosRapidosSiguenLosBilletesQueProbablementeEntregan) {
  const struct {
    const char* total;
    std::vector<std::string> montos;
  } casos[] = {
      {"11400", {"11400.0000", "12000.0000", "15000.0000", "20000.0000"}},
      {"12550", {"12550.0000", "13000.0000", "15000.0000", "20000.0000"}},
      {"25000", {"25000.0000", "30000.0000", "50000.0000", "100000.0000"}},
      {"87300", {"87300.0000", "88000.0000", "90000.0000", "100000.0000"}},
      {"150000", {"150000.0000", "200000.0000"}},
      {"250000", {"250000.0000", "300000.0000"}},
  };
  // The expected lists start with the exact total and climb through round amounts above it,
  // without repeats and with four at most. For 11400 they are 12000, 15000 and 20000; 25000 is
  // already round, so it goes on to 30000.
  for (const auto& c : casos) {
    EntradaCobro e;
    e.total = c.total;
    EXPECT_EQ(calcularCobro(e).montosRapidos, c.montos) << c.total;
  }
}

TEST(Cobro, NoSeConfirmaMientrasSeGuarda) {
  EntradaCobro e;
  e.total = "1000";
  e.guardando = true;
  EXPECT_FALSE(calcularCobro(e).puedeConfirmar);
}

}  // namespace
}  // namespace tolvena::ventas
