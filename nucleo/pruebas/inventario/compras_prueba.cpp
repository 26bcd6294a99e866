/*
 * Pins the purchasing rules with tables of inputs and expected results: supplier data, purchase
 * orders and their actions, receptions, due dates, the payables board, the ageing table and
 * payments. The functions under test take values and return values, so a test builds its input,
 * calls them row by row and compares the fields; no state passes between tests and they can run in
 * any order. Amounts travel as decimal text and are compared as text, so 3570.0000 and 3570 would
 * differ. User messages are compared word for word, which makes their wording part of the
 * contract.
 */
#include "tolvena/inventario/compras.hpp"

#include <gtest/gtest.h>

#include "tolvena/cartera/vencimientos.hpp"

namespace tolvena::inventario {
namespace {

namespace reg = tolvena::registros;

// Dots, spaces and a leading NIT are dropped, while a typed check digit stays after its hyphen.
// The 8 for 900123456 comes from the usual NIT weights 3, 7, 13, 17, 19, 23, 29, 37 and 41 applied
// from the right: the products add up to 586, 586 modulo 11 is 3, and 11 - 3 = 8. Without a check
// digit the number is accepted and the 8 is offered as help; a wrong digit is an error.
TEST(DocumentoProveedor, NormalizaSugiereElDigitoORechazaConMotivoYSugerencia) {
  const std::string ayuda(kAyudaDocumentoProveedor);
  const struct {
    const char* entrada;
    bool valido;
    const char* valor;
    std::string ayuda;
    // Accents are written as UTF-8 bytes in hex. A literal is cut in two where the next letter is
    // itself a hex digit, as with \xAD followed by an a: unsplit, the escape would swallow that
    // letter and the text would not compile or would change.
    const char* error;
  } casos[] = {
      {"", true, "", ayuda, ""},
      {"   ", true, "", ayuda, ""},
      {"900.123.456-8", true, "900123456-8", ayuda, ""},
      {"900123456", true, "900123456", "D\xC3\xADgito de verificaci\xC3\xB3n: 8", ""},
      {"NIT 800.197.268", true, "800197268", "D\xC3\xADgito de verificaci\xC3\xB3n: 4", ""},
      // Una cédula de 8 cifras no sugiere dígito.
      {"71.234.567", true, "71234567", ayuda, ""},
      {"900123456-7", false, "", ayuda,
       "El d\xC3\xADgito de verificaci\xC3\xB3n 7 no coincide con el NIT 900123456. El d\xC3\xADgito correcto para ese "
       "NIT ser\xC3\xAD"
       "a 8; revisa el n\xC3\xBAmero."},
      {"12A45", false, "", ayuda,
       "El documento tiene letras o signos que no corresponden. Escribe solo n\xC3\xBAmeros, por ejemplo "
       "900123456-7 o 71234567."},
      {"1234", false, "", ayuda,
       "El documento debe tener entre 5 y 15 d\xC3\xADgitos. Revisa que el n\xC3\xBAmero est\xC3\xA9 completo."},
  };
  // A rejected document comes back with an empty valor and the default help, so the caller gets no
  // half-normalised number.
  for (const auto& c : casos) {
    const auto r = revisarDocumentoProveedor(c.entrada);
    EXPECT_EQ(r.valido, c.valido) << c.entrada;
    EXPECT_EQ(r.valor, c.valor) << c.entrada;
    EXPECT_EQ(r.ayuda, c.ayuda) << c.entrada;
    EXPECT_EQ(r.error, c.error) << c.entrada;
  }
}

TEST(CorreoProveedor, UnaArrobaUnPuntoEnElDominioYSinEspacios) {
  const struct {
    const char* correo;
    bool valido;
  } casos[] = {
      {"", true},
      {"compras@lacteos.co", true},
      {"a@b.c", true},
      {"a@b.c.d", true},
      {"comprasgmail.com", false},
      {"compras@gmail", false},
      {"@gmail.com", false},
      {"a@@b.co", false},
      {"a b@c.co", false},
      {"a@b.co@d.co", false},
      {"a@.co", false},
      {"a@b.", false},
  };
  for (const auto& c : casos) EXPECT_EQ(correoProveedorValido(c.correo), c.valido) << c.correo;
}

// The name needs two characters once trimmed: Ñu passes with spaces around it and A does not. The
// term is a whole number from 0 to 365, both ends included, and unlike the document and the email
// it cannot be left empty.
TEST(Proveedor, TodosLosErroresALaVezEnElOrdenDeLosCampos) {
  const struct {
    FormularioProveedor f;
    std::vector<ErrorCampo> errores;
    // Rejected text also gives 0, so this value alone does not tell a real 0 from a bad entry;
    // errores has to be read first.
    std::int64_t plazo;
  } casos[] = {
      {{"Lácteos del Valle", "900.123.456-8", "", "30"}, {}, 30},
      {{"  Ñu ", "", "", " 0 "}, {}, 0},
      {{"Al", "", "", "365"}, {}, 365},
      {{"Lácteos", "", "", "30.5"},
       {{"plazo_dias",
         "El plazo va de 0 a 365 d\xC3\xAD"
         "as."}},
       0},
      {{"Lácteos", "", "", "400"},
       {{"plazo_dias",
         "El plazo va de 0 a 365 d\xC3\xAD"
         "as."}},
       0},
      {{"Lácteos", "", "", "-1"},
       {{"plazo_dias",
         "El plazo va de 0 a 365 d\xC3\xAD"
         "as."}},
       0},
      {{"Lácteos", "", "", ""},
       {{"plazo_dias",
         "El plazo va de 0 a 365 d\xC3\xAD"
         "as."}},
       0},
      {{" A ", "900123456-7", "compras@", "30"},
       {{"nombre", "Escribe el nombre del proveedor."},
        {"documento",
         "El d\xC3\xADgito de verificaci\xC3\xB3n 7 no coincide con el NIT 900123456. El d\xC3\xADgito correcto para "
         "ese NIT ser\xC3\xAD"
         "a 8; revisa el n\xC3\xBAmero."},
        {"correo", "Revisa el correo: falta el @ o el dominio."}},
       30},
  };
  for (const auto& c : casos) {
    const auto r = revisarProveedor(c.f);
    // Comparing vectors also fixes the order: nombre, documento, correo. In the last row three
    // fields fail and the term 30 is still parsed, so one bad field does not stop the rest from
    // being checked.
    EXPECT_EQ(r.errores, c.errores) << c.f.nombre << " / " << c.f.plazo;
    EXPECT_EQ(r.plazoDias, c.plazo) << c.f.plazo;
  }
  // The result carries the cleaned values, trimmed name and email and normalised document, so
  // callers should read them from here and not from the raw form.
  const auto r = revisarProveedor({"  Lácteos del Valle ", "900.123.456-8", " compras@lacteos.co ", "30"});
  EXPECT_EQ(r.nombre, "Lácteos del Valle");
  EXPECT_EQ(r.documento.valor, "900123456-8");
  EXPECT_EQ(r.correo, "compras@lacteos.co");
}

// One line of 3 at 1000 with 19 % gives 3000 + 570 = 3570.0000. The message names the first
// obstacle in a fixed order: missing supplier, then no products, then the first line with a bad
// quantity or cost.
TEST(OrdenCompra, TotalesDeLasLineasValidasYElPrimerMensajeQueImpideEnviar) {
  const LineaBorrador leche{"Leche", "3", "1000", "19"};
  // A cost of zero is legitimate: the line totals 0.0000 and does not block the order.
  const LineaBorrador regalo{"Muestra", "2", "0", "19"};
  // A quantity of zero does block it. An invalid line shows a plain 0, without decimals, and adds
  // nothing to the order total.
  const LineaBorrador sinCantidad{"Queso", "0", "5000", "19"};
  const LineaBorrador costoMalo{"Arroz", "2", "1.000,5", "5"};
  const LineaBorrador ivaIlegible{"Pan", "1", "100", "abc"};
  const struct {
    FormularioOrden f;
    std::vector<std::string> totalesLinea;
    std::string total;
    std::optional<std::string> mensaje;
  } casos[] = {
      {{true, {leche}}, {"3570.0000"}, "3570.0000", std::nullopt},
      {{true, {leche, regalo}}, {"3570.0000", "0.0000"}, "3570.0000", std::nullopt},
      {{true, {leche, sinCantidad}}, {"3570.0000", "0"}, "3570.0000", "Revisa la cantidad y el costo de Queso."},
      {{true, {costoMalo, sinCantidad}}, {"0", "0"}, "0.0000", "Revisa la cantidad y el costo de Arroz."},
      {{true, {ivaIlegible}}, {"0"}, "0.0000", std::nullopt},
      {{false, {leche}}, {"3570.0000"}, "3570.0000", "Elige el proveedor."},
      {{false, {}}, {}, "0.0000", "Elige el proveedor."},
      {{true, {}}, {}, "0.0000", "Agrega al menos un producto."},
  };
  // Totals are computed even when a message blocks sending: without a supplier the milk line still
  // adds up to 3570.0000.
  for (const auto& c : casos) {
    const auto r = revisarOrdenCompra(c.f);
    EXPECT_EQ(r.totalesLinea, c.totalesLinea);
    EXPECT_EQ(r.totales.total, c.total);
    EXPECT_EQ(r.mensaje, c.mensaje);
  }
  const auto r = revisarOrdenCompra({true, {leche, {"Café", "1.5", "2000", "5"}}});
  // Tax is worked out with the rate of its own line: 3000 at 19 % is 570 and 1.5 × 2000 = 3000 at
  // 5 % is 150, hence 6000, 720 and 6720. The extra parentheses keep the commas inside the braces
  // from being taken as macro arguments.
  EXPECT_EQ(r.totales, (reg::MontosLinea{"6000.0000", "720.0000", "6720.0000"}));
}

// Sets just the ordered, received and invoiced quantities, in that order. The three share a type,
// so swapping two arguments compiles and silently describes another order.
reg::LineaCompra linea(const char* cantidad, const char* recibida, const char* facturada) {
  reg::LineaCompra l;
  l.cantidad = cantidad;
  l.cantidadRecibida = recibida;
  l.cantidadFacturada = facturada;
  return l;
}

// Actions follow the state shown, which is derived from the quantities as well as the stored
// estado. Receiving a single unit of a confirmed order removes anular, and receiving more than
// ordered, 5 of 2, leaves nothing pending and so removes recibir.
TEST(OrdenCompra, AccionesSegunElEstadoMostrado) {
  using V = std::vector<std::string>;
  const struct {
    const char* estado;
    std::vector<reg::LineaCompra> lineas;
    const char* mostrado;
    V acciones;
  } casos[] = {
      {"borrador", {linea("3", "0", "0")}, "Borrador", {"confirmar", "anular"}},
      {"confirmada", {linea("3", "0", "0")}, "Confirmada", {"recibir", "facturar", "anular"}},
      {"confirmada", {linea("3", "1", "0")}, "Confirmada", {"recibir", "facturar"}},
      // Recibida en parte: lo que falta todavía se puede recibir.
      {"recibida", {linea("3", "1", "0")}, "Recibida", {"recibir", "facturar"}},
      {"recibida", {linea("3", "3", "0"), linea("2", "5", "0")}, "Recibida", {"facturar"}},
      // Una línea recibida y facturada del todo y otra sin recibir: se muestra Recibida.
      {"facturada", {linea("3", "3", "3"), linea("2", "0", "0")}, "Recibida", {"recibir", "facturar"}},
      {"facturada", {linea("3", "3", "3")}, "Facturada", {}},
      {"anulada", {linea("3", "0", "0")}, "Anulada", {}},
  };
  for (const auto& c : casos) {
    reg::OrdenCompra o;
    o.estado = c.estado;
    o.lineas = c.lineas;
    EXPECT_EQ(etiquetaEstadoCompra(reg::estadoCompraMostrado(o)), c.mostrado) << c.estado;
    EXPECT_EQ(accionesCompra(o), c.acciones) << c.estado;
  }
  const struct {
    const char* estado;
    int tono;
  } tonos[] = {{"borrador", 0}, {"confirmada", 3}, {"recibida", 2}, {"facturada", 1}, {"anulada", 6}};
  // The tone depends on the key passed in, not on the quantities. For an order stored as facturada
  // but shown as Recibida, the stored key would give 1 where the shown one gives 2.
  for (const auto& t : tonos) EXPECT_EQ(tonoEstadoCompra(t.estado), t.tono) << t.estado;
}

TEST(OrdenCompra, RecibirEnviaSoloLasCantidadesValidasFacturaYAnulacion) {
  // Zero, blank and comma decimals are dropped without an error, and the survivors keep their
  // order, so three of the six go out.
  const auto r = lineasARecibir({{"a", "2"}, {"b", "0"}, {"c", ""}, {"d", "1.5"}, {"e", "1,5"}, {"f", "9"}});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].lineaId, "a");
  EXPECT_EQ(r[1].lineaId, "d");
  EXPECT_EQ(r[2].lineaId, "f");  // más de lo pendiente también va: decide el servicio
  EXPECT_TRUE(lineasARecibir({{"a", "0"}}).empty());

