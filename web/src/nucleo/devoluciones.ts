// Corrección de ventas en el núcleo: lo disponible por línea, la revisión del formulario de
// devolución con su estimado, la cantidad como número simple y el nombre del cliente en las listas.
import { enlaces, valor, type FallaNucleo } from "./modulo";
import type { Devolucion, LineaDetalleVenta } from "./registros.tipos";

interface EnlacesDevoluciones {
  disponiblesDevolucion(json: string): string | FallaNucleo;
  revisarDevolucion(json: string): string | FallaNucleo;
  cantidadSimple(t: string): string | FallaNucleo;
  nombreCliente(json: string): string | FallaNucleo;
}
const m = () => enlaces<EnlacesDevoluciones>();

export interface DisponibleLinea {
  lineaId: string;
  devuelta: string;
  disponible: string;
}

/** Unidades devueltas y disponibles de cada línea, y si ya no queda nada por devolver. */
export function disponiblesDevolucion(
  lineas: readonly LineaDetalleVenta[],
  devoluciones: readonly Devolucion[],
): { lineas: DisponibleLinea[]; completa: boolean } {
  return JSON.parse(valor(m().disponiblesDevolucion(JSON.stringify({ lineas, devoluciones })))) as {
    lineas: DisponibleLinea[];
    completa: boolean;
  };
}

export type MedioReintegro = "como_pago" | "efectivo" | "transferencia" | "tarjeta";
export interface FormularioDevolucion {
  todaLaVenta: boolean;
  lineas: {
    lineaId: string;
    descripcion: string;
    precioUnitario: string;
    disponible: string;
    cantidad: string;
  }[];
  motivo: string;
  medio: MedioReintegro;
  credito: boolean;
  /** Lo que la venta aún se debe (su parte fiada sin pagar); "0" o ausente si nada. */
  saldoPendiente?: string;
}
export interface RevisionDevolucion {
  lineas: { lineaId: string; cantidad: string }[];
  estimado: string;
  /** Lo del estimado que baja la deuda de la venta; el resto (`entrega`) se le da al cliente. */
  bajaDeuda: string;
  entrega: string;
  motivo: string;
  /** El primer mensaje que impide registrar la devolución. */
  error?: string;
  reembolsoMetodo?: "efectivo" | "transferencia" | "tarjeta";
}

export const revisarDevolucion = (f: FormularioDevolucion): RevisionDevolucion =>
  JSON.parse(valor(m().revisarDevolucion(JSON.stringify(f)))) as RevisionDevolucion;

/** "3.0000" → "3", "2.5000" → "2.5". */
export const cantidadSimple = (decimal: string): string => valor(m().cantidadSimple(decimal));

/** "Mostrador" sin cliente, el nombre hallado, o "Cliente" cuando no está en la lista. */
export const nombreCliente = (
  terceroId: string | null | undefined,
  nombre: string | null | undefined,
): string =>
  valor(
    m().nombreCliente(JSON.stringify({ terceroId: terceroId ?? undefined, nombre: nombre ?? undefined })),
  );
