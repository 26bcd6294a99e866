#pragma once
// Totales de una venta a partir de sus líneas: bruto por línea al centavo, descuento de línea topado
// a su bruto, descuento global repartido en centavos, IVA separado por línea con su tarifa.
// El carrito del dispositivo y el servicio calculan con esta misma función, así no pueden diferir.

#include <optional>
#include <string>
#include <vector>

namespace tolvena::ventas {

struct LineaVentaEntrada {
  std::string precioUnitario;  // precio de venta por unidad, IVA incluido
  std::string cantidad;        // texto decimal
  std::optional<std::string> descuento;
  std::string ivaPorcentaje = "0";
};

struct LineaVentaCalculada {
  std::string bruto;
  std::string descuentoLinea;   // topado al bruto
  std::string descuentoGlobal;  // la parte del descuento global que le tocó
  std::string total;
  std::string iva;
  bool operator==(const LineaVentaCalculada&) const = default;
};

struct TotalesVenta {
  std::vector<LineaVentaCalculada> lineas;
  std::string subtotal;  // total − iva
  std::string iva;
  std::string total;       // sin propina ni ajuste de redondeo
  std::string descuentos;  // brutos − total
};

TotalesVenta totalesDeLineas(const std::vector<LineaVentaEntrada>& lineas, const std::string& descuentoGlobal);

}  // namespace tolvena::ventas
