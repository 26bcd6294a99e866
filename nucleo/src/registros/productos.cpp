#include "tolvena/registros/productos.hpp"

#include "tolvena/dinero/decimal.hpp"

namespace tolvena::registros {

std::string existenciaDeProducto(const std::vector<Existencia>& filas, std::string_view productoId) {
  std::vector<std::string> valores;
  for (const auto& f : filas)
    if (f.productoId == productoId) valores.push_back(f.existencia);
  return dinero::sumarLista(valores);
}

}  // namespace tolvena::registros
