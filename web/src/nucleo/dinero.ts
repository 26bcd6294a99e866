// Aritmética decimal e impuestos del núcleo (textos decimales de 4 decimales, nunca flotantes).
import { enlaces, valor, type FallaNucleo } from "./modulo";

type T = string | FallaNucleo;
type N = number | FallaNucleo;
interface EnlacesDinero {
  leerDecimal(t: string): { ok: true; valor: string } | { ok: false; mensaje: string };
  escribirDecimal(escalado: string): string;
  sumar(a: string, b: string): T;
  restar(a: string, b: string): T;
  multiplicar(a: string, b: string): T;
  aplicarPorcentaje(a: string, p: string): T;
  comparar(a: string, b: string): N;
  sumarLista(json: string): T;
  redondearCentavos(a: string): T;
  redondearPeso(a: string): T;
  formatearPesos(a: string): T;
  separarIva(p: string, iva: string): BaseIva;
  leerNumeroEscrito(t: string, decimales: number, porcentaje: boolean): NumeroEscrito;
  precioConIva(json: string): T;
  totalLinea(p: string, cantidad: number): T;
  topeDescuento(d: string | null, linea: string): T;
  redondearEfectivo(m: string, paso: number, modo: string): T;
  calcularAjusteRedondeo(total: string, config: string): T;
  prorratear(total: string, json: string): T;
  repartirEnPesos(total: string, json: string): T;
  repartirPropina(json: string, propina: string): T;
  prorratearDescuento(json: string, descuento: string): T;
  porcentajeEntero(a: string, b: string): N;
  contarBloques(a: string, b: string): N;
  soloDigitos(t: string): string;
  reglaDecimal(t: string): string | null;
  reglaDecimalNoNegativo(t: string): string | null;
  reglaPorcentajeDecimal(t: string): string | null;
  eco(t: string): string;
}
const m = () => enlaces<EnlacesDinero>();
const lista = (v: T): string[] => JSON.parse(valor(v)) as string[];

export type ModoRedondeo = "arriba" | "cercano" | "abajo";
export interface BaseIva {
  base: string;
  iva: string;
}
export interface RedondeoEfectivo {
  paso: number;
  modo: ModoRedondeo | string;
}
export interface PagoConMetodo {
  metodo: string;
  valor: string;
}
export interface ProductoConPrecio {
  precio: string;
  ivaPorcentaje: string;
  precioIncluyeIva?: boolean;
}

/** Entero escalado (diezmilésimas). Texto que no es un número es un error de programación: lanza. */
export function leerDecimal(texto: string): bigint {
  const r = m().leerDecimal(texto);
  if (!r.ok) throw new Error(r.mensaje);
  return BigInt(r.valor);
}
export function escribirDecimal(escalado: bigint): string {
  return m().escribirDecimal(escalado.toString());
}
export const sumar = (a: string, b: string): string => valor(m().sumar(a, b));
export const restar = (a: string, b: string): string => valor(m().restar(a, b));
export const multiplicar = (a: string, b: string): string => valor(m().multiplicar(a, b));
export const aplicarPorcentaje = (monto: string, porcentaje: string): string =>
  valor(m().aplicarPorcentaje(monto, porcentaje));
export const comparar = (a: string, b: string): -1 | 0 | 1 => valor(m().comparar(a, b)) as -1 | 0 | 1;
export const alcanza = (a: string, b: string): boolean => comparar(a, b) >= 0;
export const sumarLista = (valores: readonly string[]): string =>
  valor(m().sumarLista(JSON.stringify(valores)));
export const redondearCentavos = (a: string): string => valor(m().redondearCentavos(a));
export const redondearPeso = (a: string): string => valor(m().redondearPeso(a));
export const formatearPesos = (a: string): string => valor(m().formatearPesos(a));
export const separarIva = (precio: string, porcentajeIva: string): BaseIva =>
  valor(m().separarIva(precio, porcentajeIva) as BaseIva | FallaNucleo);
export const precioConIva = (producto: ProductoConPrecio): string =>
  valor(m().precioConIva(JSON.stringify(producto)));
export const totalLinea = (precioUnitario: string, cantidad: number): string =>
  valor(m().totalLinea(precioUnitario, Math.trunc(cantidad)));
export const topeDescuento = (descuento: string | undefined | null, montoLinea: string): string =>
  valor(m().topeDescuento(descuento ?? null, montoLinea));
export const redondearEfectivo = (monto: string, paso: number, modo: string): string =>
  valor(m().redondearEfectivo(monto, Math.trunc(paso), modo));
export const calcularAjusteRedondeo = (total: string, config?: RedondeoEfectivo | null): string =>
  valor(m().calcularAjusteRedondeo(total, config ? JSON.stringify(config) : ""));
export const prorratear = (total: string, pesos: readonly string[]): string[] =>
  lista(m().prorratear(total, JSON.stringify(pesos)));
export const repartirEnPesos = (total: string, partes: readonly string[]): string[] =>
  lista(m().repartirEnPesos(total, JSON.stringify(partes)));
export const repartirPropina = (pagos: readonly PagoConMetodo[], propina: string): string[] =>
  lista(
    m().repartirPropina(JSON.stringify(pagos.map((p) => ({ metodo: p.metodo, valor: p.valor }))), propina),
  );
export const prorratearDescuento = (lineas: readonly string[], descuento: string): string[] =>
  lista(m().prorratearDescuento(JSON.stringify(lineas), descuento));
export const porcentajeEntero = (parte: string, todo: string): number =>
  valor(m().porcentajeEntero(parte, todo));
export const contarBloques = (monto: string, valorBloque: string): number =>
  valor(m().contarBloques(monto, valorBloque));
export const soloDigitos = (texto: string): string => m().soloDigitos(texto);

/** Lo que resulta de leer un campo escrito por una persona. */
export type NumeroEscrito =
  { ok: true; valor: string; esPorcentaje: boolean } | { ok: false; mensaje: string };
export interface OpcionesNumeroEscrito {
  /** Decimales aceptados (0 por omisión: pesos enteros o unidades). */
  decimales?: number;
  /** Si se acepta "10%" como porcentaje. */
  porcentaje?: boolean;
}
/**
 * Lee un campo de dinero o de cantidad escrito a la colombiana ("4.200,50"): el valor decimal
 * canónico, o el mensaje para mostrar bajo el campo cuando no se puede leer sin adivinar.
 */
export const leerNumeroEscrito = (texto: string, opciones: OpcionesNumeroEscrito = {}): NumeroEscrito =>
  m().leerNumeroEscrito(texto, opciones.decimales ?? 0, opciones.porcentaje ?? false);

/** Reglas de validación: el mensaje de la regla que falla, o null. */
export const reglaDecimal = (t: string): string | null => m().reglaDecimal(t);
export const reglaDecimalNoNegativo = (t: string): string | null => m().reglaDecimalNoNegativo(t);
export const reglaPorcentajeDecimal = (t: string): string | null => m().reglaPorcentajeDecimal(t);

/** Una llamada vacía de ida y vuelta, para medir el costo de cruzar la frontera. */
export const eco = (t: string): string => m().eco(t);
