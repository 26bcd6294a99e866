/*
 * Checks the reports dashboard from raw figures to finished text. Small functions for dates,
 * rounding and formatting are tested through tables of cases, and the panel functions through JSON
 * that stands for the server's data. For the daily panel, modeloHoy first condenses the summary
 * and the sales into a model, and panelHoy then turns that model, plus the date, role and
 * permissions, into phrases, columns and tasks. Amounts travel as decimal strings, and expected
 * texts use a decimal comma and a dot for thousands. The tests share no state and can run in any
 * order.
 */
#include "tolvena/informes/informes.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace tolvena::informes {
namespace {

namespace json = boost::json;

// For valid dates only: it dereferences the optional without looking, so invalid text would be
// undefined behaviour. Tests of rejected dates call leerFecha directly.
Fecha f(const char* t) { return *leerFecha(t); }

// The change is measured against the earlier amount and cut to a whole number: 150000 against
// 100000 is 50000 * 100 / 100000 = 50. A zero base is handled apart because it cannot be a
// divisor.
TEST(TableroInformes, VariacionPorcentaje) {
  struct Caso {
    const char* hoy;
    const char* antes;
    std::int64_t esperado;
  };
  for (const auto& c : std::vector<Caso>{
           {"150000", "0", 0},  // sin cifra de la semana pasada: 0 % sin importar lo vendido
           {"0", "0", 0},
           {"150000", "100000", 50},
           {"100000", "150000", -33},  // −33,3 se trunca hacia cero
           {"199999", "100000", 99},   // 99,999 no sube a 100
           {"50000", "100000", -50},
       })
    EXPECT_EQ(variacionPorcentaje(c.hoy, c.antes), c.esperado) << c.hoy << " vs " << c.antes;
}

// The largest hourly total sets the scale, wherever it stands in the list: it is divided by six
// and the result rounded up to a round amount. So 60001 / 6 is just over 10000 and jumps to 20000,
// while 1200000 / 6 is exactly 200000 and stays.
TEST(TableroInformes, ValorBloqueYBloques) {
  struct Caso {
    std::vector<std::string> totales;
    const char* esperado;
  };
  for (const auto& c : std::vector<Caso>{
           {{"30000", "250000", "120000"}, "50000.0000"},  // 250 000 / 6 = 41 666 → 50 000
           {{}, "10000.0000"},                             // nada vendido: al menos 10 000
           {{"5000"}, "10000.0000"},
           {{"60000"}, "10000.0000"},  // justo 6 bloques de 10 000
           {{"60001"}, "20000.0000"},
           {{"1200000"}, "200000.0000"},
       })
    EXPECT_EQ(valorBloque(c.totales), c.esperado);

  // Con 50 000 por bloque: 30 000 da 1 bloque y 120 000 da 2 (y nada, 0).
  const auto modelo = modeloHoy(json::parse(R"({"resumen":{"ventasHoy":"400000","ventasPorHora":[
      {"hora":9,"total":"30000.0000","cantidad":1},{"hora":10,"total":"250000.0000","cantidad":3},
      {"hora":11,"total":"120000.0000","cantidad":2},{"hora":12,"total":"0.0000","cantidad":0}],
      "porCobrar":"0","facturasPorVencer":0,"productosPorAgotarse":0},
      "hoy":{"fecha":"2026-03-15","hora":12},"ventas":[]})"));
  const auto p = panelHoy(modelo, json::parse(R"({"hoy":{"fecha":"2026-03-15","hora":12},"rol":"dueno"})"));
  std::vector<std::int64_t> bloques;
  for (const auto& c : p.at("columnas").as_array()) bloques.push_back(c.at("bloques").as_int64());
  // At 50000 per block, 30000 is 0.6 of a block and still shows as 1, 250000 fills 5, and 120000
  // is 2.4 and shows as 2. An hour with no sales gets none.
  EXPECT_EQ(bloques, (std::vector<std::int64_t>{1, 5, 2, 0}));
  EXPECT_EQ(p.at("notaBloque").as_string(), "cada bloque son $50.000");
  // Adds up the cantidad of each hour, 1 + 3 + 2 + 0, rather than counting the hours that sold
  // something.
  EXPECT_EQ(p.at("ventasHechas").as_int64(), 6);
  EXPECT_EQ(p.at("horaMasFuerte").at("texto").as_string(), "10:00");
  // The last column is hour 12, the same as hoy.hora, so it is the one marked as current.
  EXPECT_TRUE(p.at("columnas").as_array().back().at("actual").as_bool());
  EXPECT_EQ(p.at("columnas").as_array()[0].at("texto").as_string(), "9:00 a 10:00 · $30.000 · 1 venta");
}

