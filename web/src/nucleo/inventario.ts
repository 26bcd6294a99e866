// Reglas de productos del núcleo: tono de ficha, estado de existencias, vista previa del precio y
// el catálogo de íconos con su búsqueda y sugerencia.
import { enlaces, valor, type FallaNucleo } from "./modulo";

export type EstadoExistencias = "ok" | "bajo" | "agotado" | "negativo";
export interface CategoriaIconos {
  clave: string;
  etiqueta: string;
}
export interface Icono {
  id: string;
  nombre: string;
  categoria: string;
  claves: string;
  /** Trazado SVG de contorno sobre 24 × 24, para dibujar con línea y sin relleno. */
  trazo: string;
}
export interface CatalogoIconos {
  categorias: CategoriaIconos[];
  iconos: Icono[];
  porId: ReadonlyMap<string, Icono>;
}

interface EnlacesInventario {
  tonoDeTexto(t: string): number;
  estadoExistencias(
    stock: string,
    minimo: string,
  ): { estado: EstadoExistencias; etiqueta: string } | FallaNucleo;
  vistaPreviaPrecio(precio: string, iva: string, incluye: boolean): string | null;
  catalogoIconos(): string | FallaNucleo;
  buscarIconos(consulta: string, categoria: string): string | FallaNucleo;
  sugerirIcono(nombre: string): { id: string; puntos: number } | null;
}
const m = () => enlaces<EnlacesInventario>();

/** Tono de ficha (1–6) de un texto: la suma de sus unidades UTF-16 módulo 6, más 1. */
export const tonoDeTexto = (t: string): number => m().tonoDeTexto(t);

/** Estado de existencias y su insignia ("" para ok). REQUIERE: decimales válidos. */
export const estadoExistencias = (
  stock: string,
  minimo: string,
): { estado: EstadoExistencias; etiqueta: string } => valor(m().estadoExistencias(stock, minimo));

/** "El cliente paga …" o "Base sin IVA … más IVA …"; null mientras el precio o el IVA no se leen. */
export const vistaPreviaPrecio = (
  precio: string,
  ivaPorcentaje: string,
  incluyeIva: boolean,
): string | null => m().vistaPreviaPrecio(precio, ivaPorcentaje, incluyeIva);

let catalogo: Promise<CatalogoIconos> | null = null;
/** El catálogo se arma la primera vez que hace falta (al dibujar una ficha o abrir el selector). */
export function cargarCatalogoIconos(): Promise<CatalogoIconos> {
  catalogo ??= Promise.resolve().then(() => {
    const c = JSON.parse(valor(m().catalogoIconos())) as Omit<CatalogoIconos, "porId">;
    return { ...c, porId: new Map(c.iconos.map((i) => [i.id, i])) };
  });
  return catalogo;
}

/** Ids de los íconos de la categoría ("todas" para todas) con puntos, de más a menos. */
export function buscarIconos(consulta: string, categoria = "todas"): { id: string; puntos: number }[] {
  const r = JSON.parse(valor(m().buscarIconos(consulta, categoria))) as [string, number][];
  return r.map(([id, puntos]) => ({ id, puntos }));
}

/** El ícono que sugiere el nombre de un producto, o null. */
export const sugerirIcono = (nombre: string): { id: string; puntos: number } | null =>
  m().sugerirIcono(nombre);
