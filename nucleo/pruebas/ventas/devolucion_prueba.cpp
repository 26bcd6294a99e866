/*
 * Checks the arithmetic of returns: how much of each sold line can still be returned, when a sale
 * counts as fully returned, how typed quantities are read and shown, and what a filled form leads
 * to. The form tests build a FormularioDevolucion for each case and pass it to revisarDevolucion,
 * which gives the requested lines, the estimate, the first error and the way the money goes back.
 * Most results are compared as exact text; the split between debt and money handed over is
 * compared by numeric value.
 */
#include "tolvena/ventas/devolucion.hpp"

#include "tolvena/dinero/decimal.hpp"

#include <gtest/gtest.h>

namespace tolvena::ventas {
namespace {

using registros::Devolucion;
using registros::LineaDetalleVenta;
using registros::LineaDevolucion;

// Only the id and the quantity sold are filled, which is what the available amounts are worked out
// from in these tests.
LineaDetalleVenta linea(const char* id, const char* cantidad) {
  LineaDetalleVenta l;
  l.id = id;
  l.cantidad = cantidad;
  return l;
}

// Each pair is the id of a sold line and the quantity returned of it.
Devolucion devolucion(std::vector<std::pair<const char*, const char*>> lineas) {
  Devolucion d;
  for (const auto& [origen, cantidad] : lineas) {
    LineaDevolucion l;
    // This id ties the returned quantity to its sold line. A line without it is not subtracted
    // from any, as sinOrigen shows below.
    l.lineaOrigenId = std::string(origen);
    l.cantidad = cantidad;
    d.lineas.push_back(l);
  }
  return d;
}

TEST(DisponiblesPorLinea, SumaLasDevolucionesDeCadaLineaYNoBajaDeCero) {
  const std::vector<LineaDetalleVenta> lineas = {linea("a", "3.0000"), linea("b", "2.5000"), linea("c", "1.0000")};
  // Dos devoluciones de "a", una de "b" que se pasa (datos viejos) y una línea sin origen.
  Devolucion sinOrigen;
  sinOrigen.lineas.push_back(LineaDevolucion{});
  sinOrigen.lineas.back().cantidad = "9";
  // Of "a", 1 + 0.5 went back out of 3, so 1.5 remain. "b" shows 3 returned out of 2.5: the
  // returned figure is kept as it is and the available one stops at zero. "c" keeps its full unit
  // despite the 9 without origin.
  const auto d = disponiblesPorLinea(
      lineas, {devolucion({{"a", "1.0000"}, {"b", "3.0000"}}), devolucion({{"a", "0.5000"}}), sinOrigen});
  const std::vector<DisponibleLinea> esperado = {
      {"a", "1.5000", "1.5000"}, {"b", "3.0000", "0.0000"}, {"c", "0.0000", "1.0000"}};
  EXPECT_EQ(d, esperado);
  EXPECT_FALSE(devueltaPorCompleto(d));
}

TEST(DevueltaPorCompleto, SoloConLineasYTodasEnCero) {
  // An empty list would meet "all at zero" trivially, so it has to be ruled out on its own.
  EXPECT_FALSE(devueltaPorCompleto({}));
  EXPECT_TRUE(devueltaPorCompleto({{"a", "1.0000", "0.0000"}, {"b", "2.0000", "0.0000"}}));
  // The smallest amount four decimals can hold is enough to keep the sale open.
  EXPECT_FALSE(devueltaPorCompleto({{"a", "1.0000", "0.0000"}, {"b", "0.0000", "0.0001"}}));
}

TEST(CantidadDevolucion, DigitosConHastaCuatroDecimalesYMayorQueCero) {
  const struct {
    const char* entrada;
    std::optional<std::string> esperado;
  } casos[] = {
      {"2.5", "2.5000"},    {"2,5", "2.5000"},         {" 3 ", "3.0000"},     {"0.0001", "0.0001"},
      {"2.5555", "2.5555"}, {"2.55555", std::nullopt}, {"0", std::nullopt},   {"0.0000", std::nullopt},
      {"", std::nullopt},   {"-1", std::nullopt},      {"1e3", std::nullopt}, {"2.", std::nullopt},
      {".5", std::nullopt}, {"1.2.3", std::nullopt},   {"dos", std::nullopt}, {"123456789012345", std::nullopt},
  };
  // Comma and point both work as separator, outer spaces are ignored and the result is filled up
  // to four decimals. A fifth decimal is rejected, not rounded, and digits are needed on both
  // sides of the separator, so "2." and ".5" give nothing.
  for (const auto& c : casos) EXPECT_EQ(cantidadDevolucion(c.entrada), c.esperado) << '"' << c.entrada << '"';
}

TEST(CantidadSimple, QuitaLosCerosDeSobra) {
  const std::pair<const char*, const char*> casos[] = {
      {"3.0000", "3"}, {"2.5000", "2.5"}, {"0.0000", "0"}, {"10", "10"}, {"1.2340", "1.234"}};
  // Only zeros after the decimal point are dropped: "10" keeps its own, and "0.0000" loses the
  // point as well.
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(cantidadSimple(entrada), esperado) << entrada;
}

// The quantity defaults to empty text, which stands for a line where nothing was typed.
LineaFormulario lf(const char* id, const char* descripcion, const char* precio, const char* disponible,
                   const char* cantidad = "") {
  return {id, descripcion, precio, disponible, cantidad};
}

TEST(RevisarDevolucion, MensajesEnOrdenYLineasValidas) {
  // The expected estimates come from these lines: up to 2 of Arroz at 3000 and up to 1 of Queso at
  // 12000.
  const std::vector<LineaFormulario> lineas = {lf("a", "Arroz", "3000", "2.0000"), lf("b", "Queso", "12000", "1.0000")};
  const struct {
    const char* caso;
    bool toda;
    const char* cantidadA;
    const char* cantidadB;
    const char* motivo;
    std::optional<std::string> error;
    std::vector<LineaPedida> pedidas;
    const char* estimado;
  } casos[] = {
      {"toda la venta toma lo disponible",
       true,
       "9",
       "",
       "dañado",
       std::nullopt,
       {{"a", "2.0000"}, {"b", "1.0000"}},
       "18000.0000"},
      {"nada escrito", false, "", "0", "dañado", "Indica qué producto se devuelve y cuántas unidades.", {}, "0.0000"},
      {"solo cantidades inválidas",
       false,
       "2.55555",
       "abc",
       "dañado",
       "Indica qué producto se devuelve y cuántas unidades.",
       {},
       "0.0000"},
      {"peso con decimales válido", false, "1.5", "", "dañado", std::nullopt, {{"a", "1.5000"}}, "4500.0000"},
      {"la línea inválida queda fuera", false, "2.55555", "1", "dañado", std::nullopt, {{"b", "1.0000"}}, "12000.0000"},
      {"más de lo vendido nombra la primera",
       false,
       "3",
       "2",
       "dañado",
       "No puedes devolver más de lo vendido de Arroz.",
       {{"a", "3.0000"}, {"b", "2.0000"}},
       "33000.0000"},
      {"lo excedido va antes que el motivo",
       false,
       "1",
       "2",
       "",
       "No puedes devolver más de lo vendido de Queso.",
       {{"a", "1.0000"}, {"b", "2.0000"}},
       "27000.0000"},
      {"motivo corto tras recortar",
       false,
       "1",
       "",
       "  ab  ",
       "Explica el motivo de la devolución.",
       {{"a", "1.0000"}},
       "3000.0000"},
      {"motivo de tres con tilde", false, "1", "", " ñaé ", std::nullopt, {{"a", "1.0000"}}, "3000.0000"},
  };
  for (const auto& c : casos) {
    FormularioDevolucion f;
    // When true, the typed quantities are ignored and each line takes what it has available: the
    // "9" of the first case becomes 2, and 2 × 3000 + 12000 gives 18000.
    f.todaLaVenta = c.toda;
    // Every case starts from a fresh copy of the lines, so the quantities written next do not leak
    // into the following one.
    f.lineas = lineas;
    f.lineas[0].cantidad = c.cantidadA;
    f.lineas[1].cantidad = c.cantidadB;
    // The reason is trimmed before it is measured, so "  ab  " counts as two and is too short. "
    // ñaé " passes with three characters although it takes five bytes in UTF-8.
    f.motivo = c.motivo;
    // Exceeding what is available is reported before a missing reason, and the message names the
    // first line that exceeds. Lines and estimate are filled in even then: 3 × 3000 + 2 × 12000 =
    // 33000.
    const auto r = revisarDevolucion(f);
    EXPECT_EQ(r.error, c.error) << c.caso;
    EXPECT_EQ(r.lineas, c.pedidas) << c.caso;
    EXPECT_EQ(r.estimado, c.estimado) << c.caso;
  }
}

TEST(RevisarDevolucion, MedioDelReintegroYCredito) {
  const struct {
    const char* medio;
    bool credito;
    std::optional<std::string> esperado;
  } casos[] = {
      {"como_pago", false, std::nullopt},        {"como_pago", true, "efectivo"}, {"efectivo", true, "efectivo"},
      {"transferencia", false, "transferencia"}, {"tarjeta", true, "tarjeta"},
  };
  // "como_pago" leaves the method empty, except in a credit sale, where it becomes cash. A method
  // chosen explicitly is kept whether or not the sale was on credit.
  for (const auto& c : casos) {
    FormularioDevolucion f;
    f.lineas = {lf("a", "Arroz", "3000", "1")};
    f.motivo = " cambio ";
    f.medio = c.medio;
    f.credito = c.credito;
    const auto r = revisarDevolucion(f);
    EXPECT_EQ(r.reembolsoMetodo, c.esperado) << c.medio << c.credito;
    EXPECT_EQ(r.motivo, "cambio");
  }
}

TEST(RevisarDevolucion, LoQueAunSeDebeBajaPrimeroYSoloElRestoSeEntrega) {
  const struct {
    const char* caso;
    const char* saldo;
    const char* cantidad;
    const char* baja;
    const char* entrega;
  } casos[] = {
      {"sin deuda todo se entrega", "0", "2", "0", "6000"},
      {"deuda mayor que lo devuelto: nada se entrega", "9000", "2", "6000", "0"},
      {"deuda menor: baja toda y se entrega el resto", "2000", "2", "2000", "4000"},
      {"deuda igual a lo devuelto", "6000", "2", "6000", "0"},
      {"un saldo negativo no cuenta como deuda", "-500", "1", "0", "3000"},
  };
  // Two units at 3000 are worth 6000. With a debt of 2000, that amount lowers the debt and 4000 is
  // handed over; with 9000 owed, the whole 6000 goes to the debt. A negative balance counts as
  // zero.
  for (const auto& c : casos) {
    FormularioDevolucion f;
    f.todaLaVenta = false;
    f.lineas = {lf("a", "Arroz", "3000", "5", c.cantidad)};
    f.motivo = "cambio";
    f.saldoPendiente = c.saldo;
    const auto r = revisarDevolucion(f);
    // Compared as numbers because the expected values are written without decimals.
    EXPECT_EQ(dinero::comparar(r.bajaDeuda, c.baja), 0) << c.caso << " baja " << r.bajaDeuda;
    EXPECT_EQ(dinero::comparar(r.entrega, c.entrega), 0) << c.caso << " entrega " << r.entrega;
    // Whatever the split, both parts must add up to the estimate, so no money is lost or created.
    EXPECT_EQ(dinero::comparar(dinero::sumar(r.bajaDeuda, r.entrega), r.estimado), 0) << c.caso;
  }
}

TEST(NombreCliente, MostradorClienteONombre) {
  EXPECT_EQ(nombreCliente(std::nullopt, std::nullopt), "Mostrador");
  // The id decides, not the name: with an empty id the sale belongs to the counter even if a name
  // comes along. An id without a name falls back to "Cliente".
  EXPECT_EQ(nombreCliente(std::string(""), std::string("María")), "Mostrador");
  EXPECT_EQ(nombreCliente(std::string("t1"), std::string("María Pérez")), "María Pérez");
  EXPECT_EQ(nombreCliente(std::string("t1"), std::nullopt), "Cliente");
}

}  // namespace
}  // namespace tolvena::ventas