TEST(TableroInformes, HoraMasFuerteEnEmpateGanaLaMasTemprana) {
  // The model is built here without sales, receivables or stock figures, so modeloHoy has to
  // accept their absence.
  const auto modelo = modeloHoy(json::parse(R"({"resumen":{"ventasHoy":"20000","ventasPorHora":[
      {"hora":8,"total":"10000.0000","cantidad":1},{"hora":15,"total":"10000.0000","cantidad":2}]},
      "hoy":{"fecha":"2026-03-15","hora":16}})"));
  const auto p = panelHoy(modelo, json::parse(R"({"hoy":{"fecha":"2026-03-15","hora":16},"rol":"dueno"})"));
  // Both hours sold 10000. The later one has more sales by count, but that does not break the tie.
  EXPECT_EQ(p.at("horaMasFuerte").at("texto").as_string(), "8:00");
  EXPECT_EQ(p.at("columnas").as_array()[1].at("texto").as_string(), "15:00 a 16:00 · $10.000 · 2 ventas");
}

TEST(TableroInformes, TextoMillones) {
  struct Caso {
    const char* monto;
    const char* texto;
  };
  for (const auto& c : std::vector<Caso>{
           {"12345678", "$12,3 M"},
           {"12350000", "$12,4 M"},  // la mitad sube
           {"12349999", "$12,3 M"},
           {"0", "$0 M"},
           {"5000000", "$5 M"},  // décima cero: sin coma
           {"49999", "$0 M"},
           {"50000", "$0,1 M"},
           {"999950000", "$1000 M"},
       })
    EXPECT_EQ(textoMillones(c.monto), c.texto) << c.monto;
}

// Each pair of hours sits on a boundary: morning runs through 11, afternoon from 12 through 18,
// and evening from 19 on.
TEST(TableroInformes, SaludoPorHora) {
  EXPECT_EQ(saludo(0), "Buenos días");
  EXPECT_EQ(saludo(11), "Buenos días");
  EXPECT_EQ(saludo(12), "Buenas tardes");
  EXPECT_EQ(saludo(18), "Buenas tardes");
  EXPECT_EQ(saludo(19), "Buenas noches");
  EXPECT_EQ(saludo(23), "Buenas noches");
}

TEST(TableroInformes, CalendarioMesYDias) {
  EXPECT_EQ(nombreMes(1), "enero");
  EXPECT_EQ(nombreMes(12), "diciembre");
  // Today is not counted: from the 10th to the 28th there are 18 days left, one more in a leap
  // year, and 0 on the last day of the month.
  EXPECT_EQ(diasRestantes(f("2026-02-10")), 18);
  EXPECT_EQ(diasRestantes(f("2024-02-10")), 19);
  EXPECT_EQ(diasRestantes(f("2026-01-31")), 0);
  // diaSemana gives an index that nombreDia turns into a name, so the two must agree on which day
  // the numbering starts.
  EXPECT_EQ(nombreDia(diaSemana(f("2026-03-15"))), "domingo");
  EXPECT_EQ(nombreDia(diaSemana(f("2026-12-20"))), "domingo");
  EXPECT_EQ(nombreDia(diaSemana(f("2000-01-01"))), "sábado");
  // A well-formed date must also exist in the calendar: 29 February is rejected in 2026 and
  // accepted in 2024. The form is strict as well, so a one-digit month fails below.
  EXPECT_FALSE(leerFecha("2026-02-29"));
  EXPECT_TRUE(leerFecha("2024-02-29"));
  EXPECT_FALSE(leerFecha("2026-13-01"));
  EXPECT_FALSE(leerFecha("2026-1-01"));
  EXPECT_EQ(escribirFecha(sumarDias(f("2026-03-01"), -1)), "2026-02-28");
  // Desde dónde comparar: el primero del mes, o hace siete días si es antes.
  EXPECT_EQ(escribirFecha(inicioComparacion(f("2026-03-15"))), "2026-03-01");
  // Seven days before 5 March is 26 February, earlier than the first of the month, so the
  // comparison starts there. On the 15th the first of the month is the earlier of the two.
  EXPECT_EQ(escribirFecha(inicioComparacion(f("2026-03-05"))), "2026-02-26");
}

