/*
 * Names the cells of a shelf grid and checks a proposed shelf layout before it replaces the
 * current one. Rows and columns are zero-based throughout, and codigoEstante turns a pair into the
 * label people read, both when the grid is built and when an error names a cell. The check works
 * in two passes: the first goes over the new shelves and gathers their ids, the second uses those
 * ids to find current shelves that would disappear while still holding units. It stops at the
 * first problem and returns that one alone, tied to the position of the offending shelf where
 * there is one.
 */
#include "tolvena/inventario/estantes.hpp"

#include <set>
#include <utility>

#include "tolvena/texto/texto.hpp"

namespace tolvena::inventario {

// Row becomes a letter and column a one-based number, so (1, 2) gives "B3". A row below 0 or from
// kMaxFilas on gives "?" instead of a letter, so (-1, 0) is "?1"; the column is not limited here.
// Letters stay within A to Z only while kMaxFilas is at most 26.
std::string codigoEstante(int fila, int columna) {
  std::string letra = (fila >= 0 && fila < kMaxFilas) ? std::string(1, static_cast<char>('A' + fila)) : "?";
  return letra + std::to_string(columna + 1);
}

// Cells come out row by row, so a 2 by 3 grid gives A1, A2, A3, B1, B2, B3. A zero or negative
// size gives an empty list.
std::vector<CeldaEstante> cuadriculaEstantes(int filas, int columnas) {
  std::vector<CeldaEstante> celdas;
  if (filas <= 0 || columnas <= 0) return celdas;
  // Each factor is widened before multiplying, so the product is not computed in int, where it
  // could overflow.
  celdas.reserve(static_cast<std::size_t>(filas) * static_cast<std::size_t>(columnas));
  for (int f = 0; f < filas; ++f)
    for (int c = 0; c < columnas; ++c) celdas.push_back({codigoEstante(f, c), f, c});
  return celdas;
}

// Checks run per shelf in a fixed order: repeated id, empty name, repeated name, outside the grid,
// cell already taken. With several mistakes the caller sees the earliest shelf's first one.
Estado revisarDistribucion(int filas, int columnas, const std::vector<EstantePropuesto>& nuevos,
                           const std::vector<EstanteActual>& actuales) {
  std::set<std::string> ids;
  std::set<std::string> nombres;
  std::set<std::pair<int, int>> celdas;
  for (std::size_t i = 0; i < nuevos.size(); ++i) {
    const auto& e = nuevos[i];
    // The path carries the zero-based position in nuevos, so the third shelf reports under
    // "estantes.2", plus ".id" or ".codigo" when a single field is to blame.
    const std::string campo = "estantes." + std::to_string(i);
    if (!ids.insert(e.id).second)
      return Error::invalido("Hay dos estantes con el mismo id.", {{campo + ".id", "Id repetido"}});
    if (e.codigo.empty())
      return Error::invalido("Todos los estantes necesitan un nombre.",
                             {{campo + ".codigo", "Todos los estantes necesitan un nombre."}});
    // Names are compared in lower case, so "Norte" and "NORTE" collide, while the message quotes
    // the name as it was typed.
    if (!nombres.insert(texto::aMinusculas(e.codigo)).second) {
      std::string mensaje = "El nombre \"" + e.codigo + "\" está repetido. Cada estante necesita uno distinto.";
      return Error::invalido(mensaje, {{campo + ".codigo", mensaje}});
    }
    // A shelf lacking a row or a column counts as not placed: it skips both the bounds and the
    // shared-cell checks, so several unplaced shelves can coexist.
    if (e.fila && e.columna) {
      // Positions are zero-based, so with 3 rows the last valid row is 2 and a row equal to filas
      // is already outside.
      if (*e.fila >= filas || *e.columna >= columnas) {
        std::string mensaje = "El estante " + e.codigo + " queda fuera de la cuadrícula.";
        return Error::invalido(mensaje, {{campo, mensaje}});
      }
      if (!celdas.insert({*e.fila, *e.columna}).second) {
        std::string mensaje = "Dos estantes ocupan la celda " + codigoEstante(*e.fila, *e.columna) + ".";
        return Error::invalido(mensaje, {{campo, mensaje}});
      }
    }
  }
  // This pass needs the complete set of new ids, so it can only run after the loop above. Shelves
  // are matched by id, not by name: renaming a full shelf is allowed, dropping it is not, and an
  // empty shelf can go freely.
  for (const auto& a : actuales) {
    if (a.unidades > 0 && !ids.contains(a.id))
      return Error::conflicto("El estante " + a.codigo +
                              " todavía tiene productos. Muévelos a otro estante antes de quitarlo.");
  }
  return exito();
}

}  // namespace tolvena::inventario