  EXPECT_TRUE(numeroFacturaValido("FV-1"));
  EXPECT_FALSE(numeroFacturaValido("   "));
  const struct {
    const char* motivo;
    bool valido;
  } motivos[] = {{"abc", true}, {"  ab  ", false}, {"", false}, {"añó", true}, {"ñó", false}};
  // The reason needs three characters after trimming, counted as letters and not as bytes: ñó
  // takes four bytes in UTF-8 and is still too short.
  for (const auto& m : motivos) EXPECT_EQ(motivoAnulacionValido(m.motivo), m.valido) << m.motivo;
}

// Negative days are overdue, 0 to 7 fall in this week and 8 onwards go later, so the rows sit on
// both sides of those limits. One day, past or future, takes the singular.
TEST(Vencimientos, ColumnaTonoYTexto) {
  using cartera::ColumnaVencimiento;
  const struct {
    std::int64_t dias;
    const char* columna;
    int tono;
    const char* texto;
  } casos[] = {
      {-10, "vencidas", 6,
       "Vencida hace 10 d\xC3\xAD"
       "as"},
      {-1, "vencidas", 6,
       "Vencida hace 1 d\xC3\xAD"
       "a"},
      {0, "semana", 3, "Vence hoy"},
      {1, "semana", 3,
       "Vence en 1 d\xC3\xAD"
       "a"},
      {7, "semana", 3,
       "Vence en 7 d\xC3\xAD"
       "as"},
      {8, "adelante", 2,
       "Vence en 8 d\xC3\xAD"
       "as"},
  };
  for (const auto& c : casos) {
    const auto col = cartera::columnaVencimiento(c.dias);
    EXPECT_EQ(cartera::claveColumna(col), c.columna) << c.dias;
    EXPECT_EQ(cartera::tonoColumna(col), c.tono) << c.dias;
    EXPECT_EQ(cartera::textoVencimiento(c.dias), c.texto) << c.dias;
  }
  EXPECT_EQ(cartera::tituloColumna(ColumnaVencimiento::semana), "Esta semana");
  EXPECT_EQ(cartera::tituloColumna(ColumnaVencimiento::adelante), "M\xC3\xA1s adelante");
}