// Both ends of a range are included, so "7dias" goes back six days: from the 9th to the 15th there
// are seven. "30dias" takes 15 days of February and 15 of March. The previous month ends on its
// real last day, leap years included, and in January it falls in the year before.
TEST(TableroInformes, PeriodosPredefinidos) {
  struct Caso {
    const char* clave;
    const char* hoy;
    Rango esperado;
  };
  for (const auto& c : std::vector<Caso>{
           {"hoy", "2026-03-15", {"2026-03-15", "2026-03-15"}},
           {"7dias", "2026-03-15", {"2026-03-09", "2026-03-15"}},
           {"30dias", "2026-03-15", {"2026-02-14", "2026-03-15"}},
           {"mes", "2026-03-15", {"2026-03-01", "2026-03-15"}},
           {"mes-anterior", "2026-03-15", {"2026-02-01", "2026-02-28"}},
           {"mes-anterior", "2024-03-15", {"2024-02-01", "2024-02-29"}},
           {"mes-anterior", "2026-01-10", {"2025-12-01", "2025-12-31"}},
       })
    EXPECT_EQ(periodoPredefinido(c.clave, f(c.hoy)), c.esperado) << c.clave << " " << c.hoy;
  // An unknown key gives an empty result instead of falling back to some default period.
  EXPECT_FALSE(periodoPredefinido("siempre", f("2026-03-15")));
}

// Returns the message to show, or nullopt when the period is acceptable. Empty fields are tested
// before order and length, since there is no date to compare yet. A difference of 399 days passes
// because, counting both ends, it covers 400 days.
TEST(TableroInformes, RangoPropio) {
  struct Caso {
    const char* desde;
    const char* hasta;
    std::optional<std::string> mensaje;
  };
  for (const auto& c : std::vector<Caso>{
           {"2026-01-01", "", "Elige la fecha inicial y la final."},
           {"", "2026-01-01", "Elige la fecha inicial y la final."},
           {"2026-03-02", "2026-03-01", "La fecha inicial no puede ser posterior a la final."},
           {"2025-01-01", "2026-02-05", "El periodo no puede pasar de 400 días."},  // 400 días entre las dos
           {"2025-01-01", "2026-02-04", std::nullopt},                              // 399
           {"2026-03-01", "2026-03-01", std::nullopt},
       })
    EXPECT_EQ(comprobarPeriodo(c.desde, c.hasta), c.mensaje) << c.desde << " → " << c.hasta;
  // Ties the limit case to its arithmetic: 365 days to 1 January 2026 plus 35 more to 5 February
  // make 400.
  EXPECT_EQ(diasEntre(f("2025-01-01"), f("2026-02-05")), 400);
}

TEST(TableroInformes, FormatosDeValores) {
  struct Caso {
    const char* tipo;
    json::value valor;
    const char* texto;
  };
  for (const auto& c : std::vector<Caso>{
           {"dinero", "1234567.5000", "$1.234.568"},
           {"dinero", "no es número", "no es número"},
           {"cantidad", "12.5000", "12,5"},
           {"cantidad", "0.0000", "0"},
           {"cantidad", "3.0250", "3,025"},
           {"porcentaje", "12.3456", "12,3 %"},
           {"porcentaje", "12.3500", "12,4 %"},
           {"porcentaje", "100.0000", "100,0 %"},
           {"fecha", "2026-03-05", "5 mar 2026"},
           {"fecha", "2026-12-31T10:00:00Z", "31 dic 2026"},
           {"fecha", "marzo", "marzo"},
           {"texto", "Bebidas", "Bebidas"},
           {"entero", 10, "10"},  // una nota con 10 productos no se acorta
           {"texto", nullptr, "—"},
           {"dinero", "", "—"},
       })
    EXPECT_EQ(formatearValor(c.tipo, c.valor), c.texto) << c.tipo << " " << json::serialize(c.valor);
}

