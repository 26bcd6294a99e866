/*
 * Fixes how shelves are named and laid out, which layout changes are refused, and how internal
 * barcodes are built. A proposed layout is checked against the current shelves, matched by id, and
 * the answer is either acceptance or one error with a code and a message. The barcode test feeds
 * the generated code to the general code analyser, so both must agree on the format.
 */
#include "tolvena/inventario/estantes.hpp"

#include <gtest/gtest.h>

#include <set>

#include "tolvena/codigos/codigos.hpp"
#include "tolvena/inventario/codigo_interno.hpp"

namespace tolvena::inventario {
namespace {

// Row and column count from zero, the printed column from one: row 1, column 2 is B3. Rows outside
// A to Z give a question mark instead of failing.
TEST(Estantes, CodigoEsLetraDeFilaYColumnaDesdeUno) {
  const struct {
    int fila, columna;
    const char* codigo;
  } casos[] = {{0, 0, "A1"}, {1, 2, "B3"}, {25, 19, "Z20"}, {26, 0, "?1"}, {-1, 4, "?5"}, {2, 9, "C10"}};
  for (const auto& c : casos) EXPECT_EQ(codigoEstante(c.fila, c.columna), c.codigo) << c.fila << "," << c.columna;
}

TEST(Estantes, CuadriculaVaFilaPorFila) {
  const std::vector<CeldaEstante> esperada = {{"A1", 0, 0}, {"A2", 0, 1}, {"A3", 0, 2},
                                              {"B1", 1, 0}, {"B2", 1, 1}, {"B3", 1, 2}};
  EXPECT_EQ(cuadriculaEstantes(2, 3), esperada);
  EXPECT_TRUE(cuadriculaEstantes(0, 4).empty());
  EXPECT_TRUE(cuadriculaEstantes(3, 0).empty());
  // The full 26 × 20 grid has 520 cells and ends in Z20, at row 25 and column 19.
  const auto grande = cuadriculaEstantes(26, 20);
  ASSERT_EQ(grande.size(), 520u);
  EXPECT_EQ(grande.back(), (CeldaEstante{"Z20", 25, 19}));
}

// Without row and column the shelf stands loose, outside the grid.
EstantePropuesto suelto(std::string id, std::string codigo) { return {std::move(id), std::move(codigo), {}, {}}; }
EstantePropuesto enCelda(std::string id, std::string codigo, int f, int c) {
  return {std::move(id), std::move(codigo), f, c};
}

// Conflicto marks a clash with stock already stored; invalido marks a proposal that is wrong in
// itself. The repeated id row also omits Vitrina, which has units, and still expects the id
// message, so ids are checked before removals.
TEST(Estantes, DistribucionRechazadaConSuMensaje) {
  const std::vector<EstanteActual> actuales = {{"a", "A1", 40000}, {"b", "A2", 0}, {"v", "Vitrina", 20000}};
  const struct {
    const char* nombre;
    int filas, columnas;
    std::vector<EstantePropuesto> nuevos;
    Codigo codigo;
    const char* mensaje;
  } casos[] = {
      {"quitar estante con unidades",
       1,
       2,
       {enCelda("b", "A2", 0, 1), suelto("v", "Vitrina")},
       Codigo::conflicto,
       "El estante A1 todavía tiene productos. Muévelos a otro estante antes de quitarlo."},
      {"quitar suelto con unidades",
       1,
       2,
       {enCelda("a", "A1", 0, 0)},
       Codigo::conflicto,
       "El estante Vitrina todavía tiene productos. Muévelos a otro estante antes de quitarlo."},
      {"nombre repetido sin importar mayúsculas",
       1,
       2,
       {enCelda("a", "A1", 0, 0), suelto("v", "vitrina"), suelto("n", "Vitrina")},
       Codigo::invalido,
       "El nombre \"Vitrina\" está repetido. Cada estante necesita uno distinto."},
      {"nombre vacío",
       1,
       2,
       {enCelda("a", "A1", 0, 0), suelto("v", "")},
       Codigo::invalido,
       "Todos los estantes necesitan un nombre."},
      {"fuera de la cuadrícula",
       1,
       1,
       {enCelda("a", "A1", 0, 0), enCelda("b", "A2", 0, 1), suelto("v", "V")},
       Codigo::invalido,
       "El estante A2 queda fuera de la cuadrícula."},
      {"misma celda",
       1,
       2,
       {enCelda("a", "A1", 0, 0), enCelda("b", "Otro", 0, 0), suelto("v", "V")},
       Codigo::invalido,
       "Dos estantes ocupan la celda A1."},
      {"id repetido",
       1,
       2,
       {enCelda("a", "A1", 0, 0), suelto("a", "V")},
       Codigo::invalido,
       "Hay dos estantes con el mismo id."},
  };
  for (const auto& c : casos) {
    const auto r = revisarDistribucion(c.filas, c.columnas, c.nuevos, actuales);
    ASSERT_FALSE(r.ok()) << c.nombre;
    EXPECT_EQ(r.error().codigo, c.codigo) << c.nombre;
    EXPECT_EQ(r.error().mensaje, c.mensaje) << c.nombre;
  }
}

// Shelf a keeps its id under a new name, so it counts as renamed and its units do not block the
// change.
TEST(Estantes, DistribucionAceptadaQuitaEstantesVaciosYRenombra) {
  const std::vector<EstanteActual> actuales = {{"a", "A1", 40000}, {"b", "A2", 0}};
  // Quita A2 (vacío), renombra A1 y agrega un suelto nuevo.
  EXPECT_TRUE(revisarDistribucion(1, 1, {enCelda("a", "Nevera", 0, 0), suelto("n", "Mostrador")}, actuales).ok());
  // Un estante con fila pero sin columna es suelto: no cuenta como fuera de la cuadrícula.
  EXPECT_TRUE(revisarDistribucion(0, 0, {{"a", "A1", 3, std::nullopt}}, actuales).ok());
}

TEST(CodigoInterno, EsEan13InternoValidoYDistintoPorSecuencia) {
  // A 2, the sequence padded to eleven digits and the EAN-13 check digit. For sequence 1 the
  // weighted sum is 2 + 1 × 3 = 5, and 5 more reach 10, so the code ends in 15.
  EXPECT_EQ(codigoInterno(0), "2000000000008");
  EXPECT_EQ(codigoInterno(1), "2000000000015");
  EXPECT_EQ(codigoInterno(kCodigosInternos - 1), "2999999999991");
  std::set<std::string> vistos;
  // The values cross several digit widths, and 4294967296 is 2 to the 32nd: cut to 32 bits it
  // would become 0 and repeat the first code, which the set would catch.
  for (std::uint64_t s : {0ULL, 1ULL, 9ULL, 10ULL, 12345ULL, 99999ULL, 100000ULL, 4294967296ULL}) {
    const auto c = codigoInterno(s);
    const auto a = codigos::analizarCodigo(c);
    EXPECT_EQ(a.formato, "EAN-13") << c;
    EXPECT_TRUE(a.valido && a.interno) << c;
    EXPECT_TRUE(vistos.insert(c).second) << c;
  }
}

}  // namespace
}  // namespace tolvena::inventario
