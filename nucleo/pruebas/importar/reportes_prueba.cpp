// Archivos de reporte: reglas de escritura CSV, filas con error, no importadas, vista previa y claves.
#include <gtest/gtest.h>

#include "tolvena/importar/leer.hpp"
#include "tolvena/importar/reportes.hpp"

namespace tolvena::importar {
namespace {

using S = std::string;
namespace json = boost::json;
// UTF-8 byte order mark, expected before the first field; spreadsheet programs use it to recognise
// the encoding and show accents properly.
const S kBom = "\xEF\xBB\xBF";

TEST(EscribirCsv, ApostrofoComillasYFinesDeLinea) {
  struct Caso {
    // The flag is true for text and false for a number that is already written out.
    ValorCsv valor;
    S escrito;
  };
  // The apostrophe stops a spreadsheet from reading the text as a formula, and it goes in before
  // the quoting, so it ends up inside the quotes. A hyphen is judged by what follows: "-5" is a
  // number and stays as it is, while "-" and "-a" get the apostrophe. A leading tab needs no
  // quotes, but a carriage return does.
  for (const Caso& c : std::vector<Caso>{{{"=SUMA(A1)", true}, "'=SUMA(A1)"},
                                         {{"+57", true}, "'+57"},
                                         {{"@x", true}, "'@x"},
                                         {{"-a", true}, "'-a"},
                                         {{"-5", true}, "-5"},
                                         {{"-", true}, "'-"},
                                         {{"\tx", true}, "'\tx"},
                                         {{"a;b", true}, "\"a;b\""},
                                         {{"di \"hola\"", true}, "\"di \"\"hola\"\"\""},
                                         {{"=\"x\"", true}, "\"'=\"\"x\"\"\""},
                                         {{"dos\nlíneas", true}, "\"dos\nlíneas\""},
                                         {{"\rx", true}, "\"'\rx\""},
                                         {{"-12", false}, "-12"},
                                         {{"normal", true}, "normal"}}) {
    EXPECT_EQ(escribirCsv({{c.valor}}), kBom + c.escrito + "\r\n");
  }
  // Rows keep their own length: the second has one field and is not padded to match the first.
  EXPECT_EQ(escribirCsv({{{"a", true}, {"b", true}}, {{"1", false}}}), kBom + "a;b\r\n1\r\n");
}

// El fixture de los dos archivos de errores: una fila con tres errores y una corregida.
struct FilasConError {
  std::vector<InformeFila> filas;
  // The name reads column 0 and the price column 1. The sku has no column, so an error on it
  // cannot point to a header of the file.
  Mapeo mapeo = {{"sku", std::nullopt}, {"nombre", 0}, {"precio", 1}};
  FilasConError() {
    InformeFila mala;
    mala.fila = 7;
    mala.estado = "error";
    // The three errors cover three cases for the Columna cell: a field with a column, a field
    // without one, and "fila", which concerns the row as a whole.
    mala.errores = {{"precio", "El precio de venta es cero", "Escribe el precio"},
                    {"sku", "Falta código o referencia", "Completa"},
                    {"fila", "Parece una fila de totales: no se importa", "Cambia"}};
    mala.original = Fila{S("=X"), 0.0};
    InformeFila buena;
    buena.fila = 8;
    // The corrected row carries no errors and must leave no trace in either output.
    buena.estado = "corregida";
    filas = {mala, buena};
  }
};

// El libro de errores trae las mismas filas que el CSV, leídas de vuelta: números como números y el
// texto que empieza con "=" tal cual (en un libro nunca es una fórmula).
TEST(XlsxErrores, LasMismasFilasQueElCsvEnUnLibro) {
  const FilasConError f;
  const auto libro = xlsxErrores("producto", {"Nombre", "Precio"}, f.mapeo, f.filas);
  const auto r = leer(libro);
  ASSERT_TRUE(r.ok()) << r.error().mensaje;
  ASSERT_EQ(r->hojas.size(), 1u);
  EXPECT_EQ(r->hojas[0].nombre, "Filas con error");
  // Each error repeats the original cells and the row number. Columna shows the file's header for
  // precio, the label "Código o referencia" for the unmapped sku, and an empty cell for "fila".
  // Numbers come back as doubles, hence 7.0.
  const auto esperadas =
      std::vector<Fila>{{S("Nombre"), S("Precio"), S("Fila"), S("Columna"), S("Motivo"), S("Sugerencia")},
                        {S("=X"), 0.0, 7.0, S("Precio"), S("El precio de venta es cero"), S("Escribe el precio")},
                        {S("=X"), 0.0, 7.0, S("Código o referencia"), S("Falta código o referencia"), S("Completa")},
                        {S("=X"), 0.0, 7.0, Celda{}, S("Parece una fila de totales: no se importa"), S("Cambia")}};
  EXPECT_EQ(r->hojas[0].filas, esperadas);
  // One header plus three errors; the corrected row adds nothing.
  EXPECT_EQ(filasErrores("producto", {"Nombre", "Precio"}, f.mapeo, f.filas).size(), 4u);
}

TEST(CsvErrores, UnaLineaPorErrorConLaColumna) {
  const FilasConError f;
  const S t = csvErrores("producto", {"Nombre", "Precio"}, f.mapeo, f.filas);
  // The same rows under the CSV rules: "=X" gains an apostrophe that the workbook does not need,
  // and the numeric 0.0 is written as 0.
  EXPECT_EQ(t, kBom +
                   "Nombre;Precio;Fila;Columna;Motivo;Sugerencia\r\n"
                   "'=X;0;7;Precio;El precio de venta es cero;Escribe el precio\r\n"
                   "'=X;0;7;Código o referencia;Falta código o referencia;Completa\r\n"
                   "'=X;0;7;;Parece una fila de totales: no se importa;Cambia\r\n");
}

TEST(CsvReporte, OmitidasYRechazadasConLaVistaPrevia) {
  const json::array items = {
      json::object{{"id", "a"}, {"fila", 3}, {"sku", "-X"}, {"nombre", "Café"}, {"precio", "18500.0000"}},
      json::object{{"id", "b"}, {"fila", 4}, {"sku", "Y"}, {"nombre", "Pan"}}};
  // The outcome is joined to its item by id. Omitted and rejected entries are reported, while
  // "creado" is left out, so "c" needs no item.
  const json::array detalle = {json::object{{"id", "a"}, {"accion", "omitido"}, {"motivo", "Ya existe"}},
                               json::object{{"id", "b"}, {"accion", "rechazado"}},
                               json::object{{"id", "c"}, {"accion", "creado"}}};
  // The price stays raw, "18500.0000", without the preview format. Keys the item lacks, such as
  // the category, leave empty fields so that the columns stay aligned.
  EXPECT_EQ(csvReporte("producto", items, detalle), kBom +
                                                        "Fila;Qué pasó;Motivo;Código;Nombre;Categoría;Precio;IVA %\r\n"
                                                        "3;Omitida;Ya existe;'-X;Café;;18500.0000;\r\n"
                                                        "4;Rechazada;;Y;Pan;;;\r\n");
}

TEST(VistaPrevia, ColumnasYFormatos) {
  EXPECT_EQ(columnasVistaPrevia("cartera").back().etiqueta, "Vence");
  EXPECT_EQ(columnasVistaPrevia("proveedor").size(), 4u);
  struct Caso {
    json::value valor;
    const char* formato;
    S texto;
  };
  // Money rounds half up to two decimals and drops trailing zeros: 1234567.5050 ends in ,51 and
  // -1500.5000 in ,5. A quantity keeps its third decimal, as in 2,125. Text that is not a number
  // comes back unchanged.
  for (const Caso& c : std::vector<Caso>{{"18500.0000", "dinero", "18.500"},
                                         {"1234567.5050", "dinero", "1.234.567,51"},
                                         {"0.0050", "dinero", "0,01"},
                                         {"19.0000", "cantidad", "19"},
                                         {"2.1250", "cantidad", "2,125"},
                                         {"-1500.5000", "dinero", "-1.500,5"},
                                         {25, "cantidad", "25"},
                                         {"", "dinero", "—"},
                                         {nullptr, "", "—"},
                                         {"CAF-001", "", "CAF-001"},
                                         {"abc", "dinero", "abc"}}) {
    EXPECT_EQ(formatearVistaPrevia(&c.valor, c.formato), c.texto);
  }
  // The value is passed by pointer, so a missing one can be given as null; it shows the same dash
  // as a JSON null or an empty text.
  EXPECT_EQ(formatearVistaPrevia(nullptr, "dinero"), "—");
}

TEST(Claves, ImportacionYLote) {
  // Mismos textos que arma la ejecución: entidad|política|cantidad|ids y lote|entidad|ids.
  EXPECT_EQ(claveImportacion("producto", "omitir", {"a", "b"}), idDeTexto("producto|omitir|2|a,b"));
  EXPECT_EQ(idLote("producto", {"a", "b"}), idDeTexto("lote|producto|a,b"));
  // The policy is part of the key, so the same rows imported under another policy count as a
  // different import.
  EXPECT_NE(claveImportacion("producto", "actualizar", {"a", "b"}), claveImportacion("producto", "omitir", {"a", "b"}));
  // A fixed literal pins idDeTexto itself; the checks above use that function for the expected
  // side too, so they would not notice a change in its results.
  EXPECT_EQ(idDeTexto(""), "027ae52e-cfc7-5621-9593-990d4b41437c");
}

}  // namespace
}  // namespace tolvena::importar
