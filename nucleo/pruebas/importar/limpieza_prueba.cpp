// Procesamiento de filas: lectura de celdas, filas de totales, repetidas, valores por defecto,
// validación, existencias derivadas, progreso, cancelación e identificadores deterministas.
#include <gtest/gtest.h>

#include "tolvena/importar/json.hpp"
#include "tolvena/importar/limpieza.hpp"
#include "tolvena/registros/lector.hpp"
#include "tolvena/registros/productos.hpp"
#include "tolvena/registros/terceros.hpp"

namespace tolvena::importar {
namespace {

using S = std::string;
namespace json = boost::json;
namespace ij = tolvena::importar::json;

// Takes the header from row 0, so there must be at least one row. Each header text is used
// directly as the field name, which is why the tests write "sku" or "precio" instead of real
// column titles.
EntradaProcesamiento entrada(const S& entidad, std::vector<Fila> filas) {
  EntradaProcesamiento e;
  e.entidad = entidad;
  e.filas = std::move(filas);
  for (std::size_t c = 0; c < e.filas[0].size(); ++c) {
    const S* t = comoTexto(e.filas[0][c]);
    // Header cells without text get no entry, so their column stays unmapped.
    if (t) e.mapeo.emplace_back(*t, c);
  }
  // Sheet numbers start at 10 for the header, so the first data row is 11. Being different from
  // the indexes, they expose any mix-up between position and row number in the messages.
  for (std::size_t i = 0; i < e.filas.size(); ++i) e.filasOriginales.push_back(static_cast<std::int64_t>(i) + 10);
  return e;
}

// Uses EXPECT because the ASSERT macros of GoogleTest only work in functions returning void. The
// result is moved out, not copied.
ResultadoProcesamiento procesado(const EntradaProcesamiento& e) {
  auto r = procesar(e);
  EXPECT_TRUE(r.ok());
  return std::move(r).valor();
}

TEST(IdDeterminista, CoincideConCyrb128Publicado) {
  // Valores calculados aparte con la implementación de referencia de cyrb128 en JavaScript.
  struct Caso {
    S texto, id;
    std::array<std::uint32_t, 4> hash;
  };
  // The id is the four hash words in hexadecimal with the version and variant bits forced. In the
  // first case the second word is cfc79621 and the id shows cfc7-5621; the third is 5593990d and
  // shows 9593-990d. The emoji takes two UTF-16 units in JavaScript, so it catches a hash that
  // walks bytes or code points.
  for (const Caso& c : std::vector<Caso>{
           {"", "027ae52e-cfc7-5621-9593-990d4b41437c", {41608494u, 3485963809u, 1435736333u, 1262568316u}},
           {"existencia|semilla-1|bodega=\"Principal\"|cantidad=\"40.0000\"|costoUnitario=\"0\"|sku=\"CAF-001\"",
            "fffccddf-e840-54e1-9ec8-80044b696372",
            {4294757855u, 3896509665u, 3737681924u, 1265197938u}},
           {"😀 ñ", "85fcd0b7-a416-5ca8-9608-b0176324036e", {2247938231u, 2752916648u, 1443409943u, 1663304558u}},
       }) {
    EXPECT_EQ(hash128(c.texto), c.hash);
    EXPECT_EQ(idDeTexto(c.texto), c.id);
  }
}

TEST(IdDeterminista, ProductoYClienteArmadosPorElProcesamiento) {
  auto e = entrada("producto", {Fila{S("sku"), S("nombre"), S("categoria"), S("precio")},
                                Fila{S("CAF-001"), S("Café molido"), S("Bebidas"), S("18.500")}});
  const auto r = procesado(e);
  ASSERT_EQ(r.salida.size(), 1u);
  const auto& item = r.salida[0].as_object();
  // A literal id pins the whole chain: cleaning the cells, building the canonical text and hashing
  // it. A change in any of them would give already imported rows another id.
  EXPECT_EQ(item.at("id").as_string(), "73c4f12f-5cbf-5045-a82e-78681167e09c");
  // Igual en cada corrida, y distinto con otra semilla.
  EXPECT_EQ(procesado(e).salida[0].as_object().at("id"), item.at("id"));
  // The seed is part of the hashed text, so changing it is enough to obtain different ids from the
  // same rows.
  e.opciones.semilla = "otra";
  EXPECT_NE(procesado(e).salida[0].as_object().at("id"), item.at("id"));

  const auto c = procesado(entrada("cliente", {Fila{S("documento"), S("nombre"), S("plazoDias"), S("ciudad")},
                                               Fila{S("900.123.456-8"), S("Tienda La Esquina"), 30.0, S("Medellín")}}));
  ASSERT_EQ(c.salida.size(), 1u);
  EXPECT_EQ(c.salida[0].as_object().at("id").as_string(), "c43eef4a-7b84-5559-9996-b9c1d1333dc9");
  // The text is entity, seed and then the fields sorted by name, whatever order they were given
  // in: b, a, c come out as a, b, c. A field with no value is written as undefined, without
  // quotes.
  EXPECT_EQ(textoCanonico("x", "s", {{"b", json::value(1)}, {"a", std::nullopt}, {"c", json::value("é\"")}}),
            "x|s|a=undefined|b=1|c=\"é\\\"\"");
  // Mismos escapes que JSON.stringify: controles como \u00XX en minúscula, listas y mapas compactos.
  EXPECT_EQ(textoCanonico("x", "",
                          {{"k", json::value("\x1f\n")},
                           {"l", json::value(json::array{1, "a"})},
                           {"m", json::value(json::object{{"p", true}})}}),
            "x||k=\"\\u001f\\n\"|l=[1,\"a\"]|m={\"p\":true}");
}

TEST(Procesar, ProductosRepetidosSeFusionan) {
  // The data rows are 11, 12 and 13. The first two share a code that differs only in case, so 12
  // is merged into 11.
  const auto r = procesado(
      entrada("producto",
              {Fila{S("sku"), S("nombre"), S("precio"), S("costo")}, Fila{S("caf-001"), S("Café"), S("18500"), Celda{}},
               Fila{S("CAF-001"), S("Café"), S("19000"), 12000.0}, Fila{S("PAN-1"), S("Pan"), S("$ 6.800"), Celda{}}}));
  ASSERT_EQ(r.filas.size(), 3u);
  EXPECT_EQ(r.filas[0].estado, "corregida");
  EXPECT_EQ(r.filas[0].correcciones, (std::vector<S>{"Fusionada con la fila 12 (datos repetidos)"}));
  // Order matters in this comparison: differences found while merging come first, and defaults
  // applied afterwards follow. The cost gives no warning because row 11 had none to keep.
  EXPECT_EQ(r.filas[0].avisos, (std::vector<S>{"El campo sku difiere en la fila 12: se conservó el primero",
                                               "El campo precio difiere en la fila 12: se conservó el primero",
                                               "Categoría vacío: se usó \"General\"", "IVA vacío: se usó \"19\""}));
  EXPECT_EQ(r.filas[1].estado, "corregida");
  // The absorbed row keeps its own report, so the user can see where its data went, but it
  // produces no item.
  EXPECT_EQ(r.filas[1].correcciones, (std::vector<S>{"Fusionada en la fila 11"}));
  EXPECT_EQ(r.filas[2].estado, "corregida");
  // In "$ 6.800" the dot is read as a thousands separator, so the price is 6800 and each change is
  // reported separately.
  EXPECT_EQ(r.filas[2].correcciones, (std::vector<S>{"Precio de venta con símbolo de moneda quitado",
                                                     "Precio de venta con separador de miles eliminado"}));
  ASSERT_EQ(r.salida.size(), 2u);
  const auto& cafe = r.salida[0].as_object();
  // Codes are compared without regard to case, but the item keeps the spelling of the first row.
  EXPECT_EQ(cafe.at("sku"), "caf-001");
  EXPECT_EQ(cafe.at("precio"), "18500.0000");
  EXPECT_EQ(cafe.at("ivaPorcentaje"), "19.0000");
  EXPECT_EQ(cafe.at("categoria"), "General");
  EXPECT_EQ(cafe.at("precioIncluyeIva"), true);
  // This default is the plain text "0", while amounts read from the file carry four decimals. The
  // ids and the JSON depend on the exact text, so the two forms are not interchangeable.
  EXPECT_EQ(cafe.at("stockMinimo"), "0");
  // Row 11 had no cost, so the value comes from the absorbed row 12, and it is stored under
  // another name inside campos.
  EXPECT_EQ(cafe.at("campos"), (json::object{{"costoInicial", "12000.0000"}}));
  EXPECT_EQ(cafe.at("fila"), 11);
  // Lists the input fields that had data, including the cost filled in by the merge. Category and
  // IVA are missing because their values are defaults.
  EXPECT_EQ(cafe.at("presentes"), (json::array{"sku", "nombre", "precio", "costo"}));
  EXPECT_EQ(r.resumen.total, 3);
  // The absorbed row counts as corrected as well as merged, so these totals overlap and must not
  // be added together.
  EXPECT_EQ(r.resumen.corregidas, 3);
  EXPECT_EQ(r.resumen.fusionadas, 1);
  // A category that appears only through the default is reported as new too.
  EXPECT_EQ(r.resumen.categoriasNuevas, (std::vector<S>{"General"}));
}

TEST(Procesar, RepetidasComoErrorConOtraPolitica) {
  auto e = entrada("producto", {Fila{S("sku"), S("nombre"), S("precio")}, Fila{S("A"), S("Uno"), S("1")},
                                Fila{S("a"), S("Dos"), S("2")}});
  // With this policy the second row is an error instead of being merged, even though "A" and "a"
  // differ in case.
  e.opciones.duplicados = "omitir";
  const auto r = procesado(e);
  EXPECT_EQ(r.filas[1].estado, "error");
  EXPECT_EQ(r.filas[1].errores,
            (std::vector<Incidencia>{{"duplicado", "Repetida: ya aparece en la fila 11",
                                      "Se omitió esta fila; si era distinta, cámbiale el código o el documento"}}));
  // An error row carries its original cells so it can be shown or exported again; the good row
  // does not.
  EXPECT_EQ(r.filas[1].original, (Fila{S("a"), S("Dos"), S("2")}));
  EXPECT_FALSE(r.filas[0].original.has_value());
  EXPECT_EQ(r.salida.size(), 1u);
  EXPECT_EQ(r.resumen.fusionadas, 0);
}

TEST(Procesar, FilasDeTotales) {
  struct Caso {
    const char* nombre;
    bool esTotal;
  };
  // Case and the final colon are ignored, but the match is not a simple prefix: "Totalmente nuevo"
  // and "Total de ventas" are real names. "Subtotal" works with or without the space, while
  // "grantotal" does not.
  for (const Caso& c : std::vector<Caso>{{"TOTAL GENERAL:", true},
                                         {"Totalmente nuevo", false},
                                         {"Subtotal", true},
                                         {"sub total inventario", true},
                                         {"Gran Total", true},
                                         {"Totales por cobrar:", true},
                                         {"Total de ventas", false},
                                         {"grantotal", false}}) {
    SCOPED_TRACE(c.nombre);
    const auto r = procesado(entrada("cliente", {Fila{S("nombre")}, Fila{S(c.nombre)}}));
    ASSERT_EQ(r.filas.size(), 1u);
    // Errors about the row as a whole use "fila" as their field. That tells a totals row from one
    // rejected for its data, and the empty check must come first.
    const bool marcado = !r.filas[0].errores.empty() && r.filas[0].errores[0].campo == "fila";
    EXPECT_EQ(marcado, c.esTotal);
    if (marcado) {
      EXPECT_EQ(r.filas[0].errores[0].motivo, "Parece una fila de totales: no se importa");
      EXPECT_EQ(r.filas[0].errores[0].sugerencia, "Si es un dato real, cambia la palabra \"Total\" por otro nombre");
    }
  }
}

TEST(Procesar, ClientesSinDocumentoNuncaSeFusionan) {
  // These are rows 11 to 15. The two called Ana have no document, the third has a name of one
  // letter, and the last two share a NIT.
  const auto r = procesado(entrada(
      "cliente", {Fila{S("documento"), S("nombre"), S("correo")}, Fila{Celda{}, S("Ana"), S("ANA@GMIAL.COM")},
                  Fila{Celda{}, S("Ana"), Celda{}}, Fila{S("71234567"), S("A"), Celda{}},
                  Fila{S("900123456-8"), S("Uno SAS"), Celda{}}, Fila{S("900.123.456"), S("Dos SAS"), Celda{}}}));
  ASSERT_EQ(r.filas.size(), 5u);
  EXPECT_EQ(r.filas[0].avisos, (std::vector<S>{"Sin documento: no se pueden detectar duplicados de esta fila"}));
  EXPECT_EQ(r.filas[0].correcciones.size(), 2u);
  // Without a document there is no key to compare, so the same name twice is no repetition and the
  // second Ana is kept as a separate customer.
  EXPECT_EQ(r.filas[1].estado, "valida");
  EXPECT_EQ(
      r.filas[2].errores,
      (std::vector<Incidencia>{{"nombre", "El nombre debe tener al menos 2 letras", "Escribe el nombre completo"}}));
  // El NIT con y sin dígito de verificación es el mismo tercero.
  EXPECT_EQ(r.filas[4].correcciones.back(), "Fusionada en la fila 14");
  EXPECT_EQ(r.resumen.fusionadas, 1);
  // Five rows minus the one in error and the one merged leave three items.
  ASSERT_EQ(r.salida.size(), 3u);
  EXPECT_EQ(r.salida[0].as_object().at("tipos"), (json::array{"cliente"}));
  EXPECT_EQ(r.salida[0].as_object().at("correo"), "ana@gmail.com");
  EXPECT_EQ(r.salida[0].as_object().at("cupoCredito"), "0");
  // The term is a number while the credit limit above is text, so the two defaults have different
  // JSON types.
  EXPECT_EQ(r.salida[0].as_object().at("plazoDias"), 0);
}

TEST(Procesar, ExistenciasSumanCantidadesPorBodega) {
  // A row with no warehouse is treated as belonging to the default one, which matches "principal"
  // without regard to case. Rows 11 and 12 therefore join, and "Norte" stays apart.
  const auto r = procesado(
      entrada("existencia", {Fila{S("sku"), S("cantidad"), S("bodega")}, Fila{S("caf-1"), S("4"), Celda{}},
                             Fila{S("CAF-1"), S("6,5"), S("principal")}, Fila{S("CAF-1"), S("1"), S("Norte")}}));
  ASSERT_EQ(r.salida.size(), 2u);
  const auto& a = r.salida[0].as_object();
  // Stock rows add their quantities instead of keeping the first: 4 + 6,5 = 10.5, with the comma
  // read as the decimal mark.
  EXPECT_EQ(a.at("cantidad"), "10.5000");
  EXPECT_EQ(a.at("bodega"), "principal");  // el valor absorbido llenó el vacío del primero
  EXPECT_EQ(a.at("costoUnitario"), "0.0000");
  EXPECT_FALSE(a.contains("presentes"));
  EXPECT_EQ(r.salida[1].as_object().at("bodega"), "Norte");
  // The quantities differ too, but no warning appears because they were added and nothing was
  // discarded.
  EXPECT_EQ(r.filas[0].avisos, (std::vector<S>{"El campo sku difiere en la fila 12: se conservó el primero",
                                               "Costo unitario vacío: se usó \"0\""}));
}

TEST(Procesar, ExistenciaDerivadaAunConCantidadCero) {
  const auto r = procesado(entrada("producto", {Fila{S("sku"), S("nombre"), S("precio"), S("cantidad"), S("bodega")},
                                                Fila{S("A-1"), S("Arroz"), S("100"), S("0"), Celda{}},
                                                Fila{S("A-2"), S("Azúcar"), S("100"), Celda{}, Celda{}},
                                                Fila{S("A-3"), S("Avena"), S("100"), S("3"), S("Norte")}}));
  // A written zero counts as a quantity and produces a stock record, while the empty cell of A-2
  // produces none.
  ASSERT_EQ(r.existenciasDerivadas.size(), 2u);
  const auto& d = r.existenciasDerivadas[0].as_object();
  EXPECT_EQ(d.at("sku"), "A-1");
  EXPECT_EQ(d.at("bodega"), "Principal");
  EXPECT_EQ(d.at("cantidad"), "0.0000");
  EXPECT_EQ(d.at("costoUnitario"), "0");
  // Rebuilds the id from the item's own four fields, exactly as written: "0.0000" and "0" are
  // different texts and would give different ids. The row number takes no part.
  EXPECT_EQ(d.at("id").as_string(), idDeterminista("existencia", "",
                                                   {{"sku", json::value("A-1")},
                                                    {"bodega", json::value("Principal")},
                                                    {"cantidad", json::value("0.0000")},
                                                    {"costoUnitario", json::value("0")}}));
  EXPECT_EQ(r.existenciasDerivadas[1].as_object().at("bodega"), "Norte");
}

TEST(Procesar, ErroresDeLecturaYValidacion) {
  auto e = entrada(
      "producto",
      {Fila{S("sku"), S("nombre"), S("precio"), S("codigoBarras")}, Fila{Celda{}, S("Sin código"), S("100"), Celda{}},
       Fila{S("B"), S("Precio cero"), S("0"), Celda{}}, Fila{S("C"), S("Precio raro"), S("1.2.3"), Celda{}},
       Fila{S(std::string(61, 'x')), S("Largo"), S("5"), Celda{}},
       Fila{S("E"), S("Barras"), S("5"), S("7701234567891")},
       Fila{S("F"), S("Enorme"), S("123456789012345"), Celda{}}});
  // Each data row breaks a different rule, so the six reports that follow can be checked by
  // position.
  const auto r = procesado(e);
  ASSERT_EQ(r.filas.size(), 6u);
  EXPECT_EQ(r.filas[0].errores, (std::vector<Incidencia>{{"sku", "Falta código o referencia",
                                                          "Completa el dato en el archivo y vuelve a cargarlo"}}));
  EXPECT_EQ(r.filas[1].errores[0].motivo, "El precio de venta es cero");
  EXPECT_EQ(r.filas[2].errores[0].motivo, "Precio de venta con separadores mezclados que no se pueden interpretar");
  // The code has 61 characters, too many for the field. This error comes from validating the
  // finished item, so its message is generic and names the field as it is in the data.
  EXPECT_EQ(r.filas[3].errores, (std::vector<Incidencia>{{"sku", "El campo sku no cumple el formato esperado",
                                                          "Revisa el valor en el archivo"}}));
  // The number has thirteen digits, but its EAN-13 sum is 123, which calls for 7 as the check
  // digit, not 1.
  EXPECT_EQ(r.filas[4].errores[0].campo, "codigoBarras");
  // Reading the number works; fifteen whole digits are more than the price field accepts.
  EXPECT_EQ(r.filas[5].errores[0].campo, "precio");
  EXPECT_EQ(r.resumen.conError, 6);
  EXPECT_TRUE(r.salida.empty());
  // Errors found in validation also bring the original row, not only those found while reading the
  // cells.
  ASSERT_TRUE(r.filas[3].original.has_value());

  // With this option the zero price changes from an error into a warning, so the row becomes
  // valid.
  e.opciones.permitirPrecioCero = true;
  const auto s = procesado(e);
  EXPECT_EQ(s.filas[1].estado, "valida");
  EXPECT_EQ(s.filas[1].avisos.front(), "Precio en cero: el producto quedará sin precio de venta");
}

TEST(Procesar, CarteraYFilasAntesDelEncabezado) {
  // Built by hand because entrada() puts the header in row 0 and numbers the rows without gaps,
  // and this case needs neither.
  EntradaProcesamiento e;
  e.entidad = "cartera";
  e.filas = {Fila{S("Reporte de cartera")},
             Fila{S("NIT"), S("Factura"), S("Saldo"), S("Vence")},
             Fila{S("900123456-8"), S("fv-1"), S("250.000"), S("31/12/2026")},
             Fila{S("900123456"), S("FV-1"), S("10"), Celda{}},
             Fila{Celda{}, Celda{}, Celda{}, S("sin mapear")},
             Fila{S("800197268-4"), S("FV-2"), S("0"), Celda{}}};
  // Row 2 is missing from the list, as when the reader drops a blank row, so sheet numbers cannot
  // be worked out from the index.
  e.filasOriginales = {1, 3, 4, 5, 6, 7};
  // An index into filas, not a sheet number: it points at the NIT row, which is row 3 of the
  // sheet.
  e.filaEncabezado = 1;
  // A field without a column is left out, even though the sheet has dates under "Vence".
  e.mapeo = {{"documento", 0}, {"referencia", 1}, {"saldo", 2}, {"vencimiento", std::nullopt}};
  const auto r = procesado(e);
  ASSERT_EQ(r.filas.size(), 3u);  // ni el título ni la fila sin datos mapeados
  EXPECT_EQ(r.filas[0].fila, 4);
  // The key is document plus reference, compared without the check digit and without regard to
  // case, so 900123456 with FV-1 matches row 4.
  EXPECT_EQ(r.filas[1].correcciones, (std::vector<S>{"Fusionada en la fila 4"}));
  EXPECT_EQ(r.filas[2].errores[0].motivo, "El saldo por cobrar es cero");
  ASSERT_EQ(r.salida.size(), 1u);
  // Balances are not added: the 10 of the merged row is dropped and the first value stays.
  EXPECT_EQ(r.salida[0].as_object().at("saldo"), "250000.0000");
  EXPECT_FALSE(r.salida[0].as_object().contains("vencimiento"));
}

TEST(Procesar, ProgresoYCancelacion) {
  std::vector<Fila> filas = {Fila{S("sku"), S("nombre"), S("precio")}};
  // Row 100 is left empty on purpose. The codes are all different, so nothing else disappears from
  // the count.
  for (int i = 0; i < 4500; ++i)
    filas.push_back(i == 100 ? Fila{} : Fila{S("S" + std::to_string(i)), S("Nombre"), S("10")});
  const auto e = entrada("producto", filas);
  std::vector<Progreso> eventos;
  const auto r = procesar(e, [&](const Progreso& p) { eventos.push_back(p); });
  ASSERT_TRUE(r.ok());
  // Cleaning counts the 4500 data rows; the empty one drops out there, so the later stages work
  // with 4499. Events come every 2000 rows plus one at the end.
  EXPECT_EQ(eventos, (std::vector<Progreso>{{"limpiando", 2000, 4500},
                                            {"limpiando", 4000, 4500},
                                            {"limpiando", 4500, 4500},
                                            {"duplicados", 0, 4499},
                                            {"validando", 2000, 4499},
                                            {"validando", 4000, 4499},
                                            {"validando", 4499, 4499}}));
  int pausas = 0;
  // The callback asks for cancellation on its second call. The count checked below shows that it
  // is not consulted again after saying yes.
  const auto c = procesar(e, {}, [&] { return ++pausas == 2; });
  ASSERT_FALSE(c.ok());
  EXPECT_EQ(c.error(), (ErrorImportacion{"cancelado", "Importación cancelada"}));
  EXPECT_EQ(pausas, 2);
}

// Filas de todo tipo: fusión, error con su fila original, fila de totales, comillas que se escapan
// en el texto del id, existencias derivadas y una categoría nueva.
EntradaProcesamiento variada() {
  // Through entrada() these are rows 11 to 15. Later tests compare the complete output of this
  // data, so changing a cell means updating the expected JSON.
  return entrada("producto", {Fila{S("sku"), S("nombre"), S("categoria"), S("precio"), S("costo"), S("cantidad"),
                                   S("bodega"), S("codigoBarras")},
                              Fila{S("CAF-1"), S("Café \"especial\""), S("Bebidas"), S("$ 18.500"), 12000.0, S("4"),
                                   Celda{}, Celda{}},
                              Fila{S("caf-1"), S("Café"), Celda{}, S("19000"), Celda{}, S("2"), Celda{}, Celda{}},
                              Fila{S("PAN-1"), S("Pan"), S("Panadería"), S("abc"), Celda{}, Celda{}, Celda{}, Celda{}},
                              Fila{S("Total"), S("Total general"), Celda{}, S("1"), Celda{}, Celda{}, Celda{}, Celda{}},
                              Fila{S("ARR-1"), S("Arroz"), Celda{}, 3200.0, Celda{}, S("3"), S("Norte"), Celda{}}});
}

// For products the quantity of a merged row is not added: row 11 keeps 4, with a warning, and that
// is what its stock record carries. Its unit cost comes from the cost column, while Arroz, which
// has none, gets "0".
TEST(Procesar, ResultadoJsonCompleto) {
  // El texto entero: claves en su orden, valores por omisión, ids y la forma de cada informe.
  EXPECT_EQ(
      json::serialize(ij::aJson(procesado(variada()))),
      R"json({"entidad":"producto","filas":[{"fila":11,"estado":"corregida","correcciones":["Precio de venta con símbolo de moneda quitado","Precio de venta con separador de miles eliminado","Fusionada con la fila 12 (datos repetidos)"],"avisos":["El campo sku difiere en la fila 12: se conservó el primero","El campo nombre difiere en la fila 12: se conservó el primero","El campo precio difiere en la fila 12: se conservó el primero","El campo cantidad difiere en la fila 12: se conservó el primero","IVA vacío: se usó \"19\""],"errores":[]},{"fila":12,"estado":"corregida","correcciones":["Fusionada en la fila 11"],"avisos":[],"errores":[]},{"fila":13,"estado":"error","correcciones":[],"avisos":[],"errores":[{"campo":"precio","motivo":"Precio de venta no es un número","sugerencia":"Escribe solo cifras, por ejemplo 12500"}],"original":["PAN-1","Pan","Panadería","abc",null,null,null,null]},{"fila":14,"estado":"error","correcciones":[],"avisos":[],"errores":[{"campo":"fila","motivo":"Parece una fila de totales: no se importa","sugerencia":"Si es un dato real, cambia la palabra \"Total\" por otro nombre"}],"original":["Total","Total general",null,"1",null,null,null,null]},{"fila":15,"estado":"valida","correcciones":[],"avisos":["Categoría vacío: se usó \"General\"","IVA vacío: se usó \"19\""],"errores":[]}],"salida":[{"id":"d0c87e08-8882-59cc-871c-d600146c4410","campos":{"costoInicial":"12000.0000"},"sku":"CAF-1","nombre":"Café \"especial\"","categoria":"Bebidas","precio":"18500.0000","activo":true,"ivaPorcentaje":"19.0000","precioIncluyeIva":true,"stockMinimo":"0","fila":11,"presentes":["sku","nombre","categoria","precio","costo","cantidad"]},{"id":"87e0aab8-997a-5ea8-92e1-df2ace50ad0a","campos":{},"sku":"ARR-1","nombre":"Arroz","categoria":"General","precio":"3200.0000","activo":true,"ivaPorcentaje":"19.0000","precioIncluyeIva":true,"stockMinimo":"0","fila":15,"presentes":["sku","nombre","precio","cantidad","bodega"]}],"existenciasDerivadas":[{"sku":"CAF-1","bodega":"Principal","cantidad":"4.0000","costoUnitario":"12000.0000","id":"a965b04f-efef-5cb3-a816-487492f2d46a","fila":11},{"sku":"ARR-1","bodega":"Norte","cantidad":"3.0000","costoUnitario":"0","id":"5fce82de-e81e-5ca5-bd26-3b0c3e3e0903","fila":15}],"resumen":{"total":5,"validas":1,"corregidas":2,"conError":2,"fusionadas":1,"categoriasNuevas":["Bebidas","General"]}})json");
}

