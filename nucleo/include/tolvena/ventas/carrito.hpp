#pragma once
// Totales del carrito de venta: precio de venta por unidad, bruto por línea, descuentos de línea y
// global, IVA por línea, propina y total. Todos los montos son textos decimales canónicos.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvena::ventas {

// Un ítem del catálogo de la vista de venta (producto o ítem libre de servicio).
struct ItemCarrito {
  std::string id;
  std::string precio;
  std::string ivaPorcentaje = "0";
  std::optional<bool> precioIncluyeIva;  // solo un false explícito suma el IVA encima
  bool libre = false;                    // ítem libre de servicio: se vende a su propio precio
  bool porPeso = false;                  // se vende por peso: su cantidad puede llevar decimales
};

struct ExtrasCarrito {
  std::vector<std::pair<std::string, std::string>> descuentos;  // id → descuento en pesos enteros
  std::string descuentoGlobal = "0";
  std::optional<std::string> propinaPorcentaje;
  std::optional<std::string> propinaValor;
};

struct LineaTotal {
  std::string productoId;
  std::string cantidad;  // texto decimal canónico ("2.5000")
  std::string unitario;  // precio de venta por unidad, IVA incluido
  std::string bruto;
  std::string descuentoLinea;  // el descuento de la línea ya topado al bruto
  std::string total;           // después de ambos descuentos
  std::string iva;
  bool operator==(const LineaTotal&) const = default;
};

struct TotalesCarrito {
  std::vector<LineaTotal> lineas;
  std::int64_t unidades = 0;  // productos en la venta: una línea por peso cuenta como uno
  std::string subtotal = "0.0000";
  std::string iva = "0.0000";
  std::string totalVenta = "0.0000";
  std::string descuentos = "0.0000";
  // Lo que valen las líneas después de sus propios descuentos: base y tope del descuento global.
  std::string baseDescuento = "0.0000";
  std::string propina = "0.0000";
  std::string total = "0.0000";
};

// Precio de venta por unidad: precioConIva para productos; su precio para ítems libres.
std::string precioVenta(const ItemCarrito& item);

// Calcula los totales recorriendo el catálogo en su orden; `cantidades` son textos decimales por id
// (las que no estén, no se lean o sean <= 0 no forman línea; un producto que no se vende por peso
// solo forma línea con una cantidad entera).
TotalesCarrito calcularTotales(const std::vector<ItemCarrito>& catalogo,
                               const std::vector<std::pair<std::string, std::string>>& cantidades,
                               const ExtrasCarrito& extras);

}  // namespace tolvena::ventas
