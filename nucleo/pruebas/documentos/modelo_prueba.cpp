/*
 * Follows a sale from its data to the printed result. totalesDocumento computes exact amounts with
 * four decimals, construirModelo turns the document and configuration into blocks with amounts
 * rounded to whole pesos, and the helpers read those blocks back as rows and texts. datosDeVenta
 * and dividirPrecuenta sit before that step, since they produce documents which are then built
 * like the rest. Most tests change one field of a sample document and check the rows that appear,
 * change or disappear.
 */
#include <gtest/gtest.h>

#include "documentos/ayuda.hpp"
#include "tolvena/documentos/formato.hpp"
#include "tolvena/documentos/modelo.hpp"

namespace tolvena::documentos {
namespace {

using namespace prueba;

// Prices include the tax, so the base is obtained by division: 119 / 1.19 = 100, leaving 19 of
// tax. The total stays at 119.
TEST(TotalesDocumento, UnaLineaDe119Al19TieneBase100EImpuesto19) {
  const auto d = documento("tiquete", {linea("Gaseosa", "1", "119", "iva", "19")});
  const auto t = totalesDocumento(d);
  ASSERT_EQ(t.impuestos.size(), 1u);
  EXPECT_EQ(t.impuestos[0], (GrupoImpuesto{"iva", "19", "100.0000", "19.0000"}));
  EXPECT_EQ(t.subtotal, "100.0000");
  EXPECT_EQ(t.total, "119.0000");

  const auto m = construirModelo(d, {});
  EXPECT_EQ(fila(m, "IVA 19% (base $100)"), "$19");
  EXPECT_EQ(fila(m, "Subtotal"), "$100");
  EXPECT_EQ(fila(m, "TOTAL"), "$119");
}

TEST(TotalesDocumento, DescuentoGlobalGruposYOrden) {
  auto d = documento("tiquete", {linea("A", "2", "5000", "iva", "19"), linea("B", "1", "10800", "inc", "8.0000"),
                                 linea("C", "1", "4000", "iva", "5", "1000"), linea("D", "1", "3000")});
  d.descuentoGlobal = "2000";
  d.propina = "1500";
  const auto t = totalesDocumento(d);
  // Net amounts before the global discount; line C is 4000 less its own 1000.
  EXPECT_EQ(t.netos, (std::vector<std::string>{"10000.0000", "10800.0000", "3000.0000", "3000.0000"}));
  // 2000 repartidos en centavos en proporción a los netos (746,27; 805,97; 223,88) y el resto,
  // 223,88, a la última.
  EXPECT_EQ(t.netosFinales, (std::vector<std::string>{"9253.7300", "9994.0300", "2776.1200", "2776.1200"}));
  // The final nets add up to the 26800 of the nets less the 2000 discount. Giving the remainder to
  // the last line is what keeps this sum exact after rounding the shares to cents.
  EXPECT_EQ(t.totalVenta, "24800.0000");
  ASSERT_EQ(t.impuestos.size(), 3u);  // por tipo y luego tarifa en orden de texto
  EXPECT_EQ(t.impuestos[0].tipo, "inc");
  // The rate was written "8.0000" and comes back as "8"; trailing zeros are dropped so that the
  // label reads well.
  EXPECT_EQ(t.impuestos[0].tarifa, "8");
  EXPECT_EQ(t.impuestos[1].tarifa, "19");
  EXPECT_EQ(t.impuestos[2].tarifa, "5");
  EXPECT_EQ(t.descuentos, "3000.0000");  // bruto 27800 − 24800: el de línea más el global
  EXPECT_EQ(t.propina, "1500.0000");
  // The tip is added after the sale total, 24800 + 1500, and takes no part in the taxes or the
  // discount.
  EXPECT_EQ(t.total, "26300.0000");
}

TEST(TotalesDocumento, UnaLineaNetaNegativaImprimeCero) {
  const auto d = documento("tiquete", {linea("Bono", "1", "1000", "ninguno", "0", "5000"), linea("Pan", "1", "2000")});
  const auto t = totalesDocumento(d);
  // 1000 − 5000 would be −4000; it is raised to zero, so the excess discount does not reduce the
  // other line, and the sale total stays at 2000.
  EXPECT_EQ(t.netos[0], "0.0000");
  EXPECT_EQ(t.totalVenta, "2000.0000");
  const auto m = construirModelo(d, {});
  const auto* tabla = prueba::tabla(m);
  ASSERT_NE(tabla, nullptr);
  // The row still shows the original unit price, and the full discount goes on a row of its own
  // below it.
  EXPECT_EQ(tabla->filas[0], (std::vector<std::string>{"1", "Bono", "$1.000", "$0"}));
  EXPECT_EQ(tabla->filas[1], (std::vector<std::string>{"", "Desc. -$5.000", "", ""}));
}

TEST(Formatos, CantidadesFechasYNit) {
  struct Caso {
    std::string entrada, esperado;
  };
  // Trailing zeros go, along with the separator if nothing follows it. This form keeps the decimal
  // point, while cantidadVisible, checked next, writes a comma; both return unreadable text
  // unchanged.
  for (const auto& c : std::vector<Caso>{
           {"2.5000", "2.5"}, {"3.0000", "3"}, {"0.1250", "0.125"}, {"12", "12"}, {"-1.50", "-1.5"}, {"abc", "abc"}})
    EXPECT_EQ(cantidadTexto(c.entrada), c.esperado) << c.entrada;
  for (const auto& c : std::vector<Caso>{{"2.5000", "2,5"}, {"3.0000", "3"}, {"0.1250", "0,125"}, {"abc", "abc"}})
    EXPECT_EQ(cantidadVisible(c.entrada), c.esperado) << c.entrada;
  // Times are shown in Bogotá, five hours behind UTC, so 03:30Z on the 2nd prints as 22:30 on the
  // 1st. An explicit offset is respected, a time without one is taken as UTC, and unreadable text
  // is returned as it came.
  for (const auto& c : std::vector<Caso>{{"2026-03-02T03:30:00Z", "01/03/2026 22:30"},
                                         {"2026-03-01T20:15:00.123Z", "01/03/2026 15:15"},
                                         {"2026-01-01T04:59:59Z", "31/12/2025 23:59"},
                                         {"2026-03-01T10:00:00-05:00", "01/03/2026 10:00"},
                                         {"2026-03-01T10:00:00", "01/03/2026 05:00"},
                                         {"mañana", "mañana"}})
    EXPECT_EQ(fechaHora(c.entrada), c.esperado) << c.entrada;
  // Dots are regrouped whether or not the number already has them, and the hyphen appears only
  // when there is a check digit.
  EXPECT_EQ(nitTexto("900123456", "7"), "900.123.456-7");
  EXPECT_EQ(nitTexto("900.123.456", ""), "900.123.456");
  EXPECT_EQ(nitTexto("1020304", ""), "1.020.304");
  // The days are added to the Bogotá date: 1 March plus 15 is 16 March.
  EXPECT_EQ(fechaLarga("2026-03-01T15:00:00Z", 15), "16 de marzo de 2026");
  EXPECT_EQ(fechaLarga("2026-12-20T02:00:00Z", 15), "3 de enero de 2027");  // aún es 19 de diciembre en Bogotá
}

TEST(Modelo, SinDatosDeEmpresaNiClienteImprimeLosTextosDeRelleno) {
  // An empty configuration still prints the header, with a filler text in place of each missing
  // company field.
  const auto m = construirModelo(documento("tiquete", {linea("Pan", "1", "2000")}), {});
  for (const char* t : {"Nombre de la empresa sin configurar", "NIT sin configurar", "Dirección sin configurar",
                        "No responsable de IVA", "Numeración interna, sin resolución de la DIAN", "TIQUETE DE VENTA",
                        "CUFE/CUDE: no aplica (sin conexión con la DIAN)",
                        "Documento no válido como factura electrónica. Sin conexión con la DIAN", "Software: Tolvena",
                        "Gracias por su compra"})
    EXPECT_TRUE(tieneTexto(m, t)) << t;
  EXPECT_EQ(fila(m, "Cliente"), "Consumidor final");
  EXPECT_EQ(fila(m, "Documento"), "222222222222");
  EXPECT_EQ(fila(m, "No."), "CAJA-000001");
  EXPECT_EQ(fila(m, "Fecha"), "01/03/2026 15:15");
  // With no cashier there is no row, unlike the customer, which gets a default.
  EXPECT_FALSE(fila(m, "Atendió"));
  EXPECT_EQ(m.titulo, "Tiquete de venta");
  EXPECT_EQ(m.ancho, "80");
}

TEST(Modelo, EncabezadoConEmpresaResolucionYContacto) {
  Configuracion c;
  c.empresa.nombreComercial = "La Esquina";
  c.empresa.razonSocial = "Esquina S.A.S.";
  c.empresa.nit = "900123456";
  c.empresa.digitoVerificacion = "7";
  c.empresa.regimen = "simple";
  c.empresa.responsabilidades = "O-13";
  c.empresa.direccion = "Calle 1";
  c.empresa.ciudad = "Tunja";
  c.empresa.telefono = "300";
  c.empresa.sitioWeb = "esquina.co";
  c.resolucion = Resolucion{"187", "2026-01-15", "FE", "1", "500", "2027-01-15"};
  c.proveedor.nit = "901";
  c.politicaCambios = "Sin cambios";
  const auto m = construirModelo(documento("tiquete", {}), c);
  const auto t = textos(m);
  // The order of these texts matters as well as their content. Address and city share a line, as
  // do the regime with the responsibilities and the phone with the website.
  const std::vector<std::string> inicio{"La Esquina",
                                        "Esquina S.A.S.",
                                        "NIT 900.123.456-7",
                                        "Calle 1, Tunja",
                                        "Régimen simple de tributación · O-13",
                                        "300 · esquina.co",
                                        "Resolución 187 del 2026-01-15 del FE1 al FE500, vigente hasta 2027-01-15"};
  // Without this check, the range built below could run past the end of the texts.
  ASSERT_GE(t.size(), inicio.size());
  EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + static_cast<long>(inicio.size())), inicio);
  EXPECT_TRUE(tieneTexto(m, "Software: Tolvena NIT 901"));
  EXPECT_TRUE(tieneTexto(m, "Sin cambios"));
  EXPECT_EQ(prueba::tabla(m), nullptr);  // sin líneas no hay tabla
}

