// Búsqueda, filtros y orden de la lista de productos. El índice se arma una vez por lista (texto
// normalizado, estado de existencias y llaves de orden) para que cada tecla solo recorra y compare.
import { leerDecimal } from "../nucleo/dinero";
import { estadoExistencias, type EstadoExistencias } from "../nucleo/inventario";
import type { Producto } from "../nucleo/registros.tipos";
import { normalizarBusqueda } from "../sync/almacen";

/** Un producto de la administración con su existencia total (suma de todas las bodegas). */
export type ProductoGestion = Producto & { stock: string };

export type ClaveOrden = "nombre" | "categoria" | "precio" | "stock";
export interface Orden {
  clave: ClaveOrden;
  ascendente: boolean;
}
export const ORDEN_INICIAL: Orden = { clave: "nombre", ascendente: true };

export interface Filtros {
  texto: string;
  /** "" para todas las categorías. */
  categoria: string;
  stockBajo: boolean;
  soloActivos: boolean;
}
export const FILTROS_VACIOS: Filtros = { texto: "", categoria: "", stockBajo: false, soloActivos: false };
export const hayFiltros = (f: Filtros): boolean =>
  f.texto.trim() !== "" || f.categoria !== "" || f.stockBajo || f.soloActivos;

export interface EntradaLista {
  producto: ProductoGestion;
  texto: string;
  estado: EstadoExistencias;
  etiquetaEstado: string;
  precio: bigint;
  stock: bigint;
}

const intercalador = new Intl.Collator("es", { sensitivity: "base", numeric: true });
export const compararEspanol = (a: string, b: string): number => intercalador.compare(a, b);

function decimal(t: string): bigint {
  try {
    return leerDecimal(t);
  } catch {
    return 0n;
  }
}

export function indexar(productos: readonly ProductoGestion[]): EntradaLista[] {
  return productos.map((p) => {
    const e = estadoExistencias(p.stock, p.stockMinimo || "0");
    return {
      producto: p,
      texto: normalizarBusqueda([p.nombre, p.sku, p.categoria, p.codigoBarras ?? ""].join(" ")),
      estado: e.estado,
      etiquetaEstado: e.etiqueta,
      precio: decimal(p.precio),
      stock: decimal(p.stock),
    };
  });
}

/** Las categorías distintas en intercalación española. */
export function categoriasDe(productos: readonly ProductoGestion[]): string[] {
  return [...new Set(productos.map((p) => p.categoria))].sort(compararEspanol);
}

const porBigint = (a: bigint, b: bigint) => (a < b ? -1 : a > b ? 1 : 0);
const comparadores: Record<ClaveOrden, (a: EntradaLista, b: EntradaLista) => number> = {
  nombre: (a, b) => compararEspanol(a.producto.nombre, b.producto.nombre),
  categoria: (a, b) => compararEspanol(a.producto.categoria, b.producto.categoria),
  precio: (a, b) => porBigint(a.precio, b.precio),
  stock: (a, b) => porBigint(a.stock, b.stock),
};

/** Orden estable por la clave; al empatar, por nombre. */
export function ordenar(entradas: readonly EntradaLista[], orden: Orden): EntradaLista[] {
  const c = comparadores[orden.clave];
  const signo = orden.ascendente ? 1 : -1;
  return [...entradas].sort(
    (a, b) => signo * (c(a, b) || (orden.clave === "nombre" ? 0 : comparadores.nombre(a, b))),
  );
}

/** Elegir la clave en uso invierte el sentido; otra clave ordena ascendente. */
export const siguienteOrden = (actual: Orden, clave: ClaveOrden): Orden =>
  actual.clave === clave ? { clave, ascendente: !actual.ascendente } : { clave, ascendente: true };

/** Filtra conservando el orden de entrada. */
export function filtrar(entradas: readonly EntradaLista[], f: Filtros): EntradaLista[] {
  const buscado = normalizarBusqueda(f.texto);
  const r: EntradaLista[] = [];
  for (const e of entradas) {
    if (f.categoria && e.producto.categoria !== f.categoria) continue;
    if (f.stockBajo && e.estado === "ok") continue;
    if (f.soloActivos && !e.producto.activo) continue;
    if (buscado && !e.texto.includes(buscado)) continue;
    r.push(e);
  }
  return r;
}
