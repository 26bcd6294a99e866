/*
 * Checks the credit portfolio rules: phone numbers and reminder links, due-date wording, payment
 * validation, the ageing bar, customer balances and the credit limit. Most tests walk a table of
 * inputs and expected results and print the input on failure, so a new rule usually means a new
 * row. Balances feed the limit checks: what a customer owes is subtracted from the limit, and the
 * remainder decides whether a new sale on credit fits. Amounts are decimal text, compared with
 * four places.
 */
#include "tolvena/cartera/cartera.hpp"

#include <gtest/gtest.h>

namespace tolvena::cartera {
namespace {

TEST(Cartera, CelularParaWhatsApp) {
  // A usable number ends up as 57 plus ten digits starting with 3. Separators and the plus sign
  // are stripped first, so the same mobile written in several ways gives one result.
  const struct {
    const char* telefono;
    const char* esperado;  // nullptr: sin número usable
  } casos[] = {
      {"300 123 4567", "573001234567"},
      {"+57 300 123 4567", "573001234567"},
      {"(+57) 300-123-4567", "573001234567"},
      {"573001234567", "573001234567"},
      {"3001234567", "573001234567"},
      {"601 2345678", nullptr},      // fijo de Bogotá con indicativo: diez dígitos que no empiezan por 3
      {"2345678", nullptr},          // fijo de siete dígitos
      {"+57 601 2345678", nullptr},  // doce dígitos que no empiezan por 573
      {"300123456", nullptr},        // le falta un dígito
      {"+1 305 123 4567", nullptr},
      {"", nullptr},
  };
  for (const auto& c : casos) {
    const auto n = celularWhatsApp(c.telefono);
    // The fallback text in value_or lets a missing number show up as a readable mismatch. The
    // message in the other branch reads *n only when the check fails, that is, when there is a
    // value.
    if (c.esperado)
      EXPECT_EQ(n.value_or("(nada)"), c.esperado) << c.telefono;
    else
      EXPECT_FALSE(n.has_value()) << c.telefono << " dio " << *n;
  }
}

// The limits to keep are below 0 for overdue, 0 to 7 for this week and 8 onwards for later.
// Exactly one day takes the singular "día" on both sides of today.
TEST(Cartera, TextosDeVencimientoEnSusDosFormasYColumna) {
  const struct {
    std::int64_t dias;
    const char* tarjeta;
    const char* mensaje;
    const char* columna;
  } casos[] = {
      {-12, "Vencida hace 12 días", "venció hace 12 días", "vencidas"},
      {-1, "Vencida hace 1 día", "venció hace 1 día", "vencidas"},
      {0, "Vence hoy", "vence hoy", "semana"},
      {1, "Vence en 1 día", "vence en 1 día", "semana"},
      {7, "Vence en 7 días", "vence en 7 días", "semana"},
      {8, "Vence en 8 días", "vence en 8 días", "adelante"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(textoVencimiento(c.dias), c.tarjeta) << c.dias;
    EXPECT_EQ(vencimientoEnMensaje(c.dias), c.mensaje) << c.dias;
    EXPECT_EQ(claveColumna(columnaVencimiento(c.dias)), c.columna) << c.dias;
  }
}

TEST(Cartera, ValidarCobro) {
  // The amount must be plain decimal text with at most four places and greater than zero; only
  // then does the balance matter. Being equal to the balance is accepted, while exceeding it by
  // 0.0001 is not.
  const struct {
    const char* valor;
    const char* saldo;
    const char* error;  // nullptr: sirve
  } casos[] = {
      {"20000", "50000.0000", nullptr},
      {"50000", "50000.0000", nullptr},  // igual al saldo: la salda
      {"0.5", "1", nullptr},
      {"12.3456", "20", nullptr},
      {"50000.0001", "50000.0000", "El cobro no puede superar el saldo."},
      {"0", "100", "Escribe un valor mayor que cero."},
      {"0.0000", "100", "Escribe un valor mayor que cero."},
      {"", "100", "Escribe un valor mayor que cero."},
      {"-5", "100", "Escribe un valor mayor que cero."},
      {"1.23456", "100", "Escribe un valor mayor que cero."},  // cinco decimales
      {"20.000", "100000", nullptr},                           // punto decimal, no de miles: 20
      {"20,000", "100000", "Escribe un valor mayor que cero."},
      {"abc", "100", "Escribe un valor mayor que cero."},
      {"5.", "100", "Escribe un valor mayor que cero."},
  };
  for (const auto& c : casos) {
    const auto e = validarCobro(c.valor, c.saldo);
    if (c.error)
      EXPECT_EQ(e.value_or("(sin error)"), c.error) << c.valor;
    else
      EXPECT_FALSE(e.has_value()) << c.valor << ": " << *e;
  }
}

TEST(Cartera, MensajeDeTresLineasYEnlace) {
  // The -1 is the number of days to the due date, so the sentence uses the past form in the
  // singular.
  const std::string m = mensajeRecordatorio("Rosa Díaz", "Tienda La 14", "85000.0000", -1);
  EXPECT_EQ(m,
            "Hola Rosa Díaz, te escribimos de Tienda La 14.\n"
            "Te recordamos que tienes un saldo pendiente de $85.000 que venció hace 1 día.\n"
            "¿Nos confirmas cuándo realizarás el pago? Si ya lo hiciste, ignora este mensaje. ¡Gracias!");
  // An empty business name becomes "tu proveedor". The first line, newline included, is exactly 41
  // bytes because it is plain ASCII, so the cut ends right after it.
  EXPECT_EQ(mensajeRecordatorio("Ana", "", "1000", 0).substr(0, 41), "Hola Ana, te escribimos de tu proveedor.\n");
  // Escaping works on UTF-8 bytes, so "¿" turns into %C2%BF and the newline into %0A. Parentheses
  // and dots stay as they are.
  EXPECT_EQ(enlaceWhatsApp("573001234567", "Hola Rosa, ¿ya?\n$5.000 (hoy)"),
            "https://wa.me/573001234567?text=Hola%20Rosa%2C%20%C2%BFya%3F%0A%245.000%20(hoy)");
  // With no number the link still carries the text. The ampersand has to be escaped, otherwise it
  // would end the text parameter.
  EXPECT_EQ(enlaceWhatsApp(std::nullopt, "a&b"), "https://wa.me/?text=a%26b");
}

TEST(Cartera, BloquesDeLaBarraDeAntiguedad) {
  // Each share is scaled to 26 blocks and rounded on its own, and any non-zero amount gets at
  // least one block. The sum can therefore reach 27: 50, 25 and 25 give 13, 6.5 and 6.5, which
  // become 13 + 7 + 7. When all amounts are zero the result is zero blocks, with no division by
  // the total.
  const struct {
    const char *alDia, *unoASiete, *mas;
    BloquesAntiguedad esperado;
  } casos[] = {
      {"100", "0", "0", {26, 0, 0}}, {"99", "1", "0", {26, 1, 0}},    // el 1 % todavía lleva un bloque
      {"0", "0", "0", {0, 0, 0}},    {"50", "25", "25", {13, 7, 7}},  // 6,5 se redondea hacia arriba
      {"997", "3", "0", {26, 1, 0}},                                  // 0,3 % redondea a 0 %, pero no está vacío
      {"0", "1", "3", {0, 7, 20}},
  };
  for (const auto& c : casos) {
    const auto b = bloquesAntiguedad(c.alDia, c.unoASiete, c.mas);
    EXPECT_EQ(b.alDia, c.esperado.alDia) << c.alDia << "/" << c.unoASiete << "/" << c.mas;
    EXPECT_EQ(b.unoASiete, c.esperado.unoASiete) << c.alDia << "/" << c.unoASiete << "/" << c.mas;
    EXPECT_EQ(b.masDeSiete, c.esperado.masDeSiete) << c.alDia << "/" << c.unoASiete << "/" << c.mas;
  }
}

TEST(Cartera, SaldoPorNombreCupoDisponibleYTono) {
  // Dos clientes con el mismo nombre suman las cuentas de ese nombre.
  const std::vector<CuentaCliente> cuentas = {
      {"Pedro", "10000.0000"}, {"Ana", "5000.0000"}, {"Pedro", "2500.5000"}, {"pedro", "1.0000"}};
  // Matching is by exact name, case included: 10000 + 2500.5 = 12500.5, and the account of "pedro"
  // stays out.
  EXPECT_EQ(saldoCliente(cuentas, "Pedro"), "12500.5000");
  EXPECT_EQ(saldoCliente(cuentas, "Nadie"), "0.0000");
  EXPECT_EQ(cupoDisponible("50000", "12500.5000"), "37499.5000");
  // A balance above the limit leaves zero available, not a negative amount.
  EXPECT_EQ(cupoDisponible("10000", "12500.5000"), "0.0000");
  EXPECT_EQ(cupoDisponible("0", "0"), "0.0000");

  // The tone is the sum of the name's UTF-16 units modulo 6, plus 1, so it falls between 1 and 6.
  // "Ana" adds up to 272, whose remainder is 2, giving tone 3; an empty name gives 1.
  const struct {
    const char* nombre;
    int tono;
  } tonos[] = {
      {"", 1},
      {"A", 65 % 6 + 1},
      {"Ana", (65 + 110 + 97) % 6 + 1},
      {"Ñ", 0xD1 % 6 + 1},
      // Fuera del plano básico cuenta como dos unidades UTF-16, igual que en el navegador.
      {"\xF0\x9F\x98\x80", (0xD83D + 0xDE00) % 6 + 1},
  };
  for (const auto& t : tonos) EXPECT_EQ(tonoAvatar(t.nombre), t.tono) << t.nombre;
}

TEST(Cartera, RevisarFiadoContraElCupo) {
  // The arguments are name, limit, current balance and new amount. 100000 - 70000 leaves 30000,
  // and an amount equal to that still fits.
  auto r = revisarFiado("Rosa", "100000", "70000.0000", "30000");
  EXPECT_TRUE(r.cabe);
  EXPECT_EQ(r.disponible, "30000.0000");
  EXPECT_TRUE(r.mensaje.empty());
  // The excess is 0.0001, so the sale is refused even though the message rounds both figures to
  // $30.000. The decision uses the exact values, not the displayed ones.
  r = revisarFiado("Rosa", "100000", "70000.0000", "30000.0001");
  EXPECT_FALSE(r.cabe);
  EXPECT_EQ(r.mensaje, "El fiado de $30.000 pasa el cupo de Rosa: le quedan $30.000 disponibles.");
  r = revisarFiado("Rosa", "100000", "120000", "1");
  EXPECT_FALSE(r.cabe);
  EXPECT_EQ(r.disponible, "0.0000");
  // A limit of zero gets its own message instead of the one about exceeding the limit.
  r = revisarFiado("Juan", "0", "0", "5000");
  EXPECT_FALSE(r.cabe);
  EXPECT_EQ(r.mensaje, "Juan no tiene cupo de crédito.");
}

TEST(Cartera, SaldoParaCupoCuentaLaColaDelDispositivo) {
  const std::vector<CuentaAbierta> cuentas{
      {"c1", "rosa", "30000.0000"}, {"c2", "rosa", "10000.0000"}, {"c3", "juan", "50000.0000"}};
  // Queued work is applied on top of the service's accounts: payments reduce the account they
  // name, and credit sales add to the customer. Two payments of 8000 against c2 exceed its 10000,
  // so that account stops at zero and c1 keeps its 30000. Without that floor per account, the
  // surplus would wrongly lower the rest of the debt.
  const struct {
    const char* caso;
    std::vector<CobroEnCola> cobros;
    std::vector<FiadoEnCola> fiados;
    const char* esperado;
  } casos[] = {
      {"solo el servicio, sin lo de otros clientes", {}, {}, "40000.0000"},
      {"un fiado en cola suma", {}, {{"rosa", "15000.0000"}, {"juan", "9000"}}, "55000.0000"},
      {"un abono en cola resta de su cuenta", {{"c1", "5000"}, {"c3", "50000"}}, {}, "35000.0000"},
      {"un cobro en cola no deja una cuenta bajo cero", {{"c2", "8000"}, {"c2", "8000"}}, {}, "30000.0000"},
      {"fiado de mostrador o en cero no cuenta", {}, {{"", "1000"}, {"rosa", "0.0000"}}, "40000.0000"},
  };
  for (const auto& c : casos) EXPECT_EQ(saldoParaCupo("rosa", cuentas, c.cobros, c.fiados), c.esperado) << c.caso;
  // A customer with no open accounts still owes what is waiting in the queue.
  EXPECT_EQ(saldoParaCupo("ana", cuentas, {}, {{"ana", "2000"}}), "2000.0000");
  EXPECT_EQ(saldoParaCupo("ana", {}, {}, {}), "0.0000");
}

}  // namespace
}  // namespace tolvena::cartera
