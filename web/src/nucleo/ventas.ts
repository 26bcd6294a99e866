// Totales del carrito y cálculos del cobro: una llamada al núcleo por carrito o por estado del cobro.
import { enlaces, valor, type FallaNucleo } from "./modulo";
import type { RedondeoEfectivo } from "./dinero";

interface EnlacesVentas {
  calcularTotales(json: string): string | FallaNucleo;
  calcularCobro(json: string): string | FallaNucleo;
}
const m = () => enlaces<EnlacesVentas>();

export interface ItemCarrito {
  id: string;
  precio: string;
  ivaPorcentaje: string;
  precioIncluyeIva?: boolean;
  /** Ítem libre de servicio: se vende a su propio precio. */
  libre?: boolean;
  /** Se vende por peso: su cantidad puede llevar decimales (los demás forman línea solo con enteros). */
  porPeso?: boolean;
}
export interface ExtrasTotales {
  descuentos?: Record<string, string>;
  descuentoGlobal?: string;
  propinaPorcentaje?: string | null;
  propinaValor?: string | null;
}
export interface LineaTotal {
  productoId: string;
  /** Unidades, o el peso con decimales en una línea por peso. */
  cantidad: number;
  unitario: string;
  bruto: string;
  descuentoLinea: string;
  total: string;
  iva: string;
}
export interface TotalesCarrito {
  lineas: LineaTotal[];
  /** Productos en la venta: una línea por peso cuenta como uno. */
  unidades: number;
  subtotal: string;
  iva: string;
  totalVenta: string;
  descuentos: string;
  /** Lo que valen las líneas después de sus propios descuentos: base y tope del descuento global. */
  baseDescuento: string;
  propina: string;
  total: string;
}

export function calcularTotales(
  catalogo: readonly ItemCarrito[],
  cantidades: Readonly<Record<string, number>>,
  extras: ExtrasTotales = {},
): TotalesCarrito {
  const soloCampos = catalogo.map((i) => ({
    id: i.id,
    precio: i.precio,
    ivaPorcentaje: i.ivaPorcentaje,
    precioIncluyeIva: i.precioIncluyeIva,
    libre: i.libre,
    porPeso: i.porPeso,
  }));
  const limpio = {
    descuentos: extras.descuentos ?? {},
    descuentoGlobal: extras.descuentoGlobal ?? "0",
    propinaPorcentaje: extras.propinaPorcentaje ?? undefined,
    propinaValor: extras.propinaValor ?? undefined,
  };
  return JSON.parse(
    valor(m().calcularTotales(JSON.stringify({ catalogo: soloCampos, cantidades, extras: limpio }))),
  ) as TotalesCarrito;
}

/** Los medios de contado de un pago dividido. */
export type MetodoDividido = "efectivo" | "tarjeta" | "transferencia";
/** El medio único de una venta; "credito" es el fiado a un cliente con cupo (también en un pago dividido). */
export type MetodoUnico = MetodoDividido | "credito";
export interface EntradaCobro {
  total: string;
  metodo: MetodoUnico;
  mixto: boolean;
  montos: { efectivo: string; tarjeta: string; transferencia: string; credito?: string };
  recibido: string;
  redondeo?: RedondeoEfectivo | null;
  guardando?: boolean;
}
export interface Cobro {
  parteEfectivo: string;
  ajusteRedondeo: string;
  efectivo: string;
  reparto: { asignado: string; restante: string; sobrante: string; cuadra: boolean };
  vuelto: { alcanza: boolean; vuelto: string; falta: string; mostrar: boolean };
  metodoPago?: MetodoUnico;
  pagos?: { metodo: MetodoUnico; valor: string }[];
  metodoResumen: MetodoUnico | "mixto";
  /** El primero es el monto exacto ("Exacto"). */
  montosRapidos: string[];
  puedeConfirmar: boolean;
}

export function calcularCobro(entrada: EntradaCobro): Cobro {
  return JSON.parse(valor(m().calcularCobro(JSON.stringify(entrada)))) as Cobro;
}
