// Código de barras que la vista de venta no reconoció y el usuario eligió crear: la vista de
// productos lo toma (y lo borra) al abrirse para llenar el formulario del producto nuevo.
let pendiente: string | null = null;

export function dejarCodigoPendiente(codigo: string): void {
  pendiente = codigo;
}

export function tomarCodigoPendiente(): string | null {
  const c = pendiente;
  pendiente = null;
  return c;
}