// A field meant for a spreadsheet, not for reading on screen: numbers carry no thousands separator
// or currency sign, and null is left empty instead of showing a dash. Money and percentages are
// rounded to two decimals, while a quantity keeps four, as in 0,1234. The apostrophe goes in
// before the quotes, so it ends up inside them.
TEST(TableroInformes, CamposCsv) {
  struct Caso {
    const char* tipo;
    json::value valor;
    const char* campo;
  };
  for (const auto& c : std::vector<Caso>{
           {"texto", "=SUMA(A1:A9)", "'=SUMA(A1:A9)"},  // una hoja lo leería como fórmula
           {"texto", "+57 300", "'+57 300"},
           {"texto", "@usuario", "'@usuario"},
           {"texto", "\tcon tabulador", "'\tcon tabulador"},
           {"texto", "\rretorno", "\"'\rretorno\""},
           {"texto", "-menos", "-menos"},  // el guion no es de la regla
           {"texto", "Dice \"hola\"", "\"Dice \"\"hola\"\"\""},
           {"texto", "uno; dos", "\"uno; dos\""},
           {"texto", "línea\nnueva", "\"línea\nnueva\""},
           {"dinero", "1500000.0000", "1500000"},
           {"dinero", "1234.5678", "\"1234,57\""},  // dos decimales y coma (la coma pide comillas)
           {"dinero", "-200.5000", "\"-200,5\""},
           {"porcentaje", "33.3333", "\"33,33\""},
           {"cantidad", "2.5000", "\"2,5\""},
           {"cantidad", "0.1234", "\"0,1234\""},
           {"dinero", "sin dato", "sin dato"},
           {"entero", 7, "7"},
           {"texto", nullptr, ""},
       })
    EXPECT_EQ(campoCsv(c.tipo, c.valor), c.campo) << c.tipo << " " << json::serialize(c.valor);
}

TEST(TableroInformes, ExportarCsvConMarcaSeparadorYFinDeLinea) {
  // The second row has no total and the totals have no name, so both gaps must come out as empty
  // fields for the columns to stay aligned. The limit and page data must not reach the file.
  const auto tabla = json::parse(R"({"informe":"top-productos","periodo":{"desde":"2026-03-01","hasta":"2026-03-15"},
      "columnas":[{"clave":"nombre","etiqueta":"Producto","tipo":"texto"},
                  {"clave":"cantidad","etiqueta":"Cantidad","tipo":"cantidad"},
                  {"clave":"total","etiqueta":"Total","tipo":"dinero"}],
      "filas":[{"nombre":"=Gaseosa","cantidad":"3.0000","total":"7500.0000"},
               {"nombre":"Pan; tajado","cantidad":"1.5000"}],
      "totales":{"cantidad":"4.5000","total":"7500.0000"},"limite":10,"pagina":1,"hayMas":false})");
  // Headers come from etiqueta, while clave is used to find each value. The last line is the
  // totals row, and it starts with a separator because its first column has nothing to show.
  EXPECT_EQ(exportarCsv(tabla),
            "\xEF\xBB\xBF"
            "Producto;Cantidad;Total\r\n"
            "'=Gaseosa;3;7500\r\n"
            "\"Pan; tajado\";\"1,5\";\r\n"
            ";\"4,5\";7500\r\n");
  EXPECT_EQ(nombreArchivoCsv("top-productos", "2026-03-01", "2026-03-15"), "top-productos_2026-03-01_2026-03-15.csv");
}

TEST(TableroInformes, PanelTablaAlineaYDejaVacioElGuionDeTotales) {
  const auto p = panelTabla(json::parse(R"({"columnas":[
      {"clave":"fecha","etiqueta":"Fecha","tipo":"fecha"},{"clave":"nombre","etiqueta":"Nombre","tipo":"texto"},
      {"clave":"total","etiqueta":"Total","tipo":"dinero"}],
      "filas":[{"fecha":"2026-03-05","nombre":null,"total":"1000"}],"totales":{"total":"1000"},
      "limite":10,"pagina":2,"hayMas":false})"));
  std::vector<bool> derecha;
  for (const auto& c : p.at("columnas").as_array()) derecha.push_back(c.at("derecha").as_bool());
  // Numeric columns are aligned to the right; dates and texts stay on the left.
  EXPECT_EQ(derecha, (std::vector<bool>{false, false, true}));
  // A null inside a data row shows a dash, but a column without a total is left blank in the
  // totals row below.
  EXPECT_EQ(json::serialize(p.at("filas")), R"([["5 mar 2026","—","$1.000"]])");
  EXPECT_EQ(json::serialize(p.at("totales")), R"(["","","$1.000"])");
  EXPECT_TRUE(p.at("paginado").as_bool());  // página 2 sin más: igual muestra "Anterior"
  const auto sinFilas =
      panelTabla(json::parse(R"({"columnas":[],"filas":[],"totales":null,"pagina":1,"hayMas":false})"));
  // With no rows there is nothing to export, so the CSV option is turned off; a first page with
  // nothing after it needs no pager either.
  EXPECT_FALSE(sinFilas.at("csv").as_bool());
  EXPECT_FALSE(sinFilas.at("paginado").as_bool());
}

