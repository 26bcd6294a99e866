/*
 * Reads product facts held partly in loosely typed JSON: whether it is a service, its icon and
 * tone card, and its total stock. Malformed optional data counts as absent instead of raising an
 * error.
 */
#include "tolvena/registros/productos.hpp"

#include <boost/json.hpp>

#include "tolvena/dinero/decimal.hpp"
#include "tolvena/texto/texto.hpp"

namespace tolvena::registros {

bool esServicio(const DatosProducto& producto) {
  const auto* s = producto.campos.if_contains("servicio");
  // The flag counts only as a JSON true, not as 1 or "true". A false flag does not override the
  // "Servicios" category.
  return (s != nullptr && s->is_bool() && s->get_bool()) || producto.categoria == "Servicios";
}

std::optional<FichaProducto> fichaDeProducto(const boost::json::object& campos) {
  const auto* f = campos.if_contains("ficha");
  if (f == nullptr || !f->is_object()) return std::nullopt;
  const auto* icono = f->get_object().if_contains("icono");
  const auto* tono = f->get_object().if_contains("tono");
  if (icono == nullptr || !icono->is_string() || texto::longitudUtf16(icono->get_string()) > 40) return std::nullopt;
  // The tone must be stored as an integer from 1 to 6; a double such as 3.0 discards the whole
  // card.
  if (tono == nullptr || !tono->is_int64() || tono->get_int64() < 1 || tono->get_int64() > 6) return std::nullopt;
  return FichaProducto{std::string(icono->get_string()), tono->get_int64()};
}

std::string existenciaDeProducto(const std::vector<Existencia>& filas, std::string_view productoId) {
  std::vector<std::string> valores;
  for (const auto& f : filas)
    if (f.productoId == productoId) valores.push_back(f.existencia);
  // Without matching rows sumarLista receives an empty list.
  return dinero::sumarLista(valores);
}

}  // namespace tolvena::registros
