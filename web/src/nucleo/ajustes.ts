// Ajustes de la empresa en el núcleo: muestras y lectura del color de la marca, textos del acceso de
// soporte, días de validez de una cotización, la resolución que se guarda y el logo para imprimir.
import { enlaces, valor, type FallaNucleo } from "./modulo";

type T = string | FallaNucleo;
interface EnlacesAjustes {
  ajustesMuestras(): T;
  ajustesHslAHex(h: number, s: number, l: number): T;
  ajustesColorExacto(texto: string): string | null;
  ajustesTiempoRestante(ms: number): T;
  ajustesDuracion(minutos: number): T;
  ajustesDiasValidez(texto: string): number | FallaNucleo;
  ajustesResolucion(json: string): T;
  logoUnBit(rgba: Uint8ClampedArray | Uint8Array): Uint8ClampedArray;
  logoTamano(ancho: number, alto: number): T;
}
const m = () => enlaces<EnlacesAjustes>();

export const MENSAJE_COLOR = "Escribe un color como #aabbcc.";

/** HSL (tono en grados, saturación y luz de 0 a 1) a "#rrggbb" en minúsculas. */
export const hslAHex = (h: number, s: number, l: number): string => valor(m().ajustesHslAHex(h, s, l));

let muestras: { sugeridos: string[]; personalizados: string[][] } | null = null;
const leerMuestras = () =>
  (muestras ??= JSON.parse(valor(m().ajustesMuestras())) as NonNullable<typeof muestras>);
/** Seis colores sugeridos (tonos 24, 150, 215, 280, 340 y 45). */
export const coloresSugeridos = (): readonly string[] => leerMuestras().sugeridos;
/** Tres filas de doce tonos (0, 30 … 330) con luz 0,4, 0,55 y 0,7. */
export const coloresPersonalizados = (): readonly (readonly string[])[] => leerMuestras().personalizados;

/** El color exacto escrito: 3 o 6 cifras hexadecimales con o sin "#" (3 se duplican); null si no lo es. */
export const leerColorExacto = (texto: string): string | null => m().ajustesColorExacto(texto);

/** "Queda menos de 1 min", "Quedan 12 min", "Quedan 1 hora y 1 min"… según los ms que faltan. */
export const tiempoRestanteSoporte = (ms: number): string => valor(m().ajustesTiempoRestante(Math.trunc(ms)));
/** "30 min", "1 hora", "2 horas". */
export const duracionSoporte = (minutos: number): string => valor(m().ajustesDuracion(minutos));

/** Días de validez escritos: solo cifras, vacío vale 1, entre 1 y 365. */
export const diasValidez = (texto: string): number => valor(m().ajustesDiasValidez(texto));

export interface ResolucionEscrita {
  numero: string;
  fecha: string;
  prefijo: string;
  desde: string;
  hasta: string;
  vigenciaHasta: string;
}
/** La resolución que se guarda: solo con número (recortado); si no, ninguna. */
export const resolucionAGuardar = (r: ResolucionEscrita): ResolucionEscrita | null =>
  JSON.parse(valor(m().ajustesResolucion(JSON.stringify(r)))) as ResolucionEscrita | null;

export const ANCHO_LOGO_IMPRESION = 384;
/** Tamaño del logo para imprimir: a lo sumo 384 px de ancho, nunca agrandado, al menos 1 px. */
export const tamanoLogoImpresion = (ancho: number, alto: number): { ancho: number; alto: number } =>
  JSON.parse(valor(m().logoTamano(Math.trunc(ancho), Math.trunc(alto)))) as { ancho: number; alto: number };
/** Píxeles RGBA a blanco y negro opacos por la regla de luminancia. */
export const logoUnBit = (rgba: Uint8ClampedArray | Uint8Array): Uint8ClampedArray => m().logoUnBit(rgba);
