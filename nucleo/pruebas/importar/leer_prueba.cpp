// Lectura de archivos: libros guardados por LibreOffice, CSV en varias codificaciones, rechazos y
// límites, y archivos dañados que deben terminar en archivo_corrupto.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "importar/libro.hpp"
#include "importar/zip.hpp"
#include "tolvena/importar/leer.hpp"
#include "tolvena/importar/mapeo.hpp"

namespace tolvena::importar {
namespace {

using S = std::string;

// Opens in binary so line endings and signature bytes reach the reader unchanged. A file that
// cannot be opened gives an empty string rather than an exception, so a caller that needs the
// content has to check for it.
S archivo(const char* nombre) {
  std::ifstream f(S(TOLVENA_DATOS_PRUEBA) + "/../importar/datos/" + nombre, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Returns a reference into the result passed in, so that result must outlive it. The first sheet
// with the name wins, and a missing one throws, which makes the running test fail.
const HojaLeida& hoja(const ResultadoLectura& r, const char* nombre) {
  for (const auto& h : r.hojas)
    if (h.nombre == nombre) return h;
  throw std::runtime_error(S("no hay hoja ") + nombre);
}

// Los dos formatos guardados por LibreOffice desde el mismo libro dan las mismas filas.
class LibroDeLibreOffice : public ::testing::TestWithParam<const char*> {};

// The body runs once for each file name given at the instantiation below, so every expectation
// here has to hold for both formats.
TEST_P(LibroDeLibreOffice, HojasFilasFechasYCombinadas) {
  const S bytes = archivo(GetParam());
  ASSERT_FALSE(bytes.empty());
  std::vector<Progreso> eventos;
  const auto r = leer(bytes, [&](const Progreso& p) { eventos.push_back(p); });
  ASSERT_TRUE(r.ok()) << r.error().mensaje;
  // The expected format is whatever follows the last dot: in "libro.xlsx" rfind gives 5, and the
  // substring from 6 is "xlsx".
  EXPECT_EQ(r->formato, S(GetParam()).substr(S(GetParam()).rfind('.') + 1));
  ASSERT_EQ(r->hojas.size(), 3u);
  EXPECT_EQ(r->hojas[0].nombre, "Notas");
  EXPECT_EQ(r->hojaSugerida, 1u);  // la de 52 filas, no la de una
  // Reading announces 0 of 1 first and then moves to a total of 3, the number of sheets, with one
  // event per sheet.
  EXPECT_EQ(eventos,
            (std::vector<Progreso>{{"leyendo", 0, 1}, {"leyendo", 1, 3}, {"leyendo", 2, 3}, {"leyendo", 3, 3}}));

  const auto& p = hoja(*r, "Productos");
  ASSERT_EQ(p.filas.size(), 52u);
  // filasOriginales runs parallel to filas and holds sheet row numbers counted from 1. The 52 rows
  // start at sheet row 2, so the last one is 2 + 51 = 53.
  EXPECT_EQ(p.filasOriginales.front(), 2);
  EXPECT_EQ(p.filasOriginales[2], 4);
  EXPECT_EQ(p.filasOriginales.back(), 53);
  // El título combinado B2:F2 llena sus cinco celdas; el rango usado empieza en la columna B.
  EXPECT_EQ(p.filas[0], Fila(5, Celda(S("Inventario de la tienda"))));
  EXPECT_EQ(p.filas[1][1], Celda(S("Nombre del producto")));
  EXPECT_EQ(p.filas[2][0], Celda(S("P-001")));
  // Column indexes count from the first used column, not from A: with the range starting at B,
  // index 2 is sheet column D.
  EXPECT_EQ(p.filas[2][2], Celda(18500.5));
  // Date cells arrive as ISO text, not as the serial number the workbook stores.
  EXPECT_EQ(p.filas[2][3], Celda(S("2026-01-01")));
  EXPECT_EQ(p.filas[3][3], Celda(S("2026-02-02")));
  EXPECT_EQ(p.filas[51][3], Celda(S("2026-02-22")));
  // The title fills all five cells of row 0, so the header search must not settle for the first
  // full row; the real header is index 1. The proposed column is again relative to the used range,
  // hence 2 for the price.
  const auto prep = prepararHoja(p, "producto");
  EXPECT_EQ(prep.filaEncabezado, 1u);
  EXPECT_EQ(columnaDe(prep.propuesta.mapeo, "precio"), 2u);

  const auto& c = hoja(*r, "Clientes");
  ASSERT_EQ(c.filas.size(), 4u);
  // Blank rows above the table are not delivered, but the original numbers still point at the
  // sheet, so a message about filas[0] can name row 4.
  EXPECT_EQ(c.filasOriginales, (std::vector<std::int64_t>{4, 5, 6, 7}));
  EXPECT_EQ(c.filas[1][1], Celda(S("Tienda La Esquina SAS")));  // texto con formato por tramos
  // A phone stored as a number stays a double at this stage; turning it into text is not the
  // reader's job.
  EXPECT_EQ(c.filas[1][2], Celda(3001234567.0));
  EXPECT_EQ(c.filas[1][5], Celda(S("2026-12-31")));
  // comoTexto gives a null pointer when the cell holds no text, so the assertion has to come
  // before the pointer is used.
  const S* largo = comoTexto(c.filas[1][6]);
  ASSERT_NE(largo, nullptr);
  // Sizes are UTF-8 bytes: the phrase takes 35, so 300 copies without the last space make 10499.
  // In .xls a string this long does not fit in one 8224-byte BIFF8 record and has to be joined
  // from several.
  EXPECT_EQ(largo->size(), S("Descripción larga con eñes y € ").size() * 300 - 1);
  // The length alone would not reveal characters garbled along the way, so the multibyte ending is
  // compared too.
  EXPECT_EQ(largo->substr(largo->size() - S("eñes y €").size()), "eñes y €");
  EXPECT_EQ(c.filas[2][1], Celda(S("Marta Restrepo")));  // resultado de texto de una fórmula
  EXPECT_EQ(c.filas[2][3], Celda{});                     // texto vacío
  EXPECT_EQ(c.filas[2][4], Celda(250000.0));             // resultado numérico de una fórmula
  // 1900-02-28 llega como el día 60, que en el sistema de 1900 de Excel es un 29 de febrero
  // inexistente: fecha inválida, celda vacía.
  EXPECT_EQ(c.filas[2][5], Celda{});
  EXPECT_EQ(c.filas[2][6], Celda(S("Varias\nlíneas")));
  EXPECT_EQ(c.filas[3][5], Celda(S("2024-02-29")));
  // A row ends at its last cell with data, so rows of one sheet can differ in length: this one has
  // six cells while the two above it reach index 6. Check the size before indexing.
  EXPECT_EQ(c.filas[3].size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Formatos, LibroDeLibreOffice, ::testing::Values("libro.xlsx", "libro.xls"));

TEST(LeerLibro, SistemaDeFechas1904) {
  for (const char* nombre : {"fechas1904.xlsx", "fechas1904.xls"}) {
    SCOPED_TRACE(nombre);
    const auto r = leer(archivo(nombre));
    ASSERT_TRUE(r.ok()) << r.error().mensaje;
    ASSERT_EQ(r->hojas[0].filas.size(), 3u);
    EXPECT_EQ(r->hojas[0].filas[1][0], Celda(S("2026-12-31")));
    // In the 1904 system day 0 is 1904-01-01, so this is serial 1. Ignoring the workbook's setting
    // would shift dates by 1462 days, and 2026-12-31 would come out as 2022-12-30.
    EXPECT_EQ(r->hojas[0].filas[2][0], Celda(S("1904-01-02")));
  }
}

TEST(LeerCsv, Windows1252YUtf16DanLoMismo) {
  const auto a = leer(archivo("windows1252.csv"));
  const auto b = leer(archivo("utf16.csv"));
  // Both results must be good before valor() is called on them in the loop below.
  ASSERT_TRUE(a.ok() && b.ok());
  // Iterating over pointers applies the same expectations to both results without copying them.
  for (const auto* r : {&a.valor(), &b.valor()}) {
    EXPECT_EQ(r->formato, "csv");
    ASSERT_EQ(r->hojas.size(), 1u);
    EXPECT_EQ(r->hojas[0].nombre, "CSV");
    ASSERT_EQ(r->hojas[0].filas.size(), 4u);
    EXPECT_EQ(r->hojas[0].filas[0], (Fila{S("Código"), S("Descripción"), S("Precio"), S("Categoría")}));
    EXPECT_EQ(r->hojas[0].filas[1][1], Celda(S("Café molido; tostión media")));
    EXPECT_EQ(r->hojas[0].filas[2][1], Celda(S("Pan tajado\ngrande")));
    EXPECT_EQ(r->hojas[0].filas[3][1], Celda(S("Azúcar \"morena\"")));
    // El salto dentro de comillas no cuenta como registro.
    EXPECT_EQ(r->hojas[0].filasOriginales, (std::vector<std::int64_t>{1, 2, 3, 4}));
  }
}

TEST(LeerCsv, RegistrosYFilasEnBlanco) {
  // The input mixes CRLF, LF and a lone CR as record ends. It holds five records: the header, an
  // empty one, one with only spaces, the quoted one with a line break inside, and "fin".
  const auto r = leer(S("a,b\r\n\r\n  ,  \n\"x\ny\",2\rfin,\"co\"\"mi\"\"lla\"\n"));
  ASSERT_TRUE(r.ok());
  const auto& h = r->hojas[0];
  EXPECT_EQ(h.filas, (std::vector<Fila>{{S("a"), S("b")}, {S("x\ny"), S("2")}, {S("fin"), S("co\"mi\"lla")}}));
  // Blank records are dropped but still counted: records 2 and 3 leave no row, so the numbers jump
  // from 1 to 4.
  EXPECT_EQ(h.filasOriginales, (std::vector<std::int64_t>{1, 4, 5}));
  // Celdas en blanco quedan vacías; las demás tal como se escribieron.
  const auto s = leer(S("n; v \n x ;  \n"));
  // Spaces around real text are kept, as in " x ", while a cell with nothing but spaces becomes an
  // empty Celda.
  EXPECT_EQ(s->hojas[0].filas[1], (Fila{S(" x "), Celda{}}));
}

TEST(AnalizarCsv, ComillasYSeparadores) {
  using R = std::vector<std::vector<S>>;
  // analizarCsv only splits: its fields are plain strings, with empty ones kept. Inside quotes the
  // separator is content.
  EXPECT_EQ(analizarCsv("a;\"b;c\";d", ';'), (R{{"a", "b;c", "d"}}));
  // A quote that does not open the field is an ordinary character.
  EXPECT_EQ(analizarCsv("a\"b\"c,d", ','), (R{{"a\"b\"c", "d"}}));
  // Text after the closing quote is joined to the same field instead of being lost or starting
  // another.
  EXPECT_EQ(analizarCsv("\"ab\"cd,e", ','), (R{{"abcd", "e"}}));
  // A trailing separator means one more, empty, field.
  EXPECT_EQ(analizarCsv("a,", ','), (R{{"a", ""}}));
  // CRLF counts as one break, and the last record is delivered even without a final line end.
  EXPECT_EQ(analizarCsv("a\r\nb", ','), (R{{"a"}, {"b"}}));
  // An unclosed quote is no error: the rest of the text, line breaks included, becomes one field.
  EXPECT_EQ(analizarCsv("\"sin cerrar\nsigue", ','), (R{{"sin cerrar\nsigue"}}));
}

TEST(DetectarSeparador, ConteoFueraDeComillas) {
  struct Caso {
    const char* texto;
    char esperado;
  };
  // In the tie, comma and semicolon appear once per line, and the semicolon wins although the
  // comma comes first in the text: "first" is the detector's own order. Text with no candidate at
  // all falls back to the comma.
  for (const Caso& c : std::vector<Caso>{{"a;b;c\n1;2;3", ';'},
                                         {"a,b,c\n1,2,3", ','},
                                         {"a\tb\n1\t2", '\t'},
                                         {"a|b\n1|2", '|'},
                                         {"\"1,5\";\"2,5\"\n\"3,5\";\"4,5\"", ';'},
                                         {"a,b;c\n1,2;3", ';'},  // empate: gana el primero
                                         {"solo texto", ','},
                                         {"a;b\r\n\r\n1;2\r1;2", ';'}}) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(detectarSeparador(c.texto), c.esperado);
  }
}

TEST(DecodificarTexto, MarcasYRespaldo) {
  // The literal is split in two because a hexadecimal escape takes as many hex digits as follow
  // it: joined, the A of "Año" would become part of \xBF.
  EXPECT_EQ(decodificarTexto("\xEF\xBB\xBF"
                             "Año"),
            "Año");
  // The explicit length is needed because the text contains zero bytes, where a plain C string
  // would end. FF FE marks little endian, so 41 00 is A and F1 00 is ñ.
  EXPECT_EQ(decodificarTexto(S("\xFF\xFE\x41\x00\xF1\x00", 6)), "Añ");
  // FE FF marks big endian. D83D DE00 is a surrogate pair: 0x10000 + 0x3D * 0x400 + 0x200 =
  // 0x1F600, a single character.
  EXPECT_EQ(decodificarTexto(S("\xFE\xFF\x00\x41\xD8\x3D\xDE\x00", 8)), "A😀");
  // E9 followed by a space is not valid UTF-8, so the whole text is read as Windows-1252, where 80
  // is the euro sign.
  EXPECT_EQ(decodificarTexto("Caf\xE9 \x80"), "Café €");
  EXPECT_EQ(decodificarTexto("\xC0\xAF"), "À¯");  // UTF-8 demasiado largo no es UTF-8
  // These three bytes would encode U+D800, half of a surrogate pair, which UTF-8 does not allow.
  EXPECT_FALSE(esUtf8Valido("\xED\xA0\x80"));
}

TEST(Leer, RechazosConSuMensaje) {
  struct Caso {
    S bytes;
    S codigo, mensaje;
  };
  // Five control bytes in 105, about 4.8 %, are enough for the content to stop counting as text.
  const S noTexto = S("\x01\x02\x03\x04\x05", 5) + S(100, 'a');
  for (const Caso& c : std::vector<Caso>{
           {"", "archivo_vacio", "El archivo está vacío"},
           {" \r\n ; \n", "archivo_vacio", "El archivo no tiene datos"},
           {archivo("imagen.csv"), "formato_no_soportado",
            "Este archivo parece una imagen PNG, no una hoja de Excel ni un CSV. Guarda tus datos como .xlsx, .xls o "
            ".csv."},
           {"\xFF\xD8\xFF\xE0", "formato_no_soportado", ""},
           {"GIF89a", "formato_no_soportado", ""},
           {"%PDF-1.4", "formato_no_soportado", ""},
           {"Rar!", "formato_no_soportado", ""},
           {"7z\xBC\xAF\x27\x1C", "formato_no_soportado", ""},
           {"\x1F\x8B\x08", "formato_no_soportado",
            "Este archivo parece un archivo comprimido, no una hoja de Excel ni un CSV. Guarda tus datos como .xlsx, "
            ".xls o .csv."},
           {noTexto, "formato_no_soportado",
            "Este archivo parece un archivo que no es de texto, no una hoja de Excel ni un CSV. Guarda tus datos como "
            ".xlsx, .xls o .csv."},
           {"solo,encabezados\n", "sin_filas",
            "El archivo solo tiene una fila (los encabezados) y no hay datos para importar."},
           {"PK\x03\x04 basura", "archivo_corrupto", "No se pudo abrir el archivo de Excel: parece dañado"},
           {S("\xD0\xCF\x11\xE0", 4) + S(600, '\0'), "archivo_corrupto",
            "No se pudo abrir el archivo de Excel: parece dañado"},
       }) {
    // leer gets only the bytes and no file name, so the format comes from the content: the PNG is
    // recognised even though its file is called imagen.csv.
    const auto r = leer(c.bytes);
    ASSERT_FALSE(r.ok()) << c.codigo;
    EXPECT_EQ(r.error().codigo, c.codigo);
    // An empty message in the table means that only the code is checked for that case.
    if (!c.mensaje.empty()) {
      EXPECT_EQ(r.error().mensaje, c.mensaje);
    }
  }
  // Un archivo con marca UTF-16 no se mide por bytes de control.
  EXPECT_TRUE(leer(S("\xFF\xFE"
                     "a\0,\0b\0\n\0"
                     "1\0,\0"
                     "2\0",
                     16))
                  .ok());
}

TEST(Leer, LimitesDeTamanoYFilas) {
  // The limit is 15 * 1024 * 1024 = 15,728,640 bytes, and this is one more. The message still says
  // 15,0 because the size is shown with one decimal.
  const auto grande = leer(S(15'728'641, 'a'));
  ASSERT_FALSE(grande.ok());
  EXPECT_EQ(grande.error().codigo, "archivo_muy_grande");
  EXPECT_EQ(grande.error().mensaje,
            "El archivo pesa 15,0 MB y el máximo es 15 MB. Divídelo en varios archivos más pequeños.");
  // 16,500,000 / 1,048,576 is 15.73, shown as 15,7 with a decimal comma. The 21 characters
  // compared stop just before the unit.
  EXPECT_EQ(leer(S(16'500'000, 'a')).error().mensaje.substr(0, 21), "El archivo pesa 15,7 ");

  // The argument counts data rows only; the header is added on top, so the text has filas + 1
  // records.
  auto csv = [](int filas) {
    S t = "sku,nombre\n";
    for (int i = 0; i < filas; ++i) t += "A" + std::to_string(i) + ",x\n";
    return t;
  };
  // The header does not use up the quota: 20,001 records with 20,000 data rows still pass.
  EXPECT_TRUE(leer(csv(20'000)).ok());
  const auto mucho = leer(csv(20'001));
  ASSERT_FALSE(mucho.ok());
  EXPECT_EQ(mucho.error().mensaje,
            "El archivo tiene 20.001 filas y el máximo por importación es 20.000. Divídelo en varios archivos.");
  std::vector<Progreso> eventos;
  (void)leer(csv(4'500), [&](const Progreso& p) { eventos.push_back(p); });
  // Events come every 2000 records plus one at the end. Here the total does include the header,
  // hence 4501.
  EXPECT_EQ(eventos,
            (std::vector<Progreso>{{"leyendo", 2000, 4501}, {"leyendo", 4000, 4501}, {"leyendo", 4501, 4501}}));
}

// Builds a minimal workbook around the given sheet XML. The reader gets to it by following rId1
// from the workbook to the relationships, whose target is relative to xl/, so these names must
// stay in step.
S libroXlsx(const S& hojaXml) {
  const S tipos = "<Types/>";
  const S libro = "<workbook xmlns:r=\"r\"><sheets><sheet name=\"H\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const S rels =
      "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "</Relationships>";
  return zip::escribir({{"[Content_Types].xml", tipos},
                        {"xl/workbook.xml", libro},
                        {"xl/_rels/workbook.xml.rels", rels},
                        {"xl/worksheets/sheet1.xml", hojaXml}});
}

TEST(LeerXlsx, RangoUsadoDemasiadoLargoSeRechazaAntesDeLeer) {
  // sheetData is empty here, so the rejection can only come from the declared dimension.
  const auto r = leer(libroXlsx("<worksheet><dimension ref=\"A1:B100002\"/><sheetData/></worksheet>"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().codigo, "demasiadas_filas");
  EXPECT_EQ(r.error().mensaje,
            "La hoja tiene más de 100.000 filas. Divide el archivo en partes de hasta 20.000 filas.");
  const auto filas =
      leer(libroXlsx("<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>a</t></is></c></row>"
                     "<row r=\"200000\"><c><v>1</v></c></row></sheetData></worksheet>"));
  ASSERT_FALSE(filas.ok());
  EXPECT_EQ(filas.error().codigo, "demasiadas_filas");
}

TEST(LeerXlsx, TiposDeCeldaYPrefijos) {
  // Only the first cell and the first row carry a reference. A cell without one takes the next
  // column, and the second row, which has no number, follows row 3.
  const auto r = leer(libroXlsx(
      "<x:worksheet xmlns:x=\"m\"><x:sheetData><x:row r=\"3\"><x:c r=\"B3\" t=\"inlineStr\"><x:is><x:t>Nombre</x:t>"
      "</x:is></x:c><x:c t=\"b\"><x:v>1</x:v></x:c><x:c t=\"e\"><x:v>#DIV/0!</x:v></x:c>"
      "<x:c t=\"str\"><x:v>  </x:v></x:c><x:c t=\"d\"><x:v>2026-12-31T10:00:00</x:v></x:c>"
      "<x:c><x:v>1e3</x:v></x:c><x:c t=\"inlineStr\"><x:is><x:r><x:t>a</x:t></x:r><x:r><x:t>&amp;b</x:t></x:r>"
      "</x:is></x:c></x:row><x:row><x:c r=\"B4\"><x:v>2</x:v></x:c></x:row></x:sheetData></x:worksheet>"));
  ASSERT_TRUE(r.ok()) << r.error().mensaje;
  const auto& h = r->hojas[0];
  // Booleans become "true", error values keep their text, blank text becomes an empty cell, dates
  // lose their time, untyped cells are numbers, and the runs of a rich text are joined after
  // decoding entities.
  EXPECT_EQ(h.filas[0], (Fila{S("Nombre"), S("true"), S("#DIV/0!"), Celda{}, S("2026-12-31"), 1000.0, S("a&b")}));
  // B4 lands at index 0 because the used range starts at column B.
  EXPECT_EQ(h.filas[1], (Fila{2.0}));
  EXPECT_EQ(h.filasOriginales, (std::vector<std::int64_t>{3, 4}));
}

// La profundidad que protege la pila del analizador: comentarios, CDATA, instrucciones y valores
// entre comillas no cuentan; un documento más hondo que el límite se rechaza al leerlo.
TEST(ProfundidadXml, CuentaSoloLasEtiquetasAbiertas) {
  struct Caso {
    S xml;
    std::size_t profundidad;
  };
  // Self-closing tags add no level, a "/>" inside quotes does not close its tag, a tag cut before
  // its end is not counted, and closing tags with no opening one never take the depth below zero.
  for (const Caso& c : std::vector<Caso>{
           {"<a><b/><c x='>'>t</c></a>", 2},
           {"<?xml version='1.0'?><a><!-- <b><b><b> --><![CDATA[<x><y>]]><b></b></a>", 2},
           {"<a t=\"/>\"><b/></a>", 1},
           {"<a><b x=\"", 1},
           {"</a></a><b>", 1},
           {"<a><!DOCTYPE x><b></b></a>", 2},
           {"sin etiquetas", 0},
       })
    EXPECT_EQ(libro::profundidadXml(c.xml, 256), c.profundidad) << c.xml;
  S honda;
  for (int i = 0; i < 300; ++i) honda += "<a>";
  // Counting stops as soon as the limit is passed: 300 open tags give 257, which is enough to know
  // that 256 was exceeded.
  EXPECT_EQ(libro::profundidadXml(honda, 256), 257u);
  const auto r = leer(libroXlsx("<worksheet><sheetData>" + honda + "</sheetData></worksheet>"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().codigo, "archivo_corrupto");
}

// Las partes que el anfitrión puede descomprimir antes de leer son justo las grandes que la lectura
// descomprime (textos compartidos, estilos y hojas), con los bytes y el tamaño de cada una.
TEST(LeerXlsx, PartesComprimidasSonLasQueLaLecturaDescomprime) {
  const S bytes = archivo("libro.xlsx");
  const auto sistema = infladorDelSistema();
  const auto partes = partesXlsx(bytes, sistema);
  std::vector<S> rutas;
  rutas.reserve(partes.size());
  for (const auto& p : partes) rutas.push_back(p.ruta);
  EXPECT_EQ(rutas, (std::vector<S>{"xl/sharedStrings.xml", "xl/styles.xml", "xl/worksheets/sheet1.xml",
                                   "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml"}));
  // One entry per decompression call, so the final count, 5 + 3 = 8, also notices a part that is
  // decompressed twice.
  std::vector<std::size_t> descomprimidas;
  const Inflador anotador = [&](std::string_view c, std::size_t t, S& s) {
    // Subtracting pointers gives the offset only because leer hands over views into this same
    // buffer. Were the parts copied first, the result would be meaningless.
    descomprimidas.push_back(static_cast<std::size_t>(c.data() - bytes.data()));
    return sistema(c, t, s);
  };
  ASSERT_TRUE(leer(bytes, {}, anotador).ok());
  for (const auto& p : partes) {
    // Offsets rather than names are compared because the inflater never sees the name of the part.
    EXPECT_NE(std::find(descomprimidas.begin(), descomprimidas.end(), p.desde), descomprimidas.end()) << p.ruta;
    S salida;
    EXPECT_TRUE(sistema(std::string_view(bytes).substr(p.desde, p.comprimido), p.tamano, salida)) << p.ruta;
    EXPECT_EQ(salida.size(), p.tamano);
  }
  // Lo demás que se descomprime es lo pequeño del paquete (relaciones y libro).
  EXPECT_EQ(descomprimidas.size(), partes.size() + 3);
  // Sin partes comprimidas: otros formatos, un libro guardado sin comprimir, bytes cortados.
  EXPECT_TRUE(partesXlsx(archivo("libro.xls"), sistema).empty());
  EXPECT_TRUE(partesXlsx("a;b\n1;2\n", sistema).empty());
  EXPECT_TRUE(partesXlsx(crearPlantillaExcel("producto"), sistema).empty());
  // A ZIP keeps its directory at the end, so the first half of the file has no list of parts to
  // offer.
  EXPECT_TRUE(partesXlsx(bytes.substr(0, bytes.size() / 2), sistema).empty());
}

// Cortar o alterar un libro real en cualquier punto termina en un error de importación, nunca en
// una caída (AddressSanitizer y los objetivos de fuzz cubren lo demás).
TEST(Leer, LibrosCortadosOAlterados) {
  for (const char* nombre : {"libro.xlsx", "libro.xls"}) {
    const S bytes = archivo(nombre);
    // Las partes para descomprimir aparte de un libro dañado quedan siempre dentro de sus bytes.
    const auto dentro = [](const S& b) {
      // The second condition subtracts instead of adding desde + comprimido, which could overflow
      // with absurd sizes. The first one guarantees that the subtraction does not go below zero.
      for (const auto& p : partesXlsx(b, infladorDelSistema()))
        if (p.desde > b.size() || p.comprimido > b.size() - p.desde) return false;
      return true;
    };
    // Takes about 97 cuts spread over the file. The minimum step of 1 keeps the loop moving when
    // the file has fewer than 97 bytes.
    for (std::size_t corte = 1; corte < bytes.size(); corte += std::max<std::size_t>(1, bytes.size() / 97)) {
      EXPECT_TRUE(dentro(bytes.substr(0, corte))) << nombre << " " << corte;
      const auto r = leer(bytes.substr(0, corte));
      // A cut may still leave a readable book, so success is accepted; a failure must carry one of
      // these three codes.
      if (!r.ok()) {
        EXPECT_TRUE(r.error().codigo == "archivo_corrupto" || r.error().codigo == "sin_filas" ||
                    r.error().codigo == "archivo_vacio")
            << nombre << " " << corte << " " << r.error().codigo;
      }
    }
    // A fixed seed makes the alterations the same on every run, so the number k in a failure
    // message is enough to repeat it.
    std::uint32_t semilla = 7;
    for (int k = 0; k < 300; ++k) {
      S alterado = bytes;
      for (int j = 0; j < 8; ++j) {
        // Unsigned arithmetic wraps at 2^32, as the generator needs: from 7, the first step gives
        // 3429651764.
        semilla = semilla * 1103515245u + 12345u;
        // The new byte comes from the top eight bits, because the low bits of this kind of
        // generator repeat in short cycles. For 3429651764 the byte is 204.
        alterado[semilla % alterado.size()] = static_cast<char>(semilla >> 24);
      }
      (void)leer(alterado);
      EXPECT_TRUE(dentro(alterado)) << nombre << " alteración " << k;
    }
  }
  EXPECT_EQ(leer(archivo("libro.xlsx").substr(0, 200)).error().codigo, "archivo_corrupto");
}

}  // namespace
}  // namespace tolvena::importar

namespace tolvena::importar {
namespace {

// Entradas que encontró el fuzzing y que antes hacían caer al lector: ahora terminan en un error
// de importación o en una lectura válida.
TEST(Leer, EntradasDelFuzzing) {
  const std::filesystem::path dir = S(TOLVENA_DATOS_PRUEBA) + "/../importar/datos/fuzz";
  // Counts the files read so that an empty directory cannot pass as a success.
  std::size_t vistas = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const auto r = leer(ss.str());
    // The outcome of each input is left open: what matters is that reading returns and that an
    // error brings a code.
    if (!r.ok()) EXPECT_FALSE(r.error().codigo.empty()) << e.path();
    ++vistas;
  }
  EXPECT_GT(vistas, 0u);
}

}  // namespace
}  // namespace tolvena::importar