TEST(Modelo, PagosRecibidoYCambio) {
  struct Caso {
    std::vector<PagoDocumento> pagos;
    std::string recibido;
    std::optional<std::string> cambio;
  };
  // Change is the cash received less the cash part of the payment, not less the total: with 20000
  // in cash and 21900 by card, receiving 30000 gives back 10000. When nothing was received in cash
  // the row is left out.
  const std::vector<Caso> casos{
      {{{"Efectivo", "41900"}}, "50000", "$8.100"},
      {{{"Efectivo", "20000"}, {"Tarjeta", "21900"}}, "30000", "$10.000"},
      {{{"Efectivo", "41900"}}, "40000", "$0"},  // nunca negativo
      {{{"Tarjeta", "41900"}}, "0", std::nullopt},
  };
  for (const auto& c : casos) {
    auto d = documento("tiquete", {linea("Mercado", "1", "41900")});
    d.pagos = c.pagos;
    d.recibido = c.recibido;
    const auto m = construirModelo(d, {});
    EXPECT_EQ(fila(m, "Cambio"), c.cambio) << c.recibido;
    EXPECT_EQ(fila(m, c.pagos[0].metodo), "$" + std::string(c.pagos.size() > 1 ? "20.000" : "41.900"));
  }
}

// A pending balance adds its own row, and the cash receipt ends with room for a signature: a rule
// of 22 underscores and the word below it.
TEST(Modelo, SaldoACreditoYFirma) {
  auto d = documento("recibo_caja", {linea("Abono", "1", "50000")});
  d.saldo = "120000";
  const auto m = construirModelo(d, {});
  EXPECT_EQ(fila(m, "Saldo pendiente"), "$120.000");
  EXPECT_TRUE(tieneTexto(m, std::string(22, '_')));
  EXPECT_TRUE(tieneTexto(m, "Firma"));
  EXPECT_FALSE(fila(m, "Cliente") == std::nullopt);  // recibo: cliente "Recibido de"
}

