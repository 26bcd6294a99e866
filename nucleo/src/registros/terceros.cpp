/*
 * Takes a supplier's contact from its JSON fields, giving nullopt when it is missing or is not
 * text.
 */
#include "tolvena/registros/terceros.hpp"

#include <boost/json.hpp>

namespace tolvena::registros {

std::optional<std::string> contactoDeProveedor(const boost::json::object& campos) {
  const auto* c = campos.if_contains("contacto");
  if (c == nullptr || !c->is_string()) return std::nullopt;
  return std::string(c->get_string());
}

}  // namespace tolvena::registros