// Saldo and total get the same amount, as for an account with no payments yet. The id doubles as a
// readable label in the expected lists.
reg::CuentaPorPagar cuenta(const char* id, const char* saldo, const char* vencimiento) {
  reg::CuentaPorPagar c;
  c.id = id;
  c.proveedorNombre = std::string("Proveedor ") + id;
  c.saldo = saldo;
  c.total = saldo;
  c.vencimiento = vencimiento;
  return c;
}

TEST(TableroPorPagar, TresColumnasOrdenadasPorVencimientoConSusTotales) {
  // Today is passed in, so the result does not depend on the clock. The accounts arrive out of
  // order to prove the sorting, and one date carries a time to show that both forms are read. From
  // 2026-11-20 to 2026-12-20 there are 30 days; the columns add 5 + 30 = 35, 20 + 100 = 120 and
  // 50, in all 205.
  const auto t = tableroPorPagar(
      {cuenta("manana", "100", "2026-12-21"), cuenta("ocho", "50", "2026-12-28T00:00:00Z"),
       cuenta("ayer", "30", "2026-12-19"), cuenta("hoy", "20", "2026-12-20"), cuenta("mes", "5", "2026-11-20")},
      "2026-12-20");
  EXPECT_EQ(t.total, "205.0000");
  // Has to stop the test on failure, because the loop below indexes three columns.
  ASSERT_EQ(t.columnas.size(), 3u);
  const struct {
    const char* clave;
    const char* total;
    std::vector<std::string> ids;
    std::vector<std::string> textos;
  } esperadas[] = {
      {"vencidas",
       "35.0000",
       {"mes", "ayer"},
       {"Vencida hace 30 d\xC3\xAD"
        "as",
        "Vencida hace 1 d\xC3\xAD"
        "a"}},
      {"semana",
       "120.0000",
       {"hoy", "manana"},
       {"Vence hoy",
        "Vence en 1 d\xC3\xAD"
        "a"}},
      {"adelante",
       "50.0000",
       {"ocho"},
       {"Vence en 8 d\xC3\xAD"
        "as"}},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& c = t.columnas[i];
    EXPECT_EQ(c.clave, esperadas[i].clave);
    EXPECT_EQ(c.total, esperadas[i].total) << c.clave;
    std::vector<std::string> ids, textos;
    for (const auto& k : c.tarjetas) ids.push_back(k.cuenta.id), textos.push_back(k.texto);
    EXPECT_EQ(ids, esperadas[i].ids) << c.clave;
    EXPECT_EQ(textos, esperadas[i].textos) << c.clave;
  }
  // With no accounts the three columns are still there, so a board can be drawn without a special
  // case.
  const auto vacio = tableroPorPagar({}, "2026-12-20");
  EXPECT_EQ(vacio.total, "0.0000");
  EXPECT_EQ(vacio.columnas.size(), 3u);
}