TEST(Modelo, ExtrasPorTipo) {
  auto d = documento("orden_servicio", {linea("Reparación", "1", "100000")});
  // The extras are keyed by name and arrive as text; the deposit is already formatted, so its
  // amount must be read back from "$30.000" to compute what is left: 100000 − 30000 = 70000.
  d.extras = {{"equipo", "Portátil"}, {"falla", "No enciende"}, {"tecnico", "Luis"}, {"anticipo", "$30.000"}};
  auto m = construirModelo(d, {});
  EXPECT_EQ(fila(m, "Equipo"), "Portátil");
  EXPECT_EQ(fila(m, "Falla reportada"), "No enciende");
  EXPECT_EQ(fila(m, "Técnico"), "Luis");
  EXPECT_EQ(fila(m, "Anticipo"), "$30.000");
  EXPECT_EQ(fila(m, "Saldo por pagar"), "$70.000");

  d.extras["anticipo"] = "$200.000";
  // A deposit larger than the total leaves zero to pay, not a negative amount.
  EXPECT_EQ(fila(construirModelo(d, {}), "Saldo por pagar"), "$0");
  d.extras["anticipo"] = "$0";
  // A deposit of "$0" counts as none, so its row disappears.
  EXPECT_FALSE(fila(construirModelo(d, {}), "Anticipo"));

  auto turno = documento("turno", {});
  turno.extras = {{"turno", "A-017"}};
  m = construirModelo(turno, {});
  // The texts helper drops the style, so the blocks are walked here to confirm that the turn
  // number is printed large.
  bool grande = false;
  for (const auto& b : m.bloques)
    if (auto t = std::get_if<BloqueTexto>(&b); t && t->texto == "A-017") grande = t->estilo == Estilo::grande;
  EXPECT_TRUE(grande);
  EXPECT_FALSE(fila(m, "Subtotal"));  // el turno no lleva valores
}

