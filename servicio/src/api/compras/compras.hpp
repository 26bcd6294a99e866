#pragma once
// Áreas de compras y de cuentas por pagar: órdenes de compra (borrador, confirmada, recibida,
// facturada, anulada), la recepción que entra mercancía con su costo y recalcula el costo promedio,
// la factura del proveedor que abre la cuenta por pagar, y los pagos a proveedores.

#include "api/areas.hpp"

namespace tolvena::servicio {

Area areaCompras();
Area areaPagar();

}  // namespace tolvena::servicio