TEST(TablaAntiguedad, ColumnasConocidasEnOrdenYCeroDondeFaltaUnTramo) {
  reg::AntiguedadProveedores a;
  // Listed in reverse on purpose: the columns must come out in the order of the tranches, not in
  // that of the data.
  a.totales = {{"31-60", "30"}, {"porVencer", "100"}};
  a.total = "130";
  a.proveedores = {{"p1", "Lácteos", "100", {{"porVencer", "100"}}}, {"p2", "Aseo", "30", {{"31-60", "30"}}}};
  const auto t = tablaAntiguedad(a);
  EXPECT_EQ(t.claves, (std::vector<std::string>{"porVencer", "31-60"}));
  EXPECT_EQ(t.etiquetas, (std::vector<std::string>{"Por vencer",
                                                   "31 a 60 d\xC3\xAD"
                                                   "as"}));
  ASSERT_EQ(t.filas.size(), 2u);
  // A supplier without an amount in a tranche gets 0 there, which keeps its values aligned with
  // claves by position.
  EXPECT_EQ(t.filas[0].valores, (std::vector<std::string>{"100", "0"}));
  EXPECT_EQ(t.filas[1].valores, (std::vector<std::string>{"0", "30"}));
  EXPECT_EQ(t.totales.nombre, "Total");
  EXPECT_EQ(t.totales.valores, (std::vector<std::string>{"100", "30"}));
  EXPECT_EQ(t.totales.total, "130");
}