TEST(Modelo, ComandaMuestraLineasYNotasSinPrecios) {
  auto d = documento("comanda", {linea("Bandeja paisa", "2", "28000")});
  d.lineas[0].nota = "sin frijoles";
  d.extras = {{"mesa", "4"}, {"mesero", "Juan"}};
  const auto m = construirModelo(d, {});
  const auto* t = prueba::tabla(m);
  ASSERT_NE(t, nullptr);
  // The table keeps its four columns even without prices; the titles and cells of the money
  // columns are blank, so the positions checked below hold for other documents too.
  EXPECT_EQ(t->columnas[2].titulo, "");
  EXPECT_EQ(t->filas[0], (std::vector<std::string>{"2", "Bandeja paisa", "", ""}));
  EXPECT_EQ(t->filas[1], (std::vector<std::string>{"", "Nota: sin frijoles", "", ""}));
  EXPECT_EQ(fila(m, "Mesa"), "4");
  EXPECT_FALSE(fila(m, "TOTAL"));
  EXPECT_FALSE(tieneTexto(m, "Nombre de la empresa sin configurar"));  // la comanda no lleva empresa
}

TEST(Modelo, PrecuentaConPropinaSugeridaYAviso) {
  auto d = documento("precuenta", {linea("Almuerzo", "2", "25000", "inc", "8")});
  Configuracion c;
  const auto m = construirModelo(d, c);
  // Subtotal 50000 − impoconsumo 3703.70 = 46296.30; sugerida al 10 %: 4629.63.
  EXPECT_EQ(fila(m, "Impoconsumo 8% (base $46.296)"), "$3.704");
  EXPECT_EQ(fila(m, "Propina sugerida (voluntaria)"), "$4.630");
  const auto t = textos(m);
  ASSERT_GE(t.size(), 2u);
  // The notice goes right before the footer, which stays last.
  EXPECT_EQ(t[t.size() - 2], "Pre-cuenta: no es un documento de venta");
  EXPECT_EQ(t.back(), "Gracias por su compra");
}

