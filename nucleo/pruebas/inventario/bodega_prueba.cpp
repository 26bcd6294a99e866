/*
 * Checks the inventory functions for warehouses: stock per product, shelf fill level, map view,
 * automatic placement, transfer forms, counts and grid editing. The tests share no state: those
 * working on a warehouse start from a fresh fixture whose stock and placements they fill in
 * themselves. Most run a table of named cases, so a failure prints the case that broke. Stock rows
 * hold a product's total and placement rows the part on a shelf; the unplaced amount is derived
 * from both.
 */
#include "tolvena/inventario/bodega.hpp"

#include <gtest/gtest.h>

namespace tolvena::inventario {
namespace {

// One whole unit in the fixed-point scale. The parsing cases below pin it to four decimals:
// "1.2345" reads as 12345 and "0,0001" as 1.
constexpr Escalado U = dinero::kEscala;

// Bodega de 2 × 2 (A1, A2, B1, B2) y una vitrina suelta.
DistribucionBodega bodegaBase() {
  DistribucionBodega d;
  d.bodegaId = "b1";
  d.nombre = "Local";
  d.filas = 2;
  d.columnas = 2;
  // Fields are id, visible code, row and column, with rows and columns counted from 0. A shelf
  // without row and column is loose and stays outside the grid. Stock and placements stay empty
  // for the test to fill.
  d.estantes = {{"a1", "A1", 0, 0},
                {"a2", "A2", 0, 1},
                {"b1", "B1", 1, 0},
                {"b2", "B2", 1, 1},
                {"vi", "Vitrina", std::nullopt, std::nullopt}};
  return d;
}

TEST(Bodega, CantidadesPorProducto) {
  struct Caso {
    const char* nombre;
    std::vector<UbicacionBodega> ubicaciones;
    Escalado total;
    Escalado sinUbicar;
    std::size_t enEstantes;
  };
  // Unplaced is the total minus all placements, floored at 0: 10 - (4 + 3) = 3, while 8 - 10 gives
  // 0. A placement on the unknown shelf "x" is still subtracted (10 - 4 = 6) but adds nothing to
  // the shelf count, and neither does a placement of 0.
  const std::vector<Caso> casos = {
      {"10 con 4 en A1 y 3 en A2 deja 3 sin ubicar", {{"p", "a1", 4 * U}, {"p", "a2", 3 * U}}, 10 * U, 3 * U, 2},
      {"10 en estantes y 8 en total: 0 sin ubicar", {{"p", "a1", 6 * U}, {"p", "a2", 4 * U}}, 8 * U, 0, 2},
      {"un estante que ya no existe no cuenta como estante, pero sí resta", {{"p", "x", 4 * U}}, 10 * U, 6 * U, 0},
      {"una ubicación en 0 no es un estante del producto", {{"p", "a1", 0}, {"p", "b2", 2 * U}}, 5 * U, 3 * U, 1},
      {"sin existencias: nada", {}, 0, 0, 0},
  };
  for (const auto& c : casos) {
    auto d = bodegaBase();
    d.ubicaciones = c.ubicaciones;
    // A total of 0 adds no stock row, so the last case exercises a product the warehouse does not
    // know at all.
    if (c.total != 0) d.existencias = {{"p", c.total}};
    EXPECT_EQ(enBodega(d, "p"), c.total) << c.nombre;
    EXPECT_EQ(sinUbicar(d, "p"), c.sinUbicar) << c.nombre;
    // An origin of nullopt means the unplaced stock, so what is available there must equal the
    // unplaced amount.
    EXPECT_EQ(disponibleEnOrigen(d, "p", std::nullopt), c.sinUbicar) << c.nombre;
    EXPECT_EQ(enEstantes(d, "p").size(), c.enEstantes) << c.nombre;
  }
}

TEST(Bodega, ListaSinUbicarVaEnElOrdenDeExistenciasYContenidoMayorPrimero) {
  auto d = bodegaBase();
  d.existencias = {{"z", 5 * U}, {"a", 2 * U}, {"m", 1 * U}};
  d.ubicaciones = {{"a", "a1", 2 * U}, {"m", "a1", 0}, {"z", "a1", 1 * U}};
  // "a" drops out because 2 - 2 leaves nothing to place. "z" keeps 5 - 1 = 4, and "m" keeps its
  // full 1 because its placement is 0.
  const std::vector<CantidadProducto> esperado = {{"z", 4 * U}, {"m", 1 * U}};
  EXPECT_EQ(listaSinUbicar(d), esperado);
  // "m" has a row on A1, but with quantity 0, so it does not count as content.
  const std::vector<CantidadProducto> contenido = {{"a", 2 * U}, {"z", 1 * U}};
  EXPECT_EQ(contenidoEstante(d, "a1"), contenido);
  EXPECT_EQ(disponibleEnOrigen(d, "a", std::string("a1")), 2 * U);
  EXPECT_EQ(disponibleEnOrigen(d, "a", std::string("b2")), 0);
}

TEST(Bodega, NivelDelEstante) {
  struct Caso {
    const char* nombre;
    std::vector<CantidadProducto> contenido;
    std::vector<Escalado> minimos;
    double nivel;
  };
  // Minimums run parallel to the contents, index by index. A product with a minimum contributes
  // three times that minimum as capacity, and one without contributes its own quantity. In the
  // last case that is (3 + 1) / (3 × 3 + 1) = 4/10. The tiny case would be 0.1/300 and is raised
  // to 0.06, but an empty shelf stays at 0.
  const std::vector<Caso> casos = {
      {"2 unidades con mínimo 5: 2 de 15", {{"p", 2 * U}}, {5 * U}, 2.0 / 15},
      {"vacío", {}, {}, 0},
      {"100 sin mínimo: lleno", {{"p", 100 * U}}, {0}, 1},
      {"muy poco se ve al menos 0,06", {{"p", U / 10}}, {100 * U}, 0.06},
      {"dos productos suman cantidades y capacidades", {{"p", 3 * U}, {"q", 1 * U}}, {1 * U, 0}, 4.0 / 4},
      {"dos productos, uno con mínimo alto", {{"p", 3 * U}, {"q", 1 * U}}, {3 * U, 0}, 4.0 / 10},
  };
  for (const auto& c : casos) EXPECT_NEAR(nivelEstante(c.contenido, c.minimos), c.nivel, 1e-9) << c.nombre;
  // The meter has 24 segments: 2/15 of 24 is 3.2, shown as 3.
  EXPECT_EQ(segmentosMedidor(2.0 / 15), 3);
  EXPECT_EQ(segmentosMedidor(1), 24);
  EXPECT_EQ(segmentosMedidor(0), 0);
}

TEST(Bodega, VistaDelMapaDescribeCadaCelda) {
  auto d = bodegaBase();
  d.columnas = 3;  // C de columna 3 sin estante en ninguna fila
  d.existencias = {{"arroz", 10 * U}, {"sal", 1 * U}, {"aceite", 4 * U}};
  d.ubicaciones = {{"arroz", "a1", 4 * U}, {"sal", "a1", 1 * U}, {"arroz", "a2", 3 * U}, {"aceite", "vi", 4 * U}};
  // This order differs from the stock order on purpose of the checks below: tones follow this
  // list, while the listing follows the stock rows. Quantities here also differ from the stock
  // (Arroz has 2 here and 10 there), and the low-stock check uses the ones given here.
  const std::vector<ProductoBodega> productos = {
      {"sal", "Sal", 1 * U, 0, 0}, {"arroz", "Arroz", 2 * U, 5 * U, 0}, {"aceite", "Aceite", 4 * U, 4 * U, 0}};
  const auto v = vistaBodega(d, productos);
  // Two rows by three columns, stored row by row, so index 3 is B1. Cells without a shelf still
  // take a slot; the loose shelf goes to its own list.
  ASSERT_EQ(v.celdas.size(), 6u);
  EXPECT_EQ(v.etiquetasFilas, (std::vector<std::string>{"A", "B"}));
  // Arroz comes first because 4 is more than 1, and the units are the sum over both products.
  EXPECT_EQ(v.celdas[0].descripcion, "Estante A1 · Arroz, Sal · 5 unidades");
  EXPECT_EQ(v.celdas[1].descripcion, "Estante A2 · Arroz · 3 unidades");
  EXPECT_EQ(v.celdas[2].descripcion, "Sin estante en A3");
  EXPECT_EQ(v.celdas[3].descripcion, "Estante B1 vacío");
  EXPECT_FALSE(v.celdas[2].estanteId.has_value());
  // Arroz está bajo (2 < 5): A1 y A2 parpadean; la sal no tiene mínimo.
  EXPECT_TRUE(v.celdas[0].bajo);
  EXPECT_FALSE(v.celdas[3].bajo);
  // Tono del producto mayor por su posición en la lista: arroz es el segundo → 3; vacío → 0.
  EXPECT_EQ(v.celdas[0].tono, 3);
  EXPECT_EQ(v.celdas[3].tono, 0);
  EXPECT_NEAR(v.celdas[0].nivel, 5.0 / 16, 1e-9);  // 4 + 1 sobre 15 + 1
  ASSERT_EQ(v.sueltos.size(), 1u);
  EXPECT_EQ(v.sueltos[0].productos, 1);
  EXPECT_FALSE(v.sueltos[0].bajo);  // 4 no está por debajo de 4
  // Only Arroz has stock left over: 10 - 4 - 3 = 3. Sal and Aceite are fully placed and do not
  // appear.
  EXPECT_EQ(v.sinUbicar, (std::vector<CantidadProducto>{{"arroz", 3 * U}}));
  ASSERT_EQ(v.lista.size(), 3u);
  EXPECT_EQ(v.lista[0].estantes, "A1, A2");
  EXPECT_EQ(v.lista[0].estado, "Reponer");
  EXPECT_EQ(v.lista[2].estantes, "Vitrina");
  EXPECT_EQ(v.productosBajos, 1);
  EXPECT_TRUE(v.hayEstanteVacio);
}

TEST(Bodega, EstadosDeLaListaYUnidadSingular) {
  auto d = bodegaBase();
  d.existencias = {{"neg", -2 * U}, {"cero", 0}, {"uno", 1 * U}};
  d.ubicaciones = {{"uno", "b2", 1 * U}};
  const std::vector<ProductoBodega> productos = {{"neg", "Neg", -2 * U, 5 * U, 0}, {"uno", "Uno", 9 * U, 0, 0}};
  const auto v = vistaBodega(d, productos);
  ASSERT_EQ(v.lista.size(), 2u);  // el de total 0 no se lista
  // The negative state wins over the low one: -2 is also below the minimum of 5, yet the text is
  // not "Reponer".
  EXPECT_EQ(v.lista[0].estado, "Stock negativo");
  EXPECT_EQ(v.lista[0].estantes, "Sin ubicar");
  EXPECT_EQ(v.lista[1].estado, "Bien");
  // The amount comes from the placement (1), not from the product's own figure (9).
  EXPECT_EQ(v.celdas[3].descripcion, "Estante B2 · Uno · 1 unidad");
  EXPECT_EQ(textoUnidades(U * 5 / 2), "2,5 unidades");
}

// Pairs the first unplaced product with the first empty shelf and stops when either side runs out;
// each move carries the product's whole unplaced amount. Grid shelves go by row and column, loose
// ones last. With A1, A2 and B1 taken, p1 goes to B2 and p2 to the loose shelf, and p3 to p5 get
// no move.
TEST(Bodega, UbicacionAutomaticaEmparejaEnOrden) {
  struct Caso {
    const char* nombre;
    std::vector<UbicacionBodega> ubicaciones;
    std::vector<TrasladoPropuesto> esperado;
  };
  // Cinco productos sin ubicar en el orden de existencias: p1..p5.
  const std::vector<Caso> casos = {
      {"tres vacíos y cinco sin ubicar: tres traslados, los primeros tres",
       {{"otro", "a1", U}, {"otro", "vi", U}},
       {{"p1", std::nullopt, "a2", 1 * U}, {"p2", std::nullopt, "b1", 2 * U}, {"p3", std::nullopt, "b2", 3 * U}}},
      {"los sueltos van al final",
       {{"otro", "a1", U}, {"otro", "a2", U}, {"otro", "b1", U}},
       {{"p1", std::nullopt, "b2", 1 * U}, {"p2", std::nullopt, "vi", 2 * U}}},
      {"sin estantes vacíos: nada",
       {{"otro", "a1", U}, {"otro", "a2", U}, {"otro", "b1", U}, {"otro", "b2", U}, {"otro", "vi", U}},
       {}},
  };
  for (const auto& c : casos) {
    auto d = bodegaBase();
    // Estantes en desorden: el orden sale de fila y columna.
    std::swap(d.estantes[0], d.estantes[3]);
    // "otro" está todo en estantes: solo ocupa.
    Escalado otro = 0;
    // Making the total equal to the sum of placements leaves 0 unplaced, so "otro" never shows up
    // among the moves.
    for (const auto& u : c.ubicaciones) otro += u.cantidad;
    d.existencias = {{"otro", otro}, {"p1", 1 * U}, {"p2", 2 * U}, {"p3", 3 * U}, {"p4", 4 * U}, {"p5", 5 * U}};
    d.ubicaciones = c.ubicaciones;
    // The swap leaves the shelves stored as B2, A2, B1, A1. Following storage order, the first
    // case would yield b2, a2, b1 instead of the expected a2, b1, b2.
    EXPECT_EQ(ubicarEnEstantesVacios(d), c.esperado) << c.nombre;
  }
}

TEST(Bodega, CantidadDelTraslado) {
  struct Caso {
    const char* texto;
    std::optional<Escalado> valor;
  };
  // Comma and point both work as the decimal mark, and outer spaces are ignored. Rejected with
  // nullopt are zero, negatives, more than four decimals, a second mark, a mark without digits on
  // both sides, and exponents.
  const std::vector<Caso> casos = {
      {"2,5", U * 5 / 2},      {" 3 ", 3 * U},        {"1.2345", 12345},         {"0", std::nullopt},
      {"-1", std::nullopt},    {"abc", std::nullopt}, {"1.23456", std::nullopt}, {"", std::nullopt},
      {"2,5,1", std::nullopt}, {"1.", std::nullopt},  {".5", std::nullopt},      {"0,0001", 1},
      {"1e3", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(leerCantidadTraslado(c.texto), c.valor) << c.texto;
  EXPECT_EQ(normalizarCantidadTraslado(" 2,5 "), "2.5");
}

TEST(Bodega, RevisionDelTraslado) {
  auto d = bodegaBase();
  d.existencias = {{"p", 10 * U}};
  d.ubicaciones = {{"p", "a1", 4 * U}, {"p", "a2", 3 * U}};
  // The second warehouse reuses the shelf ids of the first, and its own id "b2" is also a shelf
  // id. A shelf id therefore only means something together with its warehouse.
  auto otra = bodegaBase();
  otra.bodegaId = "b2";
  otra.nombre = "Depósito";
  otra.existencias = {{"p", 2 * U}};
  otra.ubicaciones = {{"p", "b2", 2 * U}};
  struct Caso {
    const char* nombre;
    // Filled in this order: product id, product name, origin shelf, quantity as typed, destination
    // warehouse, destination shelf.
    FormularioTraslado f;
    std::optional<std::string> error;
    std::optional<std::string> origen;  // "etiqueta antes→después"
    std::optional<std::string> destino;
  };
  // Flattens a line into one string, so a case compares label, before and after at once and a
  // missing line stays nullopt.
  const auto linea = [](const std::optional<LineaAntesDespues>& l) -> std::optional<std::string> {
    if (!l) return std::nullopt;
    return l->etiqueta + " " + textoCantidad(l->antes) + "→" + textoCantidad(l->despues);
  };
  // A rejected quantity or equal shelves still yield both lines, with after equal to before. A
  // missing destination shelf is an error only inside the same warehouse; in another one it means
  // unplaced there. For unplaced ends "before" is the total, not the unplaced part: moving 3 shows
  // 10→7 although only 3 are unplaced, and 2→5 at a destination whose 2 units are all on a shelf.
  const std::vector<Caso> casos = {
      {"sin producto", {std::nullopt, "", "a1", "1", "b1", "b2"}, "Elige qué producto vas a trasladar.", {}, {}},
      {"cantidad mala: cifras en 0 después",
       {"p", "P", "a1", "1.23456", "b1", "b2"},
       "Escribe una cantidad mayor que cero.",
       "Estante A1 4→4",
       "Estante B2 0→0"},
      {"más de lo disponible",
       {"p", "P", "a1", "5", "b1", "b2"},
       "Solo hay 4 disponibles en el origen. No se puede trasladar más de lo que hay.",
       "Estante A1 4→4",
       "Estante B2 0→0"},
      {"mismo estante",
       {"p", "P", "a1", "1", "b1", "a1"},
       "El destino debe ser distinto del origen.",
       "Estante A1 4→4",
       "Estante A1 4→4"},
      {"los dos sin ubicar en la misma bodega",
       {"p", "P", std::nullopt, "1", "b1", std::nullopt},
       "El destino debe ser distinto del origen.",
       {},
       {}},
      {"falta el estante de destino",
       {"p", "P", "a1", "1", "b1", std::nullopt},
       "Elige el estante al que lo vas a mover.",
       {},
       {}},
      {"5 de A1 a B2 no: solo 4; 2,5 sí",
       {"p", "P", "a1", "2,5", "b1", "b2"},
       {},
       "Estante A1 4→1,5",
       "Estante B2 0→2,5"},
      {"desde lo sin ubicar el antes es el total",
       {"p", "P", std::nullopt, "3", "b1", "b1"},
       {},
       "Sin ubicar 10→7",
       "Estante B1 0→3"},
      {"a otra bodega sin estante",
       {"p", "P", "a2", "3", "b2", std::nullopt},
       {},
       "Local · A2 3→0",
       "Depósito · sin ubicar 2→5"},
      {"a otra bodega a un estante",
       {"p", "P", std::nullopt, "3", "b2", "b2"},
       {},
       "Local · sin ubicar 10→7",
       "Depósito · B2 2→5"},
  };
  for (const auto& c : casos) {
    const auto r = revisarTraslado(c.f, d, &otra);
    EXPECT_EQ(r.error, c.error) << c.nombre;
    EXPECT_EQ(linea(r.origen), c.origen) << c.nombre;
    EXPECT_EQ(linea(r.destino), c.destino) << c.nombre;
  }
  // La otra bodega sin cargar: su antes es 0.
  const auto r = revisarTraslado({"p", "P", "a1", "1", "b2", std::nullopt}, d, nullptr);
  // Without the other warehouse its name is unknown too, so the label starts with an empty name.
  EXPECT_EQ(linea(r.destino), std::optional<std::string>(" · sin ubicar 0→1"));
}

TEST(Bodega, DiferenciasDelConteo) {
  auto d = bodegaBase();
  d.existencias = {{"p", 5 * U}, {"q", 2 * U}};
  struct Caso {
    const char* nombre;
    std::vector<LineaContada> contadas;
    std::vector<Escalado> diferencias;
    bool aplicar;
  };
  // Counts are whole units and are scaled before comparing: 3U - 5U = -2U. Only counted products
  // get a line, so "q" is absent from the first case. A product without stock counts from 0, and
  // one non-zero difference is enough to ask for applying.
  const std::vector<Caso> casos = {
      {"tres escaneos de un producto con 5: −2 y aplicar", {{"p", 3}}, {-2 * U}, true},
      {"todo cuadra: guardar", {{"p", 5}, {"q", 2}}, {0, 0}, false},
      {"un producto que la bodega no tiene", {{"r", 1}}, {1 * U}, true},
  };
  for (const auto& c : casos) {
    const auto r = diferenciasConteo(d, c.contadas);
    // Must be an ASSERT: the loop below indexes the expected differences by the result's size.
    ASSERT_EQ(r.lineas.size(), c.diferencias.size()) << c.nombre;
    for (std::size_t i = 0; i < r.lineas.size(); ++i) EXPECT_EQ(r.lineas[i].diferencia, c.diferencias[i]) << c.nombre;
    EXPECT_EQ(r.aplicar, c.aplicar) << c.nombre;
  }
  struct Texto {
    const char* texto;
    std::int64_t n;
  };
  // Only whole, non-negative counts are read; anything else becomes 0, including decimals that a
  // transfer would accept.
  for (const auto& t : std::vector<Texto>{{"3", 3}, {" 12 ", 12}, {"-1", 0}, {"2,5", 0}, {"abc", 0}, {"", 0}})
    EXPECT_EQ(leerContado(t.texto), t.n) << t.texto;
}

std::vector<std::string> codigos(const CuadriculaEditable& c) {
  std::vector<std::string> r;
  for (const auto& e : c.estantes) r.push_back(e.codigo);
  return r;
}

TEST(Bodega, EdicionDeLaCuadricula) {
  // Six fixed ids for the six shelves created in this test: A1, A2, B1, B2, Nevera and the B2
  // added to the grid with gaps.
  GeneradorIds ids{{"n1", "n2", "n3", "n4", "n5", "n6"}};
  CuadriculaEditable c;
  agregarFila(c, ids);  // 0 × 0 → 1 × 1 con A1
  EXPECT_EQ(c.filas, 1);
  EXPECT_EQ(c.columnas, 1);
  EXPECT_EQ(codigos(c), (std::vector<std::string>{"A1"}));
  EXPECT_EQ(c.estantes[0].id, "n1");
  agregarColumna(c, ids);
  // A new row gets a shelf in each existing column, here B1 and B2.
  agregarFila(c, ids);
  EXPECT_EQ(codigos(c), (std::vector<std::string>{"A1", "A2", "B1", "B2"}));
  // Takes the last column away together with its shelves, A2 and B2.
  quitarColumna(c);
  EXPECT_EQ(codigos(c), (std::vector<std::string>{"A1", "B1"}));
  agregarSuelto(c, "  Nevera ", ids);
  quitarFila(c);
  quitarFila(c);
  quitarFila(c);  // en 0 no hace nada
  EXPECT_EQ(c.filas, 0);
  EXPECT_EQ(codigos(c), (std::vector<std::string>{"Nevera"}));  // los sueltos se quedan

  // Already at the limit of 26 rows and 20 columns: growing changes neither the size nor the
  // shelves.
  CuadriculaEditable llena{26, 20, {}};
  agregarFila(llena, ids);
  agregarColumna(llena, ids);
  EXPECT_EQ(llena.filas, 26);
  EXPECT_EQ(llena.columnas, 20);
  EXPECT_TRUE(llena.estantes.empty());

  CuadriculaEditable hueco{2, 2, {{"x", "A1", 0, 0}}};
  ponerEstante(hueco, 0, 0, ids);  // ocupada
  // Row 2 is out of range in a grid of two rows, whose valid indices are 0 and 1.
  ponerEstante(hueco, 2, 0, ids);  // fuera
  ponerEstante(hueco, 1, 1, ids);
  EXPECT_EQ(codigos(hueco), (std::vector<std::string>{"A1", "B2"}));
}

TEST(Bodega, NombresDeEstantesAntesDeGuardar) {
  struct Caso {
    const char* nombre;
    std::vector<std::string> codigos;
    std::optional<std::string> error;
  };
  // Names are compared without outer spaces and ignoring case, and the message quotes the later of
  // the two, already trimmed. Shelves are checked in order and the first problem wins, so a
  // leading blank name is reported before the "a"/"A" repeat.
  const std::vector<Caso> casos = {
      {"vitrina y Vitrina se repiten",
       {"A1", "vitrina", "Vitrina"},
       "El nombre \"Vitrina\" está repetido. Cada estante necesita uno distinto."},
      {"nombre en blanco", {"A1", "  "}, "Todos los estantes necesitan un nombre."},
      {"el primer problema en orden", {"  ", "a", "A"}, "Todos los estantes necesitan un nombre."},
      {"espacios alrededor no hacen distinto",
       {"Nevera", " nevera "},
       "El nombre \"nevera\" está repetido. Cada estante necesita uno distinto."},
      {"todo bien", {"A1", "A2", "Vitrina"}, std::nullopt},
  };
  for (const auto& c : casos) {
    CuadriculaEditable g;
    for (const auto& x : c.codigos) g.estantes.push_back({x, x, std::nullopt, std::nullopt});
    EXPECT_EQ(revisarNombresEstantes(g), c.error) << c.nombre;
  }
}

}  // namespace
}  // namespace tolvena::inventario