TEST(TableroInformes, Indicadores) {
  const auto conAnterior = panelIndicadores(json::parse(R"({"ventas":"1500000","variacionVentas":"12.5",
      "documentos":30,"ticketPromedio":"50000","margenBruto":"450000","margenPorcentaje":"30",
      "porCobrar":"200000","vencido":"50000","porPagar":"100000","valorInventario":"3000000",
      "productosBajoMinimo":10})"));
  std::vector<std::string> notas;
  for (const auto& t : conAnterior.as_array()) notas.emplace_back(t.at("nota").as_string());
  // One note per card, in display order. The plus sign is added by hand, since a positive number
  // does not carry one, and a fall brings its own minus.
  EXPECT_EQ(notas, (std::vector<std::string>{"+12,5 % frente al periodo anterior", "30 ventas", "30,0 % de lo vendido",
                                             "Vencido: $50.000", "A proveedores", "10 bajo el mínimo"}));
  const auto sinAnterior =
      panelIndicadores(json::parse(R"({"ventas":"0","variacionVentas":null,"margenPorcentaje":null})"));
  // A null change means there was no earlier period to compare with, which is not the same as a
  // change of 0 %. The margin treats null in its own way and reports that there were no sales.
  EXPECT_EQ(sinAnterior.at(0).at("nota").as_string(), "Sin periodo anterior para comparar");
  EXPECT_EQ(sinAnterior.at(2).at("nota").as_string(), "Sin ventas");
  const auto baja = panelIndicadores(json::parse(R"({"variacionVentas":"-8.25"})"));
  // Halves round away from zero on the negative side too: -8.25 becomes -8,3 and not -8,2.
  EXPECT_EQ(baja.at(0).at("nota").as_string(), "-8,3 % frente al periodo anterior");
}

TEST(TableroInformes, GeometriaDeLaSerie) {
  const auto p = panelSerie(json::parse(R"({"agrupar":"dia",
      "periodo":{"desde":"2026-03-01","hasta":"2026-03-03"},"periodoAnterior":{"desde":"2026-02-26","hasta":"2026-02-28"},
      "actual":[{"periodo":"2026-03-01","total":"100","documentos":1},{"periodo":"2026-03-02","total":"0","documentos":0},
                {"periodo":"2026-03-03","total":"50","documentos":1}],
      "anterior":[{"periodo":"2026-02-26","total":"200","documentos":2}],
      "totalActual":"150","totalAnterior":"200","documentosActual":2,"documentosAnterior":2,"variacion":"-25"})"));
  const auto& g = p.at("grafico");
  // Escala 200 (el mayor de las dos series), alto útil 200 desde y = 16; ancho útil 624 desde x = 8.
  EXPECT_EQ(g.at("lineaActual").as_string(), "M8 116 L320 216 L632 166");
  // The earlier series has one point, yet it stays at x = 8: its place comes from its position in
  // the period, so both lines can be compared day by day. Its 200 is the maximum and reaches the
  // top at 16.
  EXPECT_EQ(g.at("lineaAnterior").as_string(), "M8 16");
  // The filled shape is the same line, dropped to the base line at both ends and closed.
  EXPECT_EQ(g.at("area").as_string(), "M8 216 L8 116 L320 216 L632 166 L632 216 Z");
  EXPECT_EQ(g.at("puntos").at(0).at("titulo").as_string(), "1 mar 2026: $100");
  EXPECT_EQ(p.at("linea").as_string(), "Total $150 frente a $200 del periodo anterior (-25,0 %).");
  EXPECT_EQ(p.at("etiqueta").as_string(), "Ventas del 1 mar 2026 al 3 mar 2026: $150");
  EXPECT_EQ(json::serialize(p.at("tabla").at("totales")), R"(["Total","$150","2","$200"])");
  // The second day has no matching entry in the earlier series, so its cell shows a dash and not
  // $0, which would claim a day without sales.
  EXPECT_EQ(json::serialize(p.at("tabla").at("filas").at(1)), R"(["2 mar 2026","$0","0","—"])");

  // Un solo punto va al centro; sin variación la línea termina en punto.
  const auto uno = panelSerie(json::parse(R"({"periodo":{"desde":"2026-03-01","hasta":"2026-03-01"},
      "actual":[{"periodo":"2026-03-01","total":"0","documentos":0}],"anterior":[],
      "totalActual":"0","totalAnterior":"0","documentosActual":0,"variacion":null})"));
  // With every total at 0 the scale would be 0 too; the minimum of 1 avoids dividing by it and
  // leaves the point on the base line, at x = 8 + 624 / 2 = 320.
  EXPECT_EQ(uno.at("grafico").at("lineaActual").as_string(), "M320 216");  // escala mínima 1
  EXPECT_EQ(uno.at("linea").as_string(), "Total $0 frente a $0 del periodo anterior.");
  EXPECT_TRUE(uno.at("vacio").as_bool());
}