// Checks run in order: a value above zero, then the balance, then the reference, which cash does
// not need. That is why 99999 with a blank reference complains about the balance, while 100 by
// card with a blank one reaches the last check.
TEST(Pago, ValorSaldoYReferenciaEnEseOrden) {
  const std::optional<std::string> bien;
  const struct {
    const char* valor;
    const char* metodo;
    const char* referencia;
    std::optional<std::string> mensaje;
  } casos[] = {
      {"3570", "transferencia", "TR-1", bien},  // el saldo exacto
      {"3570.0000", "tarjeta", "V-9", bien},
      {"100", "efectivo", "", bien},
      {"3570.5", "transferencia", "TR-1", "El pago no puede superar el saldo."},
      {"0", "transferencia", "TR-1", "Escribe un valor mayor que cero."},
      {"", "efectivo", "", "Escribe un valor mayor que cero."},
      {"-5", "efectivo", "", "Escribe un valor mayor que cero."},
      {"10.12345", "efectivo", "", "Escribe un valor mayor que cero."},
      {"1.000", "transferencia", "", "Escribe la referencia o soporte del pago."},
      {"99999", "transferencia", "  ", "El pago no puede superar el saldo."},
      {"100", "tarjeta", "  ", "Escribe la referencia o soporte del pago."},
  };
  for (const auto& c : casos)
    EXPECT_EQ(revisarPago(c.valor, "3570.0000", c.metodo, c.referencia), c.mensaje) << c.valor;
}

// Trailing zeros go only after the decimal point, along with a point left bare: 2.5000 becomes
// 2.5, but 100 keeps its zeros.
TEST(Pago, ElSaldoComoNumeroSimple) {
  const struct {
    const char* entrada;
    const char* salida;
  } casos[] = {{"3570.0000", "3570"}, {"2.5000", "2.5"}, {"100", "100"}, {"0.0000", "0"}, {"120.0500", "120.05"}};
  for (const auto& c : casos) EXPECT_EQ(numeroSimple(c.entrada), c.salida);
}

}  // namespace
}  // namespace tolvena::inventario