// El ítem validado es el registro leído a su struct y escrito de vuelta (con la empresa y el costo
// promedio quitados después): mismos valores por omisión y mismas claves en el mismo orden.
template <class R>
std::string comoRegistro(json::object item, std::initializer_list<std::string_view> quitar) {
  // These two describe the import, not the record, so they are removed before reading the item as
  // one.
  item.erase("fila");
  item.erase("presentes");
  // The item has no empresaId, so one is added for the reading and erased from the written object
  // afterwards.
  item["empresaId"] = "00000000-0000-4000-8000-000000000000";
  auto r = registros::leer<R>(json::value(item));
  EXPECT_TRUE(r.ok());
  // EXPECT does not stop the function, so it must leave here before the empty result is used.
  if (!r.ok()) return {};
  json::object o = registros::escribir(*r);
  o.erase("empresaId");
  // Removes the fields that only the record has, such as the average cost of a product, so both
  // texts hold the same keys.
  for (auto k : quitar) o.erase(k);
  return json::serialize(o);
}
// The other side of the comparison: the same two import fields are removed and the rest is left as
// the processing wrote it.
std::string sinFila(json::object item) {
  item.erase("fila");
  item.erase("presentes");
  return json::serialize(item);
}

TEST(Procesar, ItemIgualAlRegistroLeidoYEscrito) {
  // The first product fills the optional fields and the second leaves them empty, so both read
  // values and defaults are compared.
  const auto p = procesado(
      entrada("producto", {Fila{S("sku"), S("nombre"), S("precio"), S("codigoBarras"), S("stockMinimo"), S("costo")},
                           Fila{S("LEC-1"), S("Leche entera"), S("4200"), S("7702001023455"), S("3"), S("3000")},
                           Fila{S("PAN-2"), S("Pan"), S("1500"), Celda{}, Celda{}, Celda{}}}));
  ASSERT_EQ(p.salida.size(), 2u);
  // Comparing serialized text also compares the order of the keys, which comparing JSON objects
  // would not do.
  for (const auto& v : p.salida)
    EXPECT_EQ(sinFila(v.as_object()), comoRegistro<registros::Producto>(v.as_object(), {"costoPromedio"}));
  // Customers and suppliers share the record type, so the same data runs through both entities.
  for (const S entidad : {"cliente", "proveedor"}) {
    const auto t =
        procesado(entrada(entidad, {Fila{S("documento"), S("nombre"), S("telefono"), S("correo"), S("cupoCredito"),
                                         S("plazoDias"), S("direccion"), S("ciudad")},
                                    Fila{S("900.123.456-8"), S("Tienda La Esquina"), S("3001234567"),
                                         S("ventas@esquina.co"), S("500000"), 30.0, S("Cra 1"), S("Cali")},
                                    Fila{Celda{}, S("Ana"), Celda{}, Celda{}, Celda{}, Celda{}, Celda{}, Celda{}}}));
    ASSERT_EQ(t.salida.size(), 2u);
    for (const auto& v : t.salida)
      EXPECT_EQ(sinFila(v.as_object()), comoRegistro<registros::Tercero>(v.as_object(), {}));
  }
}

TEST(Procesar, ResultadoIgualEnCualquierMemoria) {
  const auto e = variada();
  // Kept as a plain string, independent of the JSON memory resources used below.
  const std::string esperado = json::serialize(ij::aJson(procesado(e)));
  // Una memoria local que se suelta sin recorrer los ítems (la que usa WebAssembly).
  {
    // Must be declared before the result: locals are destroyed in reverse order, and the
    // storage_ptr made from this address does not own the memory that the items live in.
    json::monotonic_resource memoria;
    auto r = procesarEn(json::storage_ptr(&memoria), e);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(json::serialize(ij::aJson(std::move(r).valor())), esperado);
  }
  // Una copia del resultado sigue válida después de soltar el original (la memoria es compartida).
  std::optional<ResultadoProcesamiento> copia;
  {
    const auto r = procesado(e);
    // The source is const, so this really copies; the original is destroyed at the end of the
    // block.
    copia.emplace(r);
  }
  // Converts the copy without consuming it first, because the next line moves from it; both ways
  // must give the same text.
  EXPECT_EQ(json::serialize(ij::aJson(*copia)), esperado);
  EXPECT_EQ(json::serialize(ij::aJson(std::move(*copia))), esperado);
}

}  // namespace
}  // namespace tolvena::importar
