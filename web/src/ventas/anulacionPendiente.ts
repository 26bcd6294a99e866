// Lo que una anulación en cola revierte al instante: las unidades de la venta y su efectivo.
import type { AnulacionPendiente } from "../nucleo/pendientes";
import type { DetalleVenta } from "../nucleo/registros.tipos";

export const anulacionDeVenta = (comandoId: string, venta: DetalleVenta): AnulacionPendiente => ({
  comandoId,
  ventaId: venta.id,
  efectivo: venta.efectivo ?? "0",
  lineas: venta.lineas.map((l) => ({ productoId: l.productoId, cantidad: l.cantidad })),
});
