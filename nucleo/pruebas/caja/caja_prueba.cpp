/*
 * Follows a cash shift through its whole life: the state shown while it is open, the count of
 * bills and coins, the closing record, the printed receipt and the notice for sales that arrive
 * later. Most cases start from one sample shift, turn it into a state with estadoCaja, and feed
 * that state to registroCierre, whose record then goes to comprobanteCierre or avisoPosterior.
 * Amounts travel as decimal text with four places, so comparisons check the exact string and not
 * just the value.
 */
#include "tolvena/caja/caja.hpp"

#include <gtest/gtest.h>

namespace tolvena::caja {
namespace {

// Base 200 000, ventas en efectivo 350 000 de las que 10 000 son propina, ingreso 50 000,
// retiro 100 000 y gasto 20 000: el servicio reporta 480 000 en caja.
TurnoAbierto turnoDeEjemplo() {
  // Returns a fresh copy on each call, so a test can clear the tips or rename the register without
  // affecting the others.
  TurnoAbierto t;
  t.id = "0190b5a0-0000-7000-8000-000000000001";
  t.caja = "Principal";
  t.baseEfectivo = "200000.0000";
  t.cajaEsperada = "480000.0000";
  t.propinas = {{"tarjeta", "2000.0000"}, {"efectivo", "10000.0000"}};
  t.ingresos = "50000.0000";
  t.retiros = "100000.0000";
  t.gastos = "20000.0000";
  return t;
}

TEST(Caja, DiferenciaDelConteo) {
  // The sign is counted minus expected, while the third field holds the size without sign: 479000
  // - 480000 gives -1000.0000 and 1000.0000.
  EXPECT_EQ(cuadre("480000", "480000"), (Cuadre{"0.0000", "cuadra", "0.0000"}));
  EXPECT_EQ(cuadre("480000", "479000"), (Cuadre{"-1000.0000", "faltan", "1000.0000"}));
  EXPECT_EQ(cuadre("480000", "481000"), (Cuadre{"1000.0000", "sobran", "1000.0000"}));
}

TEST(Caja, EstadoConTurnoDerivaLasVentasEnEfectivoComoResto) {
  const auto e = estadoCaja(turnoDeEjemplo(), {}, std::nullopt, "Ana", "9:05");
  EXPECT_TRUE(e.abierta);
  // The register called "Principal" is shown with the generic name "Caja"; another name, such as
  // "Barra" below, is kept.
  EXPECT_EQ(e.nombre, "Caja");
  EXPECT_EQ(e.turno, "Turno abierto a las 9:05");
  EXPECT_EQ(e.esperado, "480000.0000");
  // 480000 - 200000 - 50000 + 100000 + 20000 = 350000, and taking off the 10000 cash tip leaves
  // 340000. The 2000 card tip plays no part.
  EXPECT_EQ(e.ventasEfectivo, "340000.0000");
  EXPECT_EQ(e.contadoInicial, "200000.0000");
}

TEST(Caja, EstadoSinTurno) {
  const auto e = estadoCaja(std::nullopt, {}, std::nullopt, "Ana", "");
  EXPECT_FALSE(e.abierta);
  EXPECT_EQ(e.turno, "Sin turno abierto, sesión de Ana");
  // Without a shift the expected amount is the short text "0", not "0.0000".
  EXPECT_EQ(e.esperado, "0");
  EXPECT_FALSE(e.turnoId.has_value());
  auto otra = turnoDeEjemplo();
  otra.caja = "Barra";
  EXPECT_EQ(estadoCaja(otra, {}, std::nullopt, "Ana", "9:05").nombre, "Barra");
}

TEST(Caja, ContadorSujetaLosConteosYUsaElTotalEscrito) {
  // Non-digits are dropped and only the first four digits are kept, which matches the 9999 ceiling
  // of ajustarConteo.
  EXPECT_EQ(conteoDesdeTexto("12345"), 1234);
  EXPECT_EQ(conteoDesdeTexto("0a7"), 7);
  EXPECT_EQ(conteoDesdeTexto(""), 0);
  EXPECT_EQ(ajustarConteo(9995, 10), 9999);
  EXPECT_EQ(ajustarConteo(3, -10), 0);
  std::vector<std::int64_t> conteos(kDenominaciones.size(), 0);
  // Ten bills of 50 000 plus three pieces at index 10, worth 50 each, make 500000 + 150 = 500150,
  // with 13 pieces.
  conteos[1] = ajustarConteo(0, 10);  // Mayús + flecha arriba en el billete de 50 000
  conteos[10] = 3;
  const auto t = totalContador(conteos, std::nullopt);
  EXPECT_EQ(t.total, "500150.0000");
  EXPECT_EQ(t.piezas, 13);
  // A typed total replaces the one computed from the counts, and its dots are read as thousands
  // separators.
  EXPECT_EQ(totalContador(conteos, std::string("1.234.000")).total, "1234000.0000");
}

TEST(Caja, CierreYComprobante) {
  auto estado = estadoCaja(turnoDeEjemplo(), {}, std::nullopt, "Ana", "9:05");
  const auto c = registroCierre(estado, "479000", "  vuelto mal dado  ", "2026-12-20T23:00:00.000Z");
  EXPECT_EQ(c.diferencia, "-1000.0000");
  EXPECT_EQ(c.nota, "vuelto mal dado");
  EXPECT_EQ(c.turnoId, turnoDeEjemplo().id);
  const auto t = comprobanteCierre(c, "20/12/2026 6:00 p. m.");
  EXPECT_EQ(t.numero, "Cierre de caja");
  EXPECT_EQ(t.total, "$479.000");
  EXPECT_EQ(t.pie, "Nota: vuelto mal dado");
  // The comparison fixes the order as well as the text. The tip total, 12000, is the sum of the
  // two tip lines, and cash comes before card although the sample shift lists card first.
  const std::vector<LineaTiquete> esperadas = {
      {"", "Efectivo inicial", "$200.000"},
      {"", "Ventas en efectivo", "$340.000"},
      {"", "Propina cobrada (no es venta)", "$12.000"},
      {"", "Propina en efectivo", "$10.000"},
      {"", "Propina en tarjeta", "$2.000"},
      {"", "Ingresos", "$50.000"},
      {"", "Retiros", "$100.000"},
      {"", "Gastos", "$20.000"},
      {"", "Debe haber", "$480.000"},
      {"", "Diferencia", "-$1.000"},
  };
  EXPECT_EQ(t.lineas, esperadas);
}

TEST(Caja, ComprobanteSinPropinasNiNota) {
  auto turno = turnoDeEjemplo();
  turno.propinas.clear();
  const auto c = registroCierre(estadoCaja(turno, {}, std::nullopt, "Ana", "9:05"), "480000", "", "x");
  const auto t = comprobanteCierre(c, "x");
  // The tip total and its two detail lines disappear, leaving 7 of the 10 lines. With no tip to
  // subtract, cash sales rise to 350000.
  EXPECT_EQ(t.lineas.size(), 7u);
  EXPECT_EQ(t.lineas[1], (LineaTiquete{"", "Ventas en efectivo", "$350.000"}));
  EXPECT_FALSE(t.pie.has_value());
}

TEST(Caja, CierreLlevaTarjetaYTransferenciaAunqueNoEntrenAlCajon) {
  auto turno = turnoDeEjemplo();
  turno.ventas = {{"efectivo", "340000.0000"}, {"tarjeta", "45000.0000"}, {"credito", "9000.0000"}};
  const auto e = estadoCaja(turno, {}, std::nullopt, "Ana", "9:05");
  // A missing transfer is filled in as zero, and credit sales are left out of this map.
  const MapaMontos esperado = {{"tarjeta", "45000.0000"}, {"transferencia", "0.0000"}};
  EXPECT_EQ(e.ventasOtrosMedios, esperado);
  EXPECT_EQ(e.esperado, "480000.0000");  // no cambian lo que debe haber
  const auto c = registroCierre(e, "480000", "", "x");
  EXPECT_EQ(c.ventasOtrosMedios, esperado);
  const auto t = comprobanteCierre(c, "x");
  // Solo los medios con ventas, después de la diferencia.
  EXPECT_EQ(t.lineas.back(), (LineaTiquete{"", "Ventas con tarjeta", "$45.000"}));
  EXPECT_EQ(t.lineas[t.lineas.size() - 2].descripcion, "Diferencia");
}

TEST(Caja, AvisoDeVentasQueLlegaronDespuesDelCierre) {
  const auto c = registroCierre(estadoCaja(turnoDeEjemplo(), {}, std::nullopt, "Ana", "9:05"), "480000", "", "x");
  UltimoCierreServicio s{turnoDeEjemplo().id, "480000.0000", {"35000.0000", 2, 1}};
  const auto aviso = avisoPosterior(c, s);
  ASSERT_TRUE(aviso.has_value());
  // 480000 expected at closing plus the 35000 that came later gives 515000.
  EXPECT_EQ(aviso->texto,
            "Llegaron 2 venta(s) y 1 cobro(s) de este turno hechos sin internet, por $35.000 en efectivo. El cierre no "
            "cambia: ahora debería haber $515.000 en el cajón.");
  // The notice needs the service's closing to belong to the same shift, and it also needs a
  // non-empty adjustment.
  s.turnoId = "otro";
  EXPECT_FALSE(avisoPosterior(c, s).has_value());
  s.turnoId = turnoDeEjemplo().id;
  s.ajustePosterior = {};
  EXPECT_FALSE(avisoPosterior(c, s).has_value());
  auto sinTurno = c;
  // A closing record with no shift id cannot be matched, so the notice is given even though the
  // service names another shift and sends no expected amount.
  sinTurno.turnoId.reset();
  EXPECT_TRUE(avisoPosterior(sinTurno, UltimoCierreServicio{"otro", std::nullopt, {"1.0000", 1, 0}}).has_value());
}

}  // namespace
}  // namespace tolvena::caja