TEST(Precuenta, CienMilEntreTresDaPartesExactas) {
  auto d = documento("precuenta", {linea("Cena", "1", "100000")});
  d.numero = "MESA-3";
  d.propina = "10000";
  const auto partes = dividirPrecuenta(d, 3);
  ASSERT_EQ(partes.size(), 3u);
  // 100000 / 3 is cut to four decimals and the last part takes the remainder, so 33333.3333 twice
  // plus 33333.3334 gives exactly 100000. The tip is divided the same way.
  const std::vector<std::string> valores{"33333.3333", "33333.3333", "33333.3334"};
  const std::vector<std::string> propinas{"3333.3333", "3333.3333", "3333.3334"};
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& p = partes[k];
    EXPECT_EQ(p.numero, "MESA-3-" + std::to_string(k + 1));
    ASSERT_EQ(p.lineas.size(), 1u);
    EXPECT_EQ(p.lineas[0].descripcion, "Cuenta dividida " + std::to_string(k + 1) + " de 3");
    EXPECT_EQ(p.lineas[0].unitario, valores[k]);
    // The parts carry no tax breakdown; each is a single line with its share of the amount.
    EXPECT_EQ(p.lineas[0].tipoImpuesto, "ninguno");
    EXPECT_EQ(p.propina, propinas[k]);
    const auto m = construirModelo(p, {});
    // The ten-thousandth of difference vanishes on paper, so the three parts print alike.
    EXPECT_EQ(fila(m, "Subtotal"), "$33.333");
  }
  // Asking for one part, or for 21, gives back a single document instead of dividing.
  EXPECT_EQ(dividirPrecuenta(d, 1).size(), 1u);
  EXPECT_EQ(dividirPrecuenta(d, 21).size(), 1u);
}

TEST(DatosDeVenta, LineasPagosClienteYSaldo) {
  DatosVenta v;
  v.id = "v1";
  v.numero = "CAJA-000042";
  v.fecha = "2026-03-01T15:00:00Z";
  v.metodo = "credito";
  v.cliente = Cliente{"Rosa", "123", "", "", ""};
  v.contexto = {{"mesa", "2"}};
  // After the price come the tax rate, the discount and the note. A rate of "0" becomes "ninguno"
  // and "19" becomes "iva"; an empty discount is read as "0".
  v.lineas = {{"Arroz", "2", "3000", "0", "0", ""}, {"Aceite", "1", "11900", "19", "", "frío"}};
  const auto d = datosDeVenta(v, "cotizacion", Configuracion{});
  // The series is the part of the number before the hyphen.
  EXPECT_EQ(d.serie, "CAJA");
  EXPECT_EQ(d.tipo, "cotizacion");
  ASSERT_EQ(d.lineas.size(), 2u);
  EXPECT_EQ(d.lineas[0].tipoImpuesto, "ninguno");
  EXPECT_EQ(d.lineas[1].tipoImpuesto, "iva");
  EXPECT_EQ(d.lineas[1].tarifa, "19");
  EXPECT_EQ(d.lineas[1].descuento, "0");
  ASSERT_EQ(d.pagos.size(), 1u);
  EXPECT_EQ(d.pagos[0].metodo, "Crédito");
  // A sale on credit has no payment list, so one payment is made up for the whole total, 2 · 3000
  // + 11900 = 17900, and the same amount is left as balance.
  EXPECT_EQ(d.pagos[0].valor, "17900.0000");
  EXPECT_EQ(d.saldo, "17900.0000");
  EXPECT_EQ(d.cliente->nombre, "Rosa");
  EXPECT_EQ(d.extras.at("mesa"), "2");
  // The quotation is valid for the default 15 days from the sale date; the ticket built later from
  // the same sale has no such extra.
  EXPECT_EQ(d.extras.at("validez"), "16 de marzo de 2026");
  EXPECT_EQ(fila(construirModelo(d, {}), "Válida hasta"), "16 de marzo de 2026");

  v.metodo = "mixto";
  v.pagos = {{"efectivo", "10000"}, {"tarjeta", "7900"}};
  const auto mixto = datosDeVenta(v, "tiquete", {}, ClienteImpreso{"", "900"});
  ASSERT_EQ(mixto.pagos.size(), 2u);
  EXPECT_EQ(mixto.pagos[1].metodo, "Tarjeta");
  EXPECT_EQ(mixto.saldo, "0");
  EXPECT_EQ(mixto.cliente->documento, "900");  // el cliente escrito manda
  // The customer passed in replaces the one of the sale as a whole: its empty name is not filled
  // from the sale.
  EXPECT_EQ(mixto.cliente->nombre, "");
  EXPECT_EQ(mixto.extras.count("validez"), 0u);
}