TEST(TableroInformes, AnilloDeMediosDePago) {
  const auto p = panelMedios(json::parse(R"({"columnas":[{"clave":"medio","etiqueta":"Medio","tipo":"texto"},
      {"clave":"documentos","etiqueta":"Ventas","tipo":"entero"},{"clave":"total","etiqueta":"Total","tipo":"dinero"},
      {"clave":"participacion","etiqueta":"Participación","tipo":"porcentaje"}],
      "filas":[{"medio":"efectivo","documentos":3,"total":"75000","participacion":"75"},
               {"medio":"tarjeta","documentos":1,"total":"25000","participacion":"25"},
               {"medio":"nequi","documentos":0,"total":"0","participacion":"0"}]})"));
  const auto& s = p.at("sectores").as_array();
  ASSERT_EQ(s.size(), 2u);  // el medio sin ventas no entra al anillo
  // The name is capitalised for display; the data carries it in lower case.
  EXPECT_EQ(s[0].at("nombre").as_string(), "Efectivo");
  EXPECT_EQ(s[0].at("detalle").as_string(), "$75.000 · 75,0 %");
  EXPECT_EQ(s[1].at("tono").as_int64(), 2);
  // Desde arriba, en sentido horario: el 75 % termina a la izquierda del centro.
  EXPECT_EQ(s[0].at("trazo").as_string(), "M56 0 A56 56 0 1 1 0 56 L22 56 A34 34 0 1 0 56 22 Z");

  const auto solo = panelMedios(json::parse(R"({"columnas":[{"clave":"medio","tipo":"texto"},
      {"clave":"total","tipo":"dinero"}],"filas":[{"medio":"efectivo","total":"10"}]})"));
  const std::string trazo(solo.at("sectores").at(0).at("trazo").as_string());
  // La vuelta completa se dibuja apenas antes de cerrar: el fin no coincide con el inicio.
  EXPECT_EQ(trazo.substr(0, 6), "M56 0 ");
  // SVG leaves out an arc whose two ends are the same point, so a full ring would vanish; stopping
  // at 55.96 keeps it visible.
  EXPECT_NE(trazo.find("A56 56 0 1 1 55.96 0"), std::string::npos) << trazo;
  // This data has no share column, so the percentage has to come from the totals: 10 out of 10.
  EXPECT_EQ(solo.at("sectores").at(0).at("detalle").as_string(), "$10 · 100,0 %");
}

