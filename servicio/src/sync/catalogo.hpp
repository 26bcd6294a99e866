#pragma once
// La descarga incremental del catálogo (GET /sync/catalogo): productos, con su existencia total en
// todas las bodegas, y terceros cambiados después del cursor, eliminados incluidos.
//
// Orden y cursor: (actualizadoEn, id) crecientes sobre productos y terceros juntos. Una página
// trae lo que va estrictamente después de (desde, desdeId) y su cursor es el último registro que
// trae, de modo que dos registros con la misma marca nunca se saltan ni se repiten, aunque el borde
// de la página caiga entre ellos. Con `desde` sin `desdeId` se incluye todo lo de esa misma marca
// (repetir es inofensivo; saltarse no).

#include <tolvena/base/resultado.hpp>
#include "almacen/almacen.hpp"

#include <boost/json.hpp>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tolvena::servicio {

inline constexpr std::size_t kPaginaCatalogo = 500;

struct PedidoCatalogo {
  std::optional<std::string> desde;
  std::optional<std::string> desdeId;
  std::size_t limite = kPaginaCatalogo;
};

Resultado<PedidoCatalogo> leerPedidoCatalogo(const std::map<std::string, std::string>& consulta);

// {productos, terceros, cursor, cursorId, hayMas}. Sin registros, el cursor es el pedido.
Resultado<boost::json::object> paginaCatalogo(Transaccion& t, const std::string& empresaId, const PedidoCatalogo& p);

// Un registro de la descarga ya escrito como viaja en la página, con su lugar en el orden.
struct RegistroCatalogo {
  std::string actualizadoEn;
  std::string id;
  bool esProducto = false;
  std::string json;
};

// Los productos y terceros de la empresa con actualizado_en >= desde (todos, sin desde), sin orden.
void leerRegistrosCatalogo(Transaccion& t, const std::string& empresaId, const std::optional<std::string>& desde,
                           const std::function<void(RegistroCatalogo&&)>& f);

// La marca del catálogo de la empresa: la mayor actualizado_en de sus productos y terceros (nullopt
// si no tiene ninguno). Como toda escritura deja una marca mayor que las anteriores, mientras no
// cambie, nada de lo que baja en la descarga de esa empresa cambió.
std::optional<std::string> marcaCatalogo(Transaccion& t, const std::string& empresaId);

}  // namespace tolvena::servicio
