// Reglas puras de la vista de venta: textos de existencias, el chequeo al sumar una unidad y los
// textos de su aviso, el filtro de la cuadrícula, los modos de venta y el faltante de una línea.
import { normalizarBusqueda } from "../nucleo/texto";
import { CATEGORIA_SERVICIOS, MODOS, type ItemCatalogo, type ModoVenta } from "./tipos";

const numero = (t: string): number => {
  const n = Number(t);
  return Number.isFinite(n) ? n : 0;
};
/** Un número para mostrar, con coma decimal y sin ceros de relleno (5 → "5", 2.5 → "2,5"). */
const mostrar = (n: number): string => String(Math.round(n * 10000) / 10000).replace(".", ",");

export function textoStock(item: Pick<ItemCatalogo, "stock" | "stockMinimo">): string {
  const n = numero(item.stock);
  if (n < 0) return `Stock negativo (${mostrar(n)})`;
  if (n === 0) return "Agotado";
  if (n < numero(item.stockMinimo)) return `Quedan ${mostrar(n)}, por agotarse`;
  return `${mostrar(n)} disponibles`;
}

export const esDeServicio = (item: Pick<ItemCatalogo, "esServicio" | "categoria">): boolean =>
  item.esServicio || item.categoria === CATEGORIA_SERVICIOS;

/** Aviso de existencias abierto al querer sumar una unidad que no hay. */
export interface AvisoExistencias {
  producto: ItemCatalogo;
  disponible: number;
  enVenta: number;
  falta: number;
  bloqueado: boolean;
  /** Las unidades que se querían sumar cuando no es una sola. */
  unidades?: number;
}

export type ResultadoSumar = { agregar: true } | { agregar: false; aviso: AvisoExistencias };

/**
 * ¿Se suma una unidad más de `item`, que ya tiene `enVenta` en el carrito? Los servicios siempre;
 * lo demás mientras alcance el stock, o sin preguntar cuando la venta lo pidió y el negocio lo permite.
 */
export function chequearSumar(
  item: ItemCatalogo,
  enVenta: number,
  noVolverAPreguntar: boolean,
  permitirVentaSinStock: boolean,
  /** Cuántas unidades se suman de una vez ("3*" en la búsqueda, una cantidad escrita). */
  cuantas = 1,
): ResultadoSumar {
  if (esDeServicio(item)) return { agregar: true };
  const d = numero(item.stock);
  const f = enVenta + cuantas - d;
  if (f <= 0) return { agregar: true };
  if (noVolverAPreguntar && permitirVentaSinStock) return { agregar: true };
  return {
    agregar: false,
    aviso: {
      producto: item,
      disponible: d,
      enVenta,
      falta: f,
      bloqueado: !permitirVentaSinStock,
      ...(cuantas !== 1 ? { unidades: cuantas } : {}),
    },
  };
}

/** "1 unidad", "{n} unidades"; las cuentas negativas se muestran como 0. */
export const unidades = (n: number): string => {
  const v = Math.max(0, n);
  return v === 1 ? "1 unidad" : `${mostrar(v)} unidades`;
};

export interface TextosAviso {
  titulo: string;
  cuerpo: string;
  cifras: { etiqueta: string; valor: string }[];
}

export function textosAviso(a: AvisoExistencias): TextosAviso {
  const { disponible: d, enVenta: q, falta: f, bloqueado } = a;
  const nombre = a.producto.nombre;
  const titulo =
    d <= 0
      ? `No hay existencias de ${nombre}`
      : bloqueado && q >= d
        ? `Ya no hay más ${nombre}`
        : `Solo quedan ${unidades(d)} de ${nombre}`;
  const prefijo = q > 0 ? `Ya tienes ${unidades(q)} en esta venta. ` : "";
  const resto = bloqueado
    ? "Tu negocio no deja vender sin existencias, así que no se puede sumar otra. Puedes cambiarlo en Ajustes, Cómo vendes."
    : `Si vendes igual, el inventario quedará en ${mostrar(d - q - (a.unidades ?? 1))} y lo verás marcado como stock negativo hasta que registres una compra o un ajuste. Faltan ${unidades(f)}.`;
  return {
    titulo,
    cuerpo: prefijo + resto,
    cifras: [
      { etiqueta: "En inventario", valor: mostrar(Math.max(0, d)) },
      { etiqueta: "En la venta", valor: mostrar(bloqueado ? q : q + (a.unidades ?? 1)) },
      { etiqueta: "Faltan", valor: mostrar(f) },
    ],
  };
}

/** "{n} sin existencias" cuando las unidades pasan de max(0, stock); nunca para servicios. */
export function textoFaltante(item: ItemCatalogo, cantidad: number): string | null {
  if (esDeServicio(item)) return null;
  const n = cantidad - Math.max(0, numero(item.stock));
  return n > 0 ? `${mostrar(n)} sin existencias` : null;
}

/** Forma de comparar nombres: la del núcleo para toda búsqueda (sin tildes, minúsculas, recortado). */
export const normalizar = (t: string): string => normalizarBusqueda(t);

export const TODAS = "Todos";

