#pragma once
// Productos del catálogo: lista paginada, creación, cambio, eliminación (queda como registro con
// eliminadoEn para la descarga del catálogo) y reserva de códigos internos EAN-13.

#include <tolvena/base/resultado.hpp>
#include "almacen/almacen.hpp"

#include <boost/json.hpp>
#include <optional>
#include <string>

#include "reglas/inventario/comun.hpp"

namespace tolvena::servicio {

// El cuerpo de POST /productos y PATCH /productos/{id}. Nunca trae costoPromedio: el costo
// promedio sale de las compras en el servicio, y un costoPromedio en el cuerpo se ignora.
struct CuerpoProducto {
  std::string sku;
  std::string nombre;
  std::string categoria = "General";
  std::string precio;
  std::string ivaPorcentaje = "19.0000";
  bool precioIncluyeIva = true;
  std::string stockMinimo = "0.0000";
  std::optional<std::string> codigoBarras;
  bool activo = true;
  boost::json::object campos;
};

namespace sql {
class Sentencia;
}
// Las columnas de un producto en el orden en que las lee filaProducto; una consulta puede agregar
// otras después de ellas.
extern const char* const kColumnasProducto;
// El producto tal como lo ven la administración y la descarga del catálogo.
boost::json::object filaProducto(const sql::Sentencia& s);

Resultado<CuerpoProducto> leerCuerpoProducto(const boost::json::object& o);

Resultado<boost::json::object> listarProductos(Transaccion& t, const std::string& empresaId, const Pagina& pagina);
Resultado<boost::json::object> productoPorId(Transaccion& t, const std::string& empresaId, const std::string& id);
// `id` lo puede elegir quien crea (la carga desde el asistente o una importación); si no, uno nuevo.
Resultado<boost::json::object> crearProducto(Escritura& e, const CuerpoProducto& cuerpo,
                                             std::optional<std::string> id = std::nullopt);
Resultado<boost::json::object> actualizarProducto(Escritura& e, const std::string& id, const CuerpoProducto& cuerpo);
Estado eliminarProducto(Escritura& e, const std::string& id);
// Un código interno que la empresa nunca entregó y que ningún producto suyo usa.
Resultado<std::string> reservarCodigoInterno(Escritura& e);

// Marca el producto como cambiado (su existencia cambió): la descarga del catálogo lo vuelve a traer.
void tocarProducto(Escritura& e, const std::string& productoId, const std::string& marca);

}  // namespace tolvena::servicio