TEST(TableroInformes, ModeloDelDiaSumaMesYSemanaPasadaHastaEstaHora) {
  const auto m = modeloHoy(json::parse(R"({"resumen":{"ventasHoy":"30000","ventasPorHora":[],
      "porCobrar":"120000","facturasPorVencer":1,"productosPorAgotarse":2},
      "hoy":{"fecha":"2026-03-05","hora":14},"objetivo":"0050000000",
      "ventas":[{"fecha":"2026-02-26","hora":9,"total":"10000"},{"fecha":"2026-02-26","hora":14,"total":"5000"},
                {"fecha":"2026-02-26","hora":15,"total":"70000"},{"fecha":"2026-02-27","hora":9,"total":"1000"},
                {"fecha":"2026-03-01","hora":9,"total":"20000"},{"fecha":"2026-03-05","hora":10,"total":"30000"}],
      "cantidadCuentas":3,"nombrePersona":"Ana"})"));
  // Last week is the same weekday seven days back, 26 February, up to and including the current
  // hour: 10000 at 9 plus 5000 at 14. The sale of the 27th belongs to another day.
  EXPECT_EQ(m.at("semanaPasada").as_string(), "15000.0000");  // la hora 15 aún no llega
  // The goal counts sales from the first of the month onwards: 20000 + 30000. The February sales
  // are present just for the weekly comparison.
  EXPECT_EQ(m.at("meta").at("actual").as_string(), "50000.0000");
  // Leading zeros typed into the goal are removed.
  EXPECT_EQ(m.at("meta").at("objetivo").as_string(), "50000000");
  EXPECT_EQ(m.at("meta").at("nombre").as_string(), "marzo");
  EXPECT_EQ(m.at("meta").at("diasRestantes").as_int64(), 26);
  EXPECT_TRUE(m.at("equipo").as_array().empty());

  const auto p = panelHoy(m, json::parse(R"({"hoy":{"fecha":"2026-03-05","hora":14},"rol":"dueno",
      "accesos":{"cobrar":true,"bodega":false},"hechas":[]})"));
  EXPECT_EQ(p.at("saludo").as_string(), "Buenas tardes, Ana.");
  // 30000 today against 15000 by this hour last week is a rise of 100 %.
  EXPECT_EQ(p.at("variacionPorcentaje").as_int64(), 100);
  std::string frase;
  // The phrase arrives in fragments, so the test joins them to compare the sentence as it will be
  // read.
  for (const auto& x : p.at("frase").as_array()) frase += x.at("texto").as_string();
  EXPECT_EQ(frase,
            "Hoy llevas $30.000 vendidos, 100 % más que el jueves pasado. Te deben $120.000 y 1 factura vence hoy o "
            "mañana. Hay 2 productos por agotarse.");
  // Sin acceso a la bodega no hay tarea de reponer.
  ASSERT_EQ(p.at("tareas").as_array().size(), 1u);
  EXPECT_EQ(p.at("tareas").at(0).at("titulo").as_string(), "Cobrar 1 factura por vencer");
  EXPECT_EQ(p.at("notaTareas").as_string(), "1 pendientes");
  // The 50000 sold is 0.05 million and rounds up to 0,1.
  EXPECT_EQ(p.at("meta").at("texto").as_string(), "$0,1 M de $50 M");
  EXPECT_EQ(p.at("meta").at("nota").as_string(), "faltan 26 días");

  // The same model seen by another role: the cashier gets a general phrase without the business
  // figures. With access to the stockroom the restocking task appears, and the id in hechas marks
  // the collection task as done.
  const auto hecha = panelHoy(m, json::parse(R"({"hoy":{"fecha":"2026-03-05","hora":14},"rol":"cajero",
      "accesos":{"cobrar":true,"bodega":true},"hechas":["cobrar-por-vencer"]})"));
  EXPECT_EQ(hecha.at("frase").at(0).at("texto").as_string(), "Aquí tienes lo tuyo para hoy.");
  EXPECT_EQ(hecha.at("tareas").at(0).at("etiqueta").as_string(), "Hecho: Cobrar 1 factura por vencer");
  EXPECT_EQ(hecha.at("tareas").at(1).at("etiqueta").as_string(), "Revisar: Reponer 2 productos");
  // Two tasks are listed but one is done, and a finished task stays in the list without counting
  // as pending.
  EXPECT_EQ(hecha.at("pendientes").as_int64(), 1);
}

TEST(TableroInformes, MetaSinFijar) {
  // A goal that is not a number is treated as not set, and the model has to work without a summary
  // or sales.
  const auto m = modeloHoy(json::parse(R"({"hoy":{"fecha":"2026-03-05","hora":9},"objetivo":"abc"})"));
  const auto p = panelHoy(m, json::parse(R"({"hoy":{"fecha":"2026-03-05","hora":9}})"));
  EXPECT_FALSE(p.at("meta").at("conMeta").as_bool());
  EXPECT_EQ(p.at("meta").at("nota").as_string(), "Aún sin fijar");
  // The title still names the month, which comes from the date and not from the goal.
  EXPECT_EQ(p.at("meta").at("titulo").as_string(), "Meta de marzo");
}

}  // namespace
}  // namespace tolvena::informes
