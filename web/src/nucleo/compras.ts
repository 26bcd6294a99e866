// Reglas de las vistas de compras en el núcleo: una llamada por formulario (proveedor, orden,
// recepción, pago), por lista de órdenes y por tablero de cuentas por pagar.
import { enlaces, valor, type FallaNucleo } from "./modulo";
import type { AntiguedadProveedores, CuentaPorPagar, OrdenCompra } from "./registros.tipos";

interface EnlacesCompras {
  comprasRevisarProveedor(json: string): string | FallaNucleo;
  comprasRevisarOrden(json: string): string | FallaNucleo;
  comprasVistaOrdenes(json: string): string | FallaNucleo;
  comprasLineasARecibir(json: string): string | FallaNucleo;
  comprasNumeroFacturaValido(t: string): boolean;
  comprasMotivoAnulacionValido(t: string): boolean;
  comprasTableroPorPagar(json: string, hoy: string): string | FallaNucleo;
  comprasTablaAntiguedad(json: string): string | FallaNucleo;
  comprasRevisarPago(
    valor: string,
    saldo: string,
    metodo: string,
    referencia: string,
  ): string | null | FallaNucleo;
  comprasNumeroSimple(t: string): string;
}
const m = () => enlaces<EnlacesCompras>();
const leer = <T>(r: string | FallaNucleo): T => JSON.parse(valor(r)) as T;

export interface ErrorCampoProveedor {
  clave: "nombre" | "documento" | "correo" | "plazo_dias";
  mensaje: string;
}
export interface RevisionProveedor {
  /** Todos los errores a la vez, en el orden de los campos. */
  errores: ErrorCampoProveedor[];
  nombre: string;
  /** El documento normalizado ("" si está vacío o no es válido). */
  documento: string;
  /** La ayuda del campo del documento (con el dígito de verificación sugerido cuando aplica). */
  ayudaDocumento: string;
  correo: string;
  plazoDias: number;
}
export const revisarProveedor = (f: {
  nombre: string;
  documento: string;
  correo: string;
  plazo: string;
}): RevisionProveedor => leer(m().comprasRevisarProveedor(JSON.stringify(f)));

export interface LineaBorrador {
  descripcion: string;
  cantidad: string;
  costoUnitario: string;
  ivaPorcentaje: string;
}
export interface RevisionOrden {
  /** "0" mientras la cantidad o el costo de la línea no son válidos. */
  totalesLinea: string[];
  subtotal: string;
  iva: string;
  total: string;
  /** Lo que impide enviar la orden, o null. */
  mensaje: string | null;
}
export const revisarOrdenCompra = (conProveedor: boolean, lineas: readonly LineaBorrador[]): RevisionOrden =>
  leer(m().comprasRevisarOrden(JSON.stringify({ conProveedor, lineas })));

export type AccionCompra = "confirmar" | "recibir" | "facturar" | "anular";
export interface VistaOrden {
  estado: string;
  etiqueta: string;
  /** Tono de color; 0 es el de la superficie. */
  tono: number;
  acciones: AccionCompra[];
  /** Lo que falta por recibir de cada línea, en su orden. */
  pendientes: string[];
}
/** Estado mostrado, acciones y pendientes de cada orden, en una llamada. */
export const vistaOrdenes = (ordenes: readonly OrdenCompra[]): VistaOrden[] =>
  leer(m().comprasVistaOrdenes(JSON.stringify(ordenes)));

/** Una cantidad tecleada para una línea de la orden (puede no ser un número todavía). */
export interface LineaTecleada {
  lineaId: string;
  cantidad: string;
}
/** Las líneas con cantidad tecleada válida (no se limita a lo pendiente: decide el servicio). */
export const lineasARecibir = (tecleadas: readonly LineaTecleada[]): LineaTecleada[] =>
  leer(m().comprasLineasARecibir(JSON.stringify(tecleadas)));
export const numeroFacturaValido = (t: string): boolean => m().comprasNumeroFacturaValido(t);
export const motivoAnulacionValido = (t: string): boolean => m().comprasMotivoAnulacionValido(t);

export interface TarjetaPorPagar {
  cuenta: CuentaPorPagar;
  dias: number;
  texto: string;
}
export interface ColumnaPorPagar {
  clave: "vencidas" | "semana" | "adelante";
  titulo: string;
  tono: number;
  total: string;
  tarjetas: TarjetaPorPagar[];
}
export interface TableroPorPagar {
  total: string;
  columnas: ColumnaPorPagar[];
}
/** `hoy`: la fecha local AAAA-MM-DD. */
export const tableroPorPagar = (cuentas: readonly CuentaPorPagar[], hoy: string): TableroPorPagar =>
  leer(m().comprasTableroPorPagar(JSON.stringify(cuentas), hoy));

export interface FilaAntiguedad {
  nombre: string;
  valores: string[];
  total: string;
}
export interface TablaAntiguedad {
  claves: string[];
  etiquetas: string[];
  filas: FilaAntiguedad[];
  totales: FilaAntiguedad;
}
export const tablaAntiguedad = (a: AntiguedadProveedores): TablaAntiguedad =>
  leer(m().comprasTablaAntiguedad(JSON.stringify(a)));

/** El mensaje que impide registrar el pago, o null. */
export const revisarPago = (
  valorPago: string,
  saldo: string,
  metodo: string,
  referencia: string,
): string | null => valor(m().comprasRevisarPago(valorPago, saldo, metodo, referencia));
/** "3570.0000" → "3570". */
export const numeroSimple = (t: string): string => m().comprasNumeroSimple(t);