TEST(DatosDeVenta, ElFiadoDeUnPagoDivididoEsElSaldoPendienteDelTiqueteYDeLaCuentaDeCobro) {
  DatosVenta v;
  v.numero = "CAJA-000043";
  v.fecha = "2026-03-01T15:00:00Z";
  v.metodo = "mixto";
  v.cliente = Cliente{"Rosa Díaz", "52123456", "", "", ""};
  v.lineas = {{"Arroz", "2", "15000", "0", "0", ""}};
  // Of the 30000 total only 10000 is paid now; the part paid with "credito" must become the
  // balance, whichever of the two documents is printed.
  v.pagos = {{"efectivo", "10000"}, {"credito", "20000"}};
  v.recibido = "10000";
  for (const char* tipo : {"tiquete", "cuenta_cobro"}) {
    const auto d = datosDeVenta(v, tipo, {});
    EXPECT_EQ(d.saldo, "20000.0000") << tipo;
    const auto m = construirModelo(d, {});
    EXPECT_EQ(m.titulo, tipo == std::string("tiquete") ? "Tiquete de venta" : "Cuenta de cobro");
    EXPECT_EQ(fila(m, "Saldo pendiente"), "$20.000") << tipo;
    EXPECT_EQ(fila(m, "Cliente"), "Rosa Díaz") << tipo;
    EXPECT_EQ(fila(m, "TOTAL"), "$30.000") << tipo;
  }
  // En el tiquete el fiado se lee entre las formas de pago, y el cambio sale solo del efectivo.
  const auto m = construirModelo(datosDeVenta(v, "tiquete", {}), {});
  EXPECT_EQ(fila(m, "Crédito"), "$20.000");
  // 10000 received less 10000 in cash; the part on credit does not count as money handed over.
  EXPECT_EQ(fila(m, "Cambio"), "$0");

  v.pagos = {{"efectivo", "10000"}, {"tarjeta", "20000"}};
  // With no credit among the payments the balance is "0", and the row is not printed.
  EXPECT_EQ(datosDeVenta(v, "tiquete", {}).saldo, "0");
  EXPECT_FALSE(fila(construirModelo(datosDeVenta(v, "tiquete", {}), {}), "Saldo pendiente").has_value());
}

TEST(DocumentoMuestra, TieneLoQueMuestraElEditor) {
  // The date is passed in, so the sample does not depend on the clock.
  const auto d = documentoMuestra("precuenta", "2026-03-01T15:00:00Z");
  EXPECT_EQ(d.id, "00000000-0000-7000-8000-000000000000");
  EXPECT_EQ(d.numero, "C1-000001");
  EXPECT_EQ(d.cajero, "Cajero");
  ASSERT_EQ(d.lineas.size(), 2u);
  EXPECT_EQ(d.lineas[1].tipoImpuesto, "inc");
  EXPECT_EQ(d.extras.at("turno"), "A-001");
  EXPECT_EQ(d.extras.at("falla"), "Descripción de la falla");
  // The sample must build like a real document; its extras give rows such as the station, and its
  // total is zero.
  const auto m = construirModelo(d, {});
  EXPECT_EQ(fila(m, "Estación"), "Cocina");
  EXPECT_EQ(fila(m, "TOTAL"), "$0");
}

}  // namespace
}  // namespace tolvena::documentos
