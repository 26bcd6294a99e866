// Intérpretes de celdas: cada caso fija el valor, las correcciones o el problema exactos.
#include <gtest/gtest.h>

#include <cmath>

#include "tolvena/importar/interpretes.hpp"

namespace tolvena::importar {
namespace {

using S = std::string;
using Lista = std::vector<std::string>;

// One row of a table: the cell, what it must become and the notes it must leave. The corrections
// are compared whole, so their order matters too.
struct Caso {
  Celda celda;
  std::string esperado;  // valor, "vacio" o "!motivo"
  Lista correcciones;
  // Left empty, the suggestion is not compared, which lets a row check the reason alone.
  std::string sugerencia = {};
};

// Turns the three possible results into one string so a table can compare them. Empty and problem
// are ruled out before the value is read. The "#" marks an integer, so a 30 stored as a number is
// not confused with the text "30".
std::string describir(const Interpretacion& i) {
  if (i.esVacio()) return "vacio";
  if (i.esProblema()) return "!" + i.problema.motivo;
  if (const auto* s = std::get_if<std::string>(&i.valor)) return *s;
  return "#" + std::to_string(std::get<std::int64_t>(i.valor));
}

// The interpreters share this signature, so one loop serves them all. The label is the column name
// they put in their messages, and the expected texts have to be written with the same one.
void revisar(Interpretacion (*f)(const Celda&, std::string_view), std::string_view etiqueta,
             const std::vector<Caso>& casos) {
  for (const auto& c : casos) {
    const auto r = f(c.celda, etiqueta);
    // Adds the cell text to any failure, since the rows of a table share the same source lines.
    SCOPED_TRACE(textoDeCelda(c.celda));
    EXPECT_EQ(describir(r), c.esperado);
    // Corrections are checked just for values; on an empty cell or a problem the row's list is
    // ignored.
    if (r.esValor()) EXPECT_EQ(r.correcciones, c.correcciones);
    if (r.esProblema() && !c.sugerencia.empty()) EXPECT_EQ(r.problema.sugerencia, c.sugerencia);
  }
}

// Numbers come out in plain digits, without an exponent and without a sign on zero, so the
// interpreters can read them as typed text. In strings, runs of whitespace become one space and
// the ends are trimmed.
TEST(TextoDeCelda, NumerosYEspacios) {
  EXPECT_EQ(textoDeCelda(Celda{}), "");
  EXPECT_EQ(textoDeCelda(18500.0), "18500");
  EXPECT_EQ(textoDeCelda(0.1), "0.1");
  EXPECT_EQ(textoDeCelda(0.00000001), "0.00000001");
  EXPECT_EQ(textoDeCelda(1e21), "1000000000000000000000");
  EXPECT_EQ(textoDeCelda(-0.0), "0");
  // The non-breaking space takes two bytes (C2 A0) and counts as whitespace, as does the line
  // break.
  EXPECT_EQ(textoDeCelda(S("  Café\xC2\xA0\xC2\xA0 molido \n 500 g ")), "Café molido 500 g");
  // Espacios de Unicode de 3 bytes junto a letras de varios bytes, controles que no son espacio y un
  // texto de solo espacios.
  for (const auto& [entrada, esperado] : std::vector<std::pair<S, S>>{
           {S("\xE2\x80\x83x\xE3\x80\x80\xC3\xB1\xE3\x80\x80"), S("x \xC3\xB1")},
           {S("a\x01 \x7F b"), S("a\x01 \x7F b")},
           {S("\t \xC2\x85 "), S("")},
           {S("SKU-1\xEF\xBB\xBF-2"), S("SKU-1 -2")},
       })
    EXPECT_EQ(textoDeCelda(entrada), esperado) << entrada;
}

TEST(InterpretarDinero, EjemplosDeSeparadoresYMoneda) {
  // When both notes apply, the thousands one goes first, as in "1.234,56".
  const S miles = "Precio de venta con separador de miles eliminado";
  const S coma = "Precio de venta con coma decimal convertido";
  // A lone dot before three digits separates thousands ("1.500" is 1500) unless the number starts
  // with 0, while a lone comma is decimal ("1,500" is 1.5). With both signs the last one is
  // decimal. Parentheses, a trailing hyphen and the typographic minus all mean negative, which is
  // rejected. Results carry four decimals and rounding may carry over: 9.99999 gives 10.0000. A
  // currency sign on its own counts as an empty cell.
  revisar(&interpretarDinero, "Precio de venta",
          {
              {S("1.500"), "1500.0000", {miles}},
              {S("1,500"), "1.5000", {coma}},
              {S("0.500"), "0.5000", {}},
              {S("1.234.567"), "1234567.0000", {miles}},
              {S("1.234,56"), "1234.5600", {miles, coma}},
              {S("1,234.56"), "1234.5600", {miles, "Precio de venta con punto decimal convertido"}},
              {S("1.2.3"),
               "!Precio de venta con separadores mezclados que no se pueden interpretar",
               {},
               "Usa un solo formato, por ejemplo 12500,50"},
              {S("1.234,5,6"), "!Precio de venta con separadores mezclados que no se pueden interpretar", {}},
              {S("$ 12.500"), "12500.0000", {"Precio de venta con símbolo de moneda quitado", miles}},
              {S("COL$12500"), "12500.0000", {"Precio de venta con símbolo de moneda quitado"}},
              {S("12500 pesos"), "12500.0000", {"Precio de venta con símbolo de moneda quitado"}},
              {S("12500cop"), "!Precio de venta no es un número", {}, "Escribe solo cifras, por ejemplo 12500"},
              {S("(1.500)"), "!Precio de venta negativo (-1500.0000)", {}, "Corrige el signo o deja la celda vacía"},
              {S("1500-"), "!Precio de venta negativo (-1500.0000)", {}},
              {S("\xE2\x88\x92"
                 "20"),
               "!Precio de venta negativo (-20.0000)",
               {}},
              {S("12.34567"), "12.3457", {"Precio de venta redondeado a 4 decimales"}},
              {S("12.34564"), "12.3456", {"Precio de venta redondeado a 4 decimales"}},
              {S("9.99999"), "10.0000", {"Precio de venta redondeado a 4 decimales"}},
              {S("15%"), "15.0000", {"Precio de venta con el símbolo % quitado"}},
              {S("doce mil"), "!Precio de venta no es un número", {}},
              {S("$"), "vacio", {}},
              {S("   "), "vacio", {}},
              {Celda{}, "vacio", {}},
              {0.00000001, "0.0000", {"Precio de venta redondeado a 4 decimales"}},
              {18500.0, "18500.0000", {}},
              {-3.5, "!Precio de venta negativo (-3.5000)", {}},
              {std::nan(""), "!Precio de venta no es un número", {}},
          });
}

TEST(InterpretarPorcentaje, PalabrasFraccionesYTope) {
  // A numeric cell below one is taken as a fraction, so 0.19 becomes 19, but 1.0 stays at 1 %.
  // Text with a % sign is not scaled: "0,5%" is half a point. Words for exempt give 0 whatever
  // their capitals or spacing, and values above 100 are a problem.
  revisar(&interpretarPorcentaje, "IVA (%)",
          {
              {S("Exento"), "0.0000", {"IVA (%) escrito con palabras: se usó 0"}},
              {S("NO   APLICA"), "0.0000", {"IVA (%) escrito con palabras: se usó 0"}},
              {S("n/a"), "0.0000", {"IVA (%) escrito con palabras: se usó 0"}},
              {0.19, "19.0000", {"IVA (%) escrito como fracción convertido a porcentaje"}},
              {S("19%"), "19.0000", {"IVA (%) con el símbolo % quitado"}},
              {S("0,5%"), "0.5000", {"IVA (%) con el símbolo % quitado", "IVA (%) con coma decimal convertido"}},
              {1.0, "1.0000", {}},
              {S("150"), "!IVA (%) mayor que 100 %", {}, "Escribe un porcentaje, como 19"},
              {S("diez"), "!IVA (%) no es un número", {}},
          });
}

TEST(InterpretarEntero, DiasYFracciones) {
  // The word for days is removed with or without accent and capitals, and alone it leaves an empty
  // cell. A fraction is rejected instead of rounded. The value is an integer, hence the "#".
  revisar(&interpretarEntero, "Plazo en días",
          {
              {S("30 días"), "#30", {"Plazo en días sin la palabra \"días\""}},
              {S("45 DIAS"), "#45", {"Plazo en días sin la palabra \"días\""}},
              {30.0, "#30", {}},
              {S("30,5"), "!Plazo en días debe ser un número entero", {}, "Escribe días completos, por ejemplo 30"},
              {S("-5"), "!Plazo en días negativo (-5.0000)", {}},
              {S("días"), "vacio", {}},
          });
}

TEST(InterpretarDocumento, NitCedulaYErrores) {
  // The prefix is removed first, then dots and spaces. A number with a check digit is treated as a
  // NIT and the digit is verified: 900123456 requires 8, so "-7" is a problem that suggests the
  // right one instead of correcting it. Without that digit the number is kept as it is, provided
  // it has 5 to 15 digits.
  revisar(&interpretarDocumento, "NIT o cédula",
          {
              {S("NIT 900.123.456-8"),
               "900123456-8",
               {"Prefijo del tipo de documento quitado", "NIT con formato unificado"}},
              {S("900123456-8"), "900123456-8", {}},
              {S("900123456 / 8"), "900123456-8", {"NIT con formato unificado"}},
              {S("900123456-7"),
               "!El dígito de verificación 7 no coincide con el NIT 900123456",
               {},
               "El dígito correcto para ese NIT sería 8; revisa el número"},
              {S("71.234.567"), "71234567", {"Puntos y espacios del documento quitados"}},
              {S("C.C. 71234567"), "71234567", {"Prefijo del tipo de documento quitado"}},
              {S("cc: 71234567"), "71234567", {"Prefijo del tipo de documento quitado"}},
              {71234567.0, "71234567", {}},
              {S("1234"), "!El documento debe tener entre 5 y 15 dígitos", {}, "Revisa que el número esté completo"},
              {S("71234567A"),
               "!El documento tiene letras o signos que no corresponden",
               {},
               "Escribe solo números, por ejemplo 900123456-7 o 71234567"},
              {Celda{}, "vacio", {}},
          });
}

TEST(DigitoVerificacionNit, PesosDelNit) {
  // From the right, the weights 3, 7, 13, 17, 19, 23, 29, 37 and 41 add up to 586; divided by 11
  // that leaves 3, and 11 − 3 = 8.
  EXPECT_EQ(digitoVerificacionNit("900123456"), 8);
  EXPECT_EQ(digitoVerificacionNit("800197268"), 4);
  EXPECT_EQ(digitoVerificacionNit("860002964"), 4);
  EXPECT_EQ(digitoVerificacionNit("1"), 8);  // resto 3: 11 - 3
  EXPECT_EQ(digitoVerificacionNit("4"), 1);  // resto 1: el resto mismo
  // A remainder of 0 is also returned as it is, since 11 − 0 would not be a single digit.
  EXPECT_EQ(digitoVerificacionNit("0"), 0);
  // The direct form takes plain text and no label, and its notes start in lower case.
  const auto d = interpretarDocumentoDirecto("NIT 900.123.456-8");
  EXPECT_TRUE(d.ok && d.esNit);
  EXPECT_EQ(d.notas, (Lista{"prefijo del tipo de documento quitado", "NIT con formato unificado"}));
}

TEST(InterpretarTelefono, FormatosColombianos) {
  // Ten digits gain +57, for mobiles and for landlines with area code. Seven digits stay unchanged
  // because the area is unknown. Notes follow the order of the steps: first number chosen, country
  // code recognised, format unified. A number already written as +57 and ten digits gets just the
  // second note.
  revisar(&interpretarTelefono, "Teléfono o celular",
          {
              {S("(604) 444 5566"), "+576044445566", {"Teléfono con formato unificado (+57)"}},
              {S("300 123 4567 / 310 765 4321"),
               "+573001234567",
               {"Había varios teléfonos: se tomó el primero", "Teléfono con formato unificado (+57)"}},
              {S("3001234567 y 3107654321"),
               "+573001234567",
               {"Había varios teléfonos: se tomó el primero", "Teléfono con formato unificado (+57)"}},
              {S("+573001234567"), "+573001234567", {"Indicativo +57 reconocido"}},
              {S("6044445566"), "+576044445566", {"Teléfono con formato unificado (+57)"}},
              {S("57 300 123 4567"),
               "+573001234567",
               {"Indicativo +57 reconocido", "Teléfono con formato unificado (+57)"}},
              {S("0057 3001234567"),
               "+573001234567",
               {"Indicativo 0057 reconocido", "Teléfono con formato unificado (+57)"}},
              {3001234567.0, "+573001234567", {"Teléfono con formato unificado (+57)"}},
              {S("4445566"), "4445566", {"Teléfono fijo local sin indicativo"}},
              {S("12345"),
               "!El teléfono no es un celular colombiano de 10 dígitos ni un fijo válido",
               {},
               "Usa 10 dígitos empezando por 3, por ejemplo 3001234567"},
          });
}

TEST(InterpretarCorreo, MinusculasDominiosYFormato) {
  // The first address is taken, lowered to small letters and then its domain is corrected, so a
  // misspelled domain in capitals is also recognised. Two @ signs or a domain without a dot are
  // rejected.
  revisar(&interpretarCorreo, "Correo electrónico",
          {
              {S("Juan.Perez@GMIAL.com"),
               "juan.perez@gmail.com",
               {"Correo pasado a minúsculas", "Dominio corregido de gmial.com a gmail.com"}},
              {S("ana@hotmal.com; luis@x.co"),
               "ana@hotmail.com",
               {"Había varios correos: se tomó el primero", "Dominio corregido de hotmal.com a hotmail.com"}},
              {S("ventas@tienda.com.co"), "ventas@tienda.com.co", {}},
              {S("sin arroba"), "!El correo no tiene un formato válido", {}, "Debe verse como ventas@tuempresa.com"},
              {S("a@b"), "!El correo no tiene un formato válido", {}},
              {S("a@@b.com"), "!El correo no tiene un formato válido", {}},
          });
  // Pins the size of the table, so adding or removing a pair means updating this number.
  EXPECT_EQ(dominiosMalEscritos().size(), 11u);
  // Sends each pair of the table through the interpreter, so a pair that is listed but not applied
  // fails here.
  for (const auto& d : dominiosMalEscritos()) {
    const auto r = interpretarCorreo(S("x@") + S(d.malEscrito), "Correo");
    EXPECT_EQ(describir(r), "x@" + S(d.correcto));
  }
}

TEST(InterpretarFecha, LecturasYCalendario) {
  // Expected where day and month are both digits with the day first. Dates with a named month or
  // the year in front leave no doubt about the order and carry no note.
  const S dma = "Fecha leída como día/mes/año";
  // Impossible days are rejected, not moved to the next month. Two-digit years fall in this
  // century: 26 is 2026. Numeric cells are spreadsheet day counts: 46387 − 25569 = 20818 days
  // after 1970-01-01, which is 2026-12-31, and a fraction is the time of day and is dropped. A
  // bare 2026 would be a day in 1905, so it is refused.
  revisar(&interpretarFecha, "Fecha de emisión",
          {
              {S("31/12/2026"), "2026-12-31", {dma}},
              {S("31-dic-2026"), "2026-12-31", {}},
              {S("31 de diciembre de 2026"), "2026-12-31", {}},
              {S("15 Setiembre 26"), "2026-09-15", {}},
              {S("2026-12-31"), "2026-12-31", {}},
              {S("2026/1/5 10:30"), "2026-01-05", {}},
              {46387.0, "2026-12-31", {"Fecha de Excel convertida"}},
              {46387.75, "2026-12-31", {"Fecha de Excel convertida"}},
              {S("1.2.26"), "2026-02-01", {dma}},
              {S("31/02/2026"), "!La fecha no se entiende", {}, "Escríbela como día/mes/año, por ejemplo 31/12/2026"},
              {S("2026-02-31"), "!La fecha no se entiende", {}},
              {S("2026-13-01"), "!La fecha no se entiende", {}},
              {S("01/01/1899"), "!La fecha no se entiende", {}},
              {S("31 foo 2026"), "!La fecha no se entiende", {}},
              {2026.0, "!La fecha no se entiende", {}},
          });
}

TEST(InterpretarTexto, SoloEspacios) {
  // Tidying spaces leaves no note, unlike the corrections of the other interpreters, and a cell
  // with just spaces is empty.
  revisar(&interpretarTexto, "Nombre", {{S("  Pan  tajado "), "Pan tajado", {}}, {S(" "), "vacio", {}}});
}

}  // namespace
}  // namespace tolvena::importar
