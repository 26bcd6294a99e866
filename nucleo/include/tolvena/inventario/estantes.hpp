#pragma once
// Estantes de una bodega: el nombre que el sistema da a cada celda de la cuadrícula, la cuadrícula
// inicial de una bodega nueva y la revisión de una distribución antes de guardarla.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/base/resultado.hpp"

namespace tolvena::inventario {

inline constexpr int kMaxFilas = 26;
inline constexpr int kMaxColumnas = 20;
inline constexpr std::size_t kMaxEstantes = 520;
inline constexpr std::size_t kMaxCodigoEstante = 30;

// Letra de la fila (0 → "A" … 25 → "Z"; cualquier otra fila → "?") seguida del número de la
// columna contando desde 1: fila 1, columna 2 es "B3".
std::string codigoEstante(int fila, int columna);

struct CeldaEstante {
  std::string codigo;
  int fila = 0;
  int columna = 0;
  bool operator==(const CeldaEstante&) const = default;
};

// Un estante por celda, fila por fila. REQUIERE: 0 <= filas <= 26 y 0 <= columnas <= 20.
std::vector<CeldaEstante> cuadriculaEstantes(int filas, int columnas);

// Un estante tal como se quiere guardar. Sin fila o sin columna es un estante suelto.
struct EstantePropuesto {
  std::string id;
  std::string codigo;  // ya recortado
  std::optional<int> fila;
  std::optional<int> columna;
};

// Un estante guardado y cuántas unidades tiene encima (suma de sus ubicaciones, escala 10 000).
struct EstanteActual {
  std::string id;
  std::string codigo;
  std::int64_t unidades = 0;
};

// Revisa una distribución nueva contra la actual. Falla con `invalido` cuando un estante de la
// cuadrícula queda fuera de ella, dos estantes ocupan la misma celda, un nombre está vacío o dos
// nombres coinciden sin importar mayúsculas, o un id se repite; con `conflicto` cuando se quita un
// estante que todavía tiene unidades (el mensaje nombra el estante y se muestra tal cual).
Estado revisarDistribucion(int filas, int columnas, const std::vector<EstantePropuesto>& nuevos,
                           const std::vector<EstanteActual>& actuales);

}  // namespace tolvena::inventario
