#pragma once
// Productos del catálogo y filas de existencias.

#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tolvena/registros/esquema.hpp"

namespace tolvena::registros {

// Campos comunes a las formas de un producto; `otros` guarda los desconocidos (se guarda entero).
struct DatosProducto {
  std::string id;
  std::string empresaId;
  std::string sku;
  std::string nombre;
  std::string categoria = "General";
  std::string precio;
  std::string costoPromedio = "0";
  std::string ivaPorcentaje = "19";
  bool precioIncluyeIva = true;
  std::string stockMinimo = "0";
  std::optional<std::string> codigoBarras;
  bool activo = true;
  boost::json::object campos;
  boost::json::object otros;
};
template <class V>
void describirDatos(V& v, DatosProducto& r) {
  v.campo("id", r.id, identificador());
  v.campo("empresaId", r.empresaId, identificador());
  v.campo("sku", r.sku, texto(1, 60));
  v.campo("nombre", r.nombre, texto(2, 200));
  v.campo("categoria", r.categoria, texto(0, 100), Presencia::porOmision);
  v.campo("precio", r.precio, decimalNoNegativo());
  v.campo("costoPromedio", r.costoPromedio, decimalNoNegativo(), Presencia::porOmision);
  v.campo("ivaPorcentaje", r.ivaPorcentaje, porcentajeDecimal(), Presencia::porOmision);
  v.campo("precioIncluyeIva", r.precioIncluyeIva, booleano, Presencia::porOmision);
  v.campo("stockMinimo", r.stockMinimo, decimalNoNegativo(), Presencia::porOmision);
  v.campo("codigoBarras", r.codigoBarras, codigoBarras(), Presencia::opcional);
  v.campo("activo", r.activo, booleano, Presencia::porOmision);
  v.campo("campos", r.campos, camposExtra, Presencia::porOmision);
}

// GET /productos (paginado), POST /productos, PATCH /productos/{id}
struct Producto : DatosProducto {
  static constexpr std::string_view kNombre = "Producto";
  std::optional<std::string> actualizadoEn;
};
template <class V>
void describir(V& v, Producto& r) {
  describirDatos(v, r);
  v.campo("actualizadoEn", r.actualizadoEn, texto(), Presencia::opcional);
  v.desconocidos(r.otros);
}

// GET /sync/catalogo: con la existencia total en todas las bodegas.
struct ProductoCatalogo : DatosProducto {
  static constexpr std::string_view kNombre = "ProductoCatalogo";
  std::string actualizadoEn;
  std::optional<std::string> eliminadoEn;
  std::string existencias;
};
template <class V>
void describir(V& v, ProductoCatalogo& r) {
  describirDatos(v, r);
  v.campo("actualizadoEn", r.actualizadoEn, marcaTiempo());
  v.campo("eliminadoEn", r.eliminadoEn, marcaTiempo(), Presencia::nulableOpcional);
  v.campo("existencias", r.existencias, decimal());
  v.desconocidos(r.otros);
}

// Cuerpo de POST /productos y PATCH /productos/{id}. Nunca lleva id, empresaId ni costoPromedio
// (el costo promedio sale de las compras en el servicio).
struct CuerpoProducto {
  static constexpr std::string_view kNombre = "CuerpoProducto";
  std::string sku;
  std::string nombre;
  std::string categoria = "General";
  std::string precio;
  std::string ivaPorcentaje = "19";
  bool precioIncluyeIva = true;
  std::string stockMinimo = "0";
  std::optional<std::string> codigoBarras;
  bool activo = true;
  boost::json::object campos;
};
template <class V>
void describir(V& v, CuerpoProducto& r) {
  v.campo("sku", r.sku, texto(1, 60));
  v.campo("nombre", r.nombre, texto(2, 200));
  v.campo("categoria", r.categoria, texto(0, 100), Presencia::porOmision);
  v.campo("precio", r.precio, decimalNoNegativo());
  v.campo("ivaPorcentaje", r.ivaPorcentaje, porcentajeDecimal(), Presencia::porOmision);
  v.campo("precioIncluyeIva", r.precioIncluyeIva, booleano, Presencia::porOmision);
  v.campo("stockMinimo", r.stockMinimo, decimalNoNegativo(), Presencia::porOmision);
  v.campo("codigoBarras", r.codigoBarras, codigoBarras(), Presencia::opcional);
  v.campo("activo", r.activo, booleano, Presencia::porOmision);
  v.campo("campos", r.campos, camposExtra, Presencia::porOmision);
}

// GET /inventario/existencias (paginado)
struct Existencia {
  static constexpr std::string_view kNombre = "Existencia";
  std::string productoId;
  std::string bodegaId;
  std::string sku;
  std::string nombre;
  std::string existencia;
};
template <class V>
void describir(V& v, Existencia& r) {
  v.campo("productoId", r.productoId, identificador());
  v.campo("bodegaId", r.bodegaId, identificador());
  v.campo("sku", r.sku, texto());
  v.campo("nombre", r.nombre, texto());
  v.campo("existencia", r.existencia, decimal());
}

// Claves conocidas dentro de `campos`.
// Un producto es de servicio si campos.servicio es true o su categoría es "Servicios".
bool esServicio(const DatosProducto& producto);
// La ficha del producto en la pantalla de venta: {icono ≤ 40 caracteres, tono 1 a 6}. Un valor
// que no cumple se ignora (nullopt).
struct FichaProducto {
  std::string icono;
  std::int64_t tono = 1;
  bool operator==(const FichaProducto&) const = default;
};
std::optional<FichaProducto> fichaDeProducto(const boost::json::object& campos);

// La existencia de un producto en las listas de gestión: la suma de sus filas ("0" sin filas),
// en forma canónica.
std::string existenciaDeProducto(const std::vector<Existencia>& filas, std::string_view productoId);

}  // namespace tolvena::registros
