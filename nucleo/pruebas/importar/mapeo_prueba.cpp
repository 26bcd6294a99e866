// Encabezados, similitud, propuesta de mapeo, plantillas de origen y plantilla de Excel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tolvena/importar/leer.hpp"
#include "tolvena/importar/mapeo.hpp"

namespace tolvena::importar {
namespace {

using S = std::string;

// Builds a row of cells from C strings. A null pointer becomes an empty cell and has to be tested
// first, because a std::string cannot be built from a null char pointer. This lets a test place an
// absent cell among texts.
Fila textos(std::initializer_list<const char*> t) {
  Fila f;
  for (const char* x : t) f.emplace_back(x ? Celda(S(x)) : Celda{});
  return f;
}

TEST(Catalogo, CamposYSinonimos) {
  struct Caso {
    const char* entidad;
    std::size_t campos;
    std::vector<S> requeridos;
  };
  for (const Caso& c : std::vector<Caso>{{"producto", 10, {"sku", "nombre", "precio"}},
                                         {"cliente", 8, {"nombre"}},
                                         {"proveedor", 8, {"nombre"}},
                                         {"existencia", 4, {"sku", "cantidad"}},
                                         {"cartera", 5, {"documento", "referencia", "saldo"}}}) {
    SCOPED_TRACE(c.entidad);
    EXPECT_EQ(catalogoCampos(c.entidad).size(), c.campos);
    // With nothing mapped, faltantes has to return the whole required list. The vectors are
    // compared in order, so reordering an entity's required fields breaks this check too.
    Mapeo vacio;
    EXPECT_EQ(faltantes(c.entidad, vacio), c.requeridos);
  }
  EXPECT_EQ(buscarCampo("existencia", "costo")->etiqueta, "Costo unitario");
  EXPECT_EQ(buscarCampo("existencia", "cantidad")->sinonimos, buscarCampo("producto", "cantidad")->sinonimos);
  const auto& todos = todosLosSinonimos();
  // "Nit" heads the cliente, proveedor and cartera templates, yet the merged synonym list must
  // hold it once.
  EXPECT_EQ(std::count(todos.begin(), todos.end(), "nit"), 1);
  EXPECT_NE(std::find(todos.begin(), todos.end(), "punto reorden"), todos.end());
  EXPECT_EQ(etiquetaEntidad("cartera"), "Cuentas por cobrar iniciales");
}

// Case, accents, underscores and slashes are folded away and runs of spaces shrink to one, so
// headers can be compared word by word. The percent sign turns into a word in the place where it
// stood, which is why "% IVA" and "IVA%" give different orders. Punctuation alone leaves an empty
// string.
TEST(NormalizarEncabezado, TildesSignosYPorcentaje) {
  EXPECT_EQ(normalizarEncabezado("  Código_del   Artículo "), "codigo del articulo");
  EXPECT_EQ(normalizarEncabezado("% IVA"), "porcentaje iva");
  EXPECT_EQ(normalizarEncabezado("IVA%"), "iva porcentaje");
  EXPECT_EQ(normalizarEncabezado("Año/Señal"), "ano senal");
  EXPECT_EQ(normalizarEncabezado("---"), "");
}

TEST(Similitud, PuntajesDePalabrasYBigramas) {
  EXPECT_EQ(similitud("precio", "precio"), 1.0);
  EXPECT_EQ(similitud("", "precio"), 0.0);
  // Shared words score 0.7 plus a quarter of the shared fraction: "precio" and "venta" are two of
  // three words, so 0.7 + 0.25 * 2 / 3 = 0.867.
  EXPECT_NEAR(similitud("precio de venta", "precio venta"), 0.7 + 0.25 * 2 / 3, 1e-9);
  EXPECT_NEAR(similitud("correo de contacto", "correo"), 0.7 + 0.25 / 3, 1e-9);
  // No whole word matches, so letter pairs decide: "precios" has 6, "precio" has 5 and 5 are
  // shared. That gives 2 * 5 / 11 = 0.909, times 0.95 = 0.864.
  EXPECT_NEAR(similitud("precios", "precio"), 0.97 * 0 + 0.95 * (2.0 * 5 / 11), 1e-9);
  // A near match has to stay under the 1.0 of identical text, so that an exact header still
  // outranks it.
  EXPECT_LE(similitud("codigo producto", "codigo producto x"), 0.97);
  EXPECT_EQ(similitud("ab", "x"), 0.0);
}

TEST(DetectarFilaEncabezado, TituloCombinadoPierdeContraEncabezados) {
  // The title repeats in five cells, as many as the real header row has, so counting texts cannot
  // separate the two rows; the repetition has to count against the title.
  const std::vector<Fila> filas = {
      textos({"Inventario 2026", "Inventario 2026", "Inventario 2026", "Inventario 2026", "Inventario 2026"}),
      textos({"Código", "Descripción", "Precio", "Categoría", "Existencia"}),
      Fila{S("A-1"), S("Café"), 18500.0, S("Bebidas"), 4.0},
  };
  EXPECT_EQ(detectarFilaEncabezado(filas), 1u);
  // Filas de números puntúan negativo; una sola celda puntúa 0.
  EXPECT_EQ(detectarFilaEncabezado({Fila{S("Solo")}, Fila{1.0, 2.0, S("$ 3.000")}, textos({"Nombre", "Nit"})}), 2u);
}

// An empty header takes its one-based position, "Columna 2". Repeats are matched ignoring case and
// outer spaces, but each keeps its own spelling and gets the running count: "PRECIO " is the third
// and becomes "PRECIO (3)".
TEST(NombrarEncabezados, VaciosYRepetidos) {
  EXPECT_EQ(nombrarEncabezados(textos({"Precio", nullptr, "precio", "PRECIO ", "Nombre"})),
            (std::vector<S>{"Precio", "Columna 2", "precio (2)", "PRECIO (3)", "Nombre"}));
}

TEST(ProponerMapeo, NivelesYBonoPorContenido) {
  const std::vector<Fila> filas = {
      textos({"Nombre", "Precio de venta", "Correo de contacto", "Cel"}),
      textos({"Ana", "100", "ana@x.co", "300 123 4567"}),
      textos({"Luis", "200", "luis@x.co", "(604) 444-5566"}),
  };
  const auto enc = nombrarEncabezados(filas[0]);
  const auto p = proponerMapeo(filas, 0, enc, "cliente");
  ASSERT_EQ(p.columnas.size(), 4u);
  EXPECT_EQ(p.columnas[0].campo, "nombre");
  EXPECT_EQ(p.columnas[0].nivel, "alta");
  EXPECT_EQ(p.columnas[2].campo, "correo");
  // The header alone is worth 0.7 + 0.25 / 3, rounded to 0.78; the addresses found below it add
  // 0.20 and lift it to 0.98.
  EXPECT_EQ(p.columnas[2].confianza, 0.98);
  EXPECT_EQ(p.columnas[2].nivel, "alta");
  EXPECT_EQ(p.columnas[3].campo, "telefono");
  EXPECT_EQ(p.columnas[3].nivel, "alta");
  // A column without a counterpart in the entity still has its entry in columnas, just with no
  // field, so the indexes keep matching the sheet.
  EXPECT_FALSE(p.columnas[1].campo.has_value());
  EXPECT_EQ(columnaDe(p.mapeo, "correo"), 2u);
  EXPECT_TRUE(p.faltantes.empty());

  // Sin el contenido de correo, el mismo encabezado queda en media (0,78).
  const std::vector<Fila> sinArroba = {textos({"Correo de contacto"}), textos({"no tiene"})};
  const auto q = proponerMapeo(sinArroba, 0, nombrarEncabezados(sinArroba[0]), "cliente");
  EXPECT_EQ(q.columnas[0].confianza, 0.78);
  EXPECT_EQ(q.columnas[0].nivel, "media");

  const std::vector<Fila> productos = {textos({"Precio", "Precio", "Precio de venta", "Código"})};
  const auto enc2 = nombrarEncabezados(productos[0]);
  EXPECT_EQ(enc2[1], "Precio (2)");
  const auto r = proponerMapeo(productos, 0, enc2, "producto");
  // A field takes a single column: of the two equal headers the first wins, and "Precio de venta"
  // is then left without a field.
  EXPECT_EQ(columnaDe(r.mapeo, "precio"), 0u);
  EXPECT_EQ(r.columnas[2].campo, std::nullopt);
  // Only the name is missing, which also shows that "Código" was accepted as the sku.
  EXPECT_EQ(r.faltantes, (std::vector<S>{"nombre"}));
}

TEST(BuscarPlantilla, ExportacionConocidaReemplazaLaPropuesta) {
  HojaLeida hoja;
  // Four of the template's seven fields are found here, which is enough, and the unknown "Otra"
  // does not spoil the match.
  hoja.filas = {textos({"Código del producto", "Nombre del producto", "Grupo", "Precio de venta 1", "Otra"}),
                textos({"A1", "Café", "Bebidas", "100", "x"})};
  const auto h = prepararHoja(hoja, "producto");
  ASSERT_TRUE(h.plantilla.has_value());
  EXPECT_EQ(h.plantilla->id, "siigo-productos");
  EXPECT_EQ(columnaDe(h.propuesta.mapeo, "sku"), 0u);
  EXPECT_EQ(columnaDe(h.propuesta.mapeo, "nombre"), 1u);
  EXPECT_EQ(columnaDe(h.propuesta.mapeo, "categoria"), 2u);
  EXPECT_EQ(columnaDe(h.propuesta.mapeo, "precio"), 3u);
  // Tres de siete campos no alcanzan.
  hoja.filas[0] = textos({"Código del producto", "Nombre del producto", "Grupo"});
  EXPECT_FALSE(prepararHoja(hoja, "producto").plantilla.has_value());
  // Otra entidad no usa plantillas de productos.
  EXPECT_FALSE(buscarPlantilla({"Código del producto", "Nombre del producto", "Grupo", "Precio de venta 1"}, "cliente")
                   .plantilla);
}

// A column serves one field at most, so giving column 1 to precio must clear nombre. The changed
// mapping is the return value, hence the reassignment. Passing nullopt clears a field, and
// faltantes then reports it again.
TEST(AsignarColumna, QuitaLaColumnaAlCampoAnterior) {
  Mapeo m = {{"sku", 0}, {"nombre", 1}, {"precio", std::nullopt}};
  m = asignarColumna(m, "precio", 1);
  EXPECT_EQ(columnaDe(m, "precio"), 1u);
  EXPECT_EQ(columnaDe(m, "nombre"), std::nullopt);
  m = asignarColumna(m, "sku", std::nullopt);
  EXPECT_EQ(columnaDe(m, "sku"), std::nullopt);
  EXPECT_EQ(faltantes("producto", m), (std::vector<S>{"sku", "nombre"}));
}

// La plantilla se vuelve a leer con nuestro lector: mismos encabezados y números como números.
TEST(CrearPlantillaExcel, SeLeeDeVuelta) {
  struct Caso {
    const char* entidad;
    std::vector<S> encabezados;
    // Counts the header as well: 3 means the header and two example rows.
    std::size_t filas;
  };
  for (const Caso& c : std::vector<Caso>{
           {"producto",
            {"Sku", "Nombre", "Categoria", "Precio", "Costo", "Iva", "Stock minimo", "Codigo barras", "Existencia",
             "Bodega"},
            3},
           {"cliente", {"Nit", "Nombre", "Telefono", "Correo", "Cupo", "Plazo", "Direccion", "Ciudad"}, 3},
           {"proveedor", {"Nit", "Nombre", "Telefono", "Correo", "Cupo", "Plazo", "Direccion", "Ciudad"}, 2},
           {"existencia", {"Sku", "Existencia", "Costo", "Bodega"}, 2},
           {"cartera", {"Nit", "Factura", "Saldo", "Fecha", "Vencimiento"}, 2}}) {
    SCOPED_TRACE(c.entidad);
    const auto r = leer(crearPlantillaExcel(c.entidad));
    ASSERT_TRUE(r.ok()) << r.error().mensaje;
    ASSERT_EQ(r->hojas.size(), 1u);
    EXPECT_EQ(r->hojas[0].nombre, "Datos");
    ASSERT_EQ(r->hojas[0].filas.size(), c.filas);
    EXPECT_EQ(nombrarEncabezados(r->hojas[0].filas[0]), c.encabezados);
    const auto h = prepararHoja(r->hojas[0], c.entidad);
    // The template has to pass through the ordinary proposal with no required field missing, so a
    // header renamed to something the catalogue does not recognise can fail here.
    EXPECT_TRUE(h.propuesta.faltantes.empty());
  }
  const auto r = leer(crearPlantillaExcel("producto"));
  const auto& fila = r->hojas[0].filas[1];
  // The price must come back as a number and the bar code as text; a code stored as a number would
  // lose any leading zeros.
  EXPECT_EQ(fila[3], Celda(18500.0));
  EXPECT_EQ(fila[7], Celda(S("7701234567890")));
  EXPECT_EQ(r->hojas[0].filas[2][7], Celda{});
}

// Con LibreOffice instalado (la máquina que genera los archivos de prueba), la plantilla abre en
// un programa real y su copia guardada por él se lee igual.
TEST(CrearPlantillaExcel, AbreEnLibreOffice) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice no está instalado";
  // The process id keeps simultaneous runs out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("tolvena-plantilla-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "salida");
  const auto bytes = crearPlantillaExcel("producto");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before soffice opens it.
  std::ofstream(dir / "plantilla.xlsx", std::ios::binary) << bytes;
  // HOME points to the temporary directory so that soffice keeps its profile there instead of
  // using the user's own. The cd makes the relative input and output paths work.
  const S orden = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                  "' soffice --headless --calc --convert-to xlsx --outdir salida plantilla.xlsx >/dev/null 2>&1";
  ASSERT_EQ(std::system(orden.c_str()), 0);
  std::ifstream f(dir / "salida" / "plantilla.xlsx", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  // Catches a conversion that exits with 0 but leaves no file: a stream that could not be opened
  // gives empty text.
  ASSERT_FALSE(ss.str().empty());
  const auto propio = leer(bytes);
  const auto guardado = leer(ss.str());
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(guardado.ok()) << guardado.error().mensaje;
  EXPECT_EQ(guardado->hojas[0].nombre, "Datos");
  EXPECT_EQ(guardado->hojas[0].filas, propio->hojas[0].filas);
}

}  // namespace
}  // namespace tolvena::importar
