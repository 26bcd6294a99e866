/*
 * Computes and stores the weighted average cost of a product; the computation has to run before
 * the incoming units are added to stock, or they would be weighted twice.
 */
#include "reglas/compras.hpp"

#include <algorithm>

namespace tolvena::servicio {

dinero::Escalado costoPromedioConEntrada(Transaccion& t, const std::string& empresaId, const std::string& productoId,
                                         dinero::Escalado costo, std::int64_t cantidad) {
  auto previo = t.una(
      "SELECT p.costo_promedio, COALESCE((SELECT SUM(cantidad) FROM existencias e WHERE e.empresa_id = p.empresa_id"
      " AND e.producto_id = p.id), 0) AS stock FROM productos p WHERE p.empresa_id = ? AND p.id = ?",
      {empresaId, productoId});
  if (!previo) return costo;
  // Negative stock is raised to zero, so it falls into the next case and the old average gets no
  // weight.
  const std::int64_t stock = std::max<std::int64_t>(0, previo->entero("stock"));
  if (stock == 0) return costo;
  const dinero::Escalado promedioPrevio = dinero::leerDecimal(previo->texto("costo_promedio"));
  // Ten units at 100 plus five at 130 give (1000 + 650) / 15 = 110.
  return dinero::dividirRedondeando(promedioPrevio * stock + costo * cantidad,
                                    static_cast<dinero::Escalado>(stock) + cantidad);
}

void fijarCostoPromedio(Transaccion& t, const std::string& empresaId, const std::string& productoId,
                        dinero::Escalado costo) {
  t.ejecutar("UPDATE productos SET costo_promedio = ? WHERE empresa_id = ? AND id = ?",
             {dinero::escribirDecimal(costo), empresaId, productoId});
}

}  // namespace tolvena::servicio
