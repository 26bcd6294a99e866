// Códigos de barras y de producto del núcleo.
import { enlaces } from "./modulo";

export type FormatoCodigo = "EAN-8" | "UPC-A" | "EAN-13" | "otro";
export interface AnalisisCodigo {
  codigo: string;
  formato: FormatoCodigo;
  valido: boolean;
  interno: boolean;
  mensaje?: string;
}
export interface LineaCodigo {
  texto: string;
  tono: "apagado" | "peligro" | "exito";
  etiqueta?: string;
  descripcion?: string;
  alerta: boolean;
}
interface EnlacesCodigos {
  normalizarCodigo(t: string): string;
  digitoVerificador(t: string): number;
  codigoValido(t: string): boolean;
  analizarCodigo(t: string): AnalisisCodigo;
  esCodigoInterno(t: string): boolean;
  aEan13(t: string): string;
  buscarPorCodigo(codigosJson: string, leido: string): number;
  reglaCampoCodigoBarras(t: string): string | null;
  lineaCodigo(t: string): LineaCodigo;
}
const m = () => enlaces<EnlacesCodigos>();

export const normalizarCodigo = (t: string): string => m().normalizarCodigo(t);
export const digitoVerificador = (digitos: string): number => m().digitoVerificador(digitos);
export const codigoValido = (digitos: string): boolean => m().codigoValido(digitos);
export const analizarCodigo = (t: string): AnalisisCodigo => m().analizarCodigo(t);
export const esCodigoInterno = (codigo: string): boolean => m().esCodigoInterno(codigo);
export const aEan13 = (codigo: string): string => m().aEan13(codigo);
export const reglaCampoCodigoBarras = (t: string): string | null => m().reglaCampoCodigoBarras(t);
export const lineaCodigo = (t: string): LineaCodigo => m().lineaCodigo(t);

/** El primer producto (en orden) cuyo código de barras coincide con el leído. Una sola llamada al núcleo. */
export function buscarPorCodigo<P extends { codigoBarras?: string | null }>(
  productos: readonly P[],
  leido: string,
): P | undefined {
  const i = m().buscarPorCodigo(JSON.stringify(productos.map((p) => p.codigoBarras ?? null)), leido);
  return i >= 0 ? productos[i] : undefined;
}
