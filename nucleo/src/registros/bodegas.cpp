/*
 * Chooses the main warehouse, checks that a quantity is written with digits alone, and builds the
 * label of a stock movement.
 */
#include "tolvena/registros/bodegas.hpp"

#include "tolvena/registros/reglas.hpp"

namespace tolvena::registros {

// An active warehouse marked as principal wins; failing that, the first active one, and nothing if
// none is active.
std::optional<std::size_t> bodegaPrincipal(const std::vector<Bodega>& bodegas) {
  for (std::size_t i = 0; i < bodegas.size(); ++i)
    if (bodegas[i].principal && bodegas[i].activa) return i;
  for (std::size_t i = 0; i < bodegas.size(); ++i)
    if (bodegas[i].activa) return i;
  return std::nullopt;
}

std::optional<std::string> reglaUnidadesEnteras(std::string_view t) {
  for (char c : t)
    if (c < '0' || c > '9') return std::string(kMensajeGenerico);
  return std::nullopt;
}

// Any tipo other than the three named reads as "Traslado".
std::string etiquetaKardex(const MovimientoKardex& m) {
  std::string e = m.tipo == "entrada"  ? "Entrada"
                  : m.tipo == "salida" ? "Salida"
                  : m.tipo == "ajuste" ? "Ajuste"
                                       : "Traslado";
  if (m.motivo && !m.motivo->empty()) e += " · " + *m.motivo;
  return e;
}

}  // namespace tolvena::registros