/** Categorías de los productos vendibles (sin servicios), en orden de primera aparición. */
export function categorias(catalogo: readonly ItemCatalogo[]): string[] {
  const vistas = new Set<string>();
  for (const p of catalogo) if (p.categoria !== CATEGORIA_SERVICIOS && !p.libre) vistas.add(p.categoria);
  return [TODAS, ...vistas];
}

/** Un producto del catálogo con su nombre ya normalizado, para filtrar sin normalizar en cada tecla. */
export interface EntradaFiltro {
  item: ItemCatalogo;
  nombreNormal: string;
}

function filtrar(
  catalogo: readonly EntradaFiltro[],
  categoria: string,
  buscado: string,
  salida: EntradaFiltro[],
): void {
  for (const e of catalogo) {
    const { item } = e;
    if (item.categoria === CATEGORIA_SERVICIOS || item.libre) continue;
    if (categoria !== TODAS && item.categoria !== categoria) continue;
    if (buscado && !e.nombreNormal.includes(buscado)) continue;
    salida.push(e);
  }
}

/** Productos de la cuadrícula: fuera los servicios; por categoría y por nombre. Nunca busca códigos. */
export function visibles(
  catalogo: readonly EntradaFiltro[],
  categoria: string,
  texto: string,
): ItemCatalogo[] {
  const r: EntradaFiltro[] = [];
  filtrar(catalogo, categoria, normalizar(texto), r);
  return r.map((e) => e.item);
}

/**
 * `visibles` con memoria de su última respuesta, para el filtro que sigue al teclado: cuando el
 * catálogo y la categoría son los mismos y el texto normalizado contiene al anterior (se siguió
 * escribiendo), todo lo que pasa el filtro nuevo ya pasó el anterior, así que basta recorrer el
 * resultado anterior, que ya está en el orden del catálogo.
 */
export function crearFiltroVisibles(): (
  catalogo: readonly EntradaFiltro[],
  categoria: string,
  texto: string,
) => readonly ItemCatalogo[] {
  let ultimo: {
    catalogo: readonly EntradaFiltro[];
    categoria: string;
    buscado: string;
    entradas: EntradaFiltro[];
  } | null = null;
  return (catalogo, categoria, texto) => {
    const buscado = normalizar(texto);
    const previo = ultimo;
    const entradas: EntradaFiltro[] = [];
    const base =
      previo &&
      previo.catalogo === catalogo &&
      previo.categoria === categoria &&
      buscado.includes(previo.buscado)
        ? previo.entradas
        : catalogo;
    filtrar(base, categoria, buscado, entradas);
    ultimo = { catalogo, categoria, buscado, entradas };
    return entradas.map((e) => e.item);
  };
}

/** Más unidades de una vez, escritas antes del texto: "3*" o "3×" (de 1 a 9999). */
export interface Multiplicado {
  cuantas: number;
  texto: string;
}
export function separarCantidad(escrito: string): Multiplicado {
  const m = /^\s*(\d{1,4})\s*[*×]\s*(.*)$/s.exec(escrito);
  const n = m ? Number(m[1]) : 0;
  return m && n >= 1 ? { cuantas: n, texto: m[2]! } : { cuantas: 1, texto: escrito };
}

/** Enter en la búsqueda busca un código cuando el texto recortado tiene seis o más dígitos. */
export const pareceCodigo = (texto: string): boolean => /^\d{6,}$/.test(texto.trim());

export const esModo = (v: unknown): v is ModoVenta => MODOS.includes(v as ModoVenta);

/** Modos habilitados de la empresa; sin ninguno válido, solo mostrador. */
export function modosHabilitados(modosVenta: readonly unknown[] | undefined | null): ModoVenta[] {
  const r = MODOS.filter((m) => modosVenta?.includes(m));
  return r.length > 0 ? r : ["mostrador"];
}

export function modoPorOmision(habilitados: readonly ModoVenta[]): ModoVenta {
  if (habilitados.includes("restaurante")) return "restaurante";
  if (habilitados.includes("taller")) return "taller";
  return "mostrador";
}

/**
 * El modo tras un cambio de los habilitados o del modo: uno no habilitado pasa al de omisión; uno
 * habilitado que el usuario nunca eligió también, si difiere del de omisión.
 */
export function resolverModo(
  modo: ModoVenta,
  elegido: boolean,
  habilitados: readonly ModoVenta[],
): ModoVenta {
  const omision = modoPorOmision(habilitados);
  if (!habilitados.includes(modo)) return omision;
  if (!elegido && modo !== omision) return omision;
  return modo;
}

export const CLAVE_MODO = "tolvena.vender.modo";

/** El modo guardado en el dispositivo, o null cuando falta o no se entiende. */
export function leerModoGuardado(kv: Pick<Storage, "getItem"> | null): ModoVenta | null {
  try {
    const crudo = kv?.getItem(CLAVE_MODO);
    if (crudo == null) return null;
    const v: unknown = JSON.parse(crudo);
    return esModo(v) ? v : null;
  } catch {
    return null;
  }
}

export function guardarModo(kv: Pick<Storage, "setItem"> | null, modo: ModoVenta): void {
  try {
    kv?.setItem(CLAVE_MODO, JSON.stringify(modo));
  } catch {
    // sin almacenamiento la elección dura lo que la aplicación abierta
  }
}
