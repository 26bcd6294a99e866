#pragma once
// Hojas de etiquetas de productos: nombre, dibujo del código de barras y precio, repartidas en
// páginas de columnas × filas según el diseño elegido.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvena/documentos/render.hpp"

namespace tolvena::documentos {

// Medidas en milímetros.
struct DisenoEtiqueta {
  std::string_view id, nombre;
  double paginaAncho, paginaAlto;  // 0 × 0 significa A4
  double etiquetaAncho, etiquetaAlto;
  int columnas, filas;
  double margenSuperior, margenLateral, separacion;  // la separación es entre columnas
};

// "rollo" (50 × 30 mm, una por página) y "a4" (3 × 7 de 63,5 × 38,1 mm).
const std::vector<DisenoEtiqueta>& disenosEtiqueta();
// El diseño pedido, o el rollo si no se conoce.
const DisenoEtiqueta& disenoEtiqueta(std::string_view id);

struct ProductoEtiqueta {
  std::string nombre;
  std::optional<std::string> codigoBarras;
  std::string precio = "0";
  std::string copias = "0";  // número; cuenta su parte entera, al menos 0
};

struct Etiqueta {
  std::string nombre, codigo, precio;  // precio ya en pesos ("$12.500")
  bool operator==(const Etiqueta&) const = default;
};

// Cada producto con código da tantas etiquetas como copias, en orden; se llenan páginas de
// columnas × filas. Los productos sin código no dan etiquetas.
std::vector<std::vector<Etiqueta>> paginarEtiquetas(const std::vector<ProductoEtiqueta>& productos,
                                                    const DisenoEtiqueta& diseno);

// Página HTML lista para imprimir con las páginas de etiquetas ("Página {n}").
std::string hojaEtiquetas(const std::vector<ProductoEtiqueta>& productos, const DisenoEtiqueta& diseno,
                          const Fichas& fichas);

}  // namespace tolvena::documentos
