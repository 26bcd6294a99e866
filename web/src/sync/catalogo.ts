// Descarga incremental del catálogo (productos y terceros) por cursor de tiempo con desempate por
// id, y lecturas directas de la copia local.
import { reglaDecimal } from "../nucleo/dinero";
import type { AlmacenLocal } from "./almacen";
import type { TransporteSync } from "./transporte";
import type { PaginaCatalogo, RegistroCatalogo } from "./tipos";

export const MENSAJE_CURSOR_REPETIDO = "La descarga del catálogo no avanza: el cursor se repite.";
export const MAXIMO_PAGINAS_CATALOGO = 1000;

/** Un producto para la pantalla de venta con su stock (texto decimal). */
export interface ProductoParaVender {
  producto: RegistroCatalogo;
  stock: string;
}

export const MAXIMO_PARA_VENDER = 5000;

/** El stock de la descarga: su existencias cuando es un decimal válido, si no "0". */
export function stockDeCatalogo(producto: RegistroCatalogo): string {
  const e = producto.existencias;
  return typeof e === "string" && reglaDecimal(e) === null ? e : "0";
}

const ahora = () => (typeof performance !== "undefined" ? performance.now() : 0);
function medir(nombre: string, inicio: number) {
  if (typeof performance !== "undefined" && typeof performance.measure === "function")
    performance.measure(nombre, { start: inicio });
}

export interface ResultadoDescarga {
  productos: number;
  terceros: number;
  cursor: string | null;
}

export class Catalogo {
  constructor(
    private readonly almacen: AlmacenLocal,
    private readonly transporte: TransporteSync,
    /** Lectura directa del servicio para cuando la copia local está vacía. */
    private readonly leerDelServicio?: () => Promise<ProductoParaVender[]>,
  ) {}

  /**
   * La lista de la pantalla de venta: primero una descarga (su falla se ignora), luego hasta 5 000
   * productos activos de la copia local; sin ninguno, la lista se lee del servicio.
   */
  async productosParaVender(
    o: {
      /**
       * Con la copia local todavía vacía (el primer ingreso) no se espera la descarga entera: basta la
       * primera página guardada, y `alCompletar` avisa cuando termina de llegar el resto.
       */
      alCompletar?: () => void;
    } = {},
  ): Promise<ProductoParaVender[]> {
    let terminada = false;
    const descarga = this.descargar()
      .catch(() => undefined)
      .finally(() => {
        terminada = true;
      });
    if (o.alCompletar && (await this.almacen.buscarProductos("", 1)).length === 0) {
      await Promise.race([descarga, this.paginaGuardada()]);
      if (!terminada) void descarga.then(o.alCompletar);
    } else await descarga;
    const locales = await this.almacen.buscarProductos("", MAXIMO_PARA_VENDER);
    if (locales.length > 0 || !this.leerDelServicio)
      return locales.map((p) => ({ producto: p, stock: stockDeCatalogo(p) }));
    return this.leerDelServicio();
  }

  /** La descarga en curso: quien pide otra mientras tanto espera esa misma (una sola a la vez). */
  private enCurso: Promise<ResultadoDescarga> | null = null;
  private readonly alGuardarPagina = new Set<() => void>();

  /** Se cumple cuando la descarga en curso guarda su próxima página con productos. */
  private paginaGuardada(): Promise<void> {
    return new Promise((listo) => {
      const o = () => {
        this.alGuardarPagina.delete(o);
        listo();
      };
      this.alGuardarPagina.add(o);
    });
  }

  descargar(): Promise<ResultadoDescarga> {
    this.enCurso ??= this.descargarPaginas().finally(() => {
      this.enCurso = null;
    });
    return this.enCurso;
  }

  // La descarga y cada página guardada quedan en la línea de tiempo del navegador
  // (performance.measure) para medirlas.
  private async descargarPaginas(): Promise<ResultadoDescarga> {
    const inicio = ahora();
    try {
      return await this.descargarDesdeCursor();
    } finally {
      medir("catálogo: descarga", inicio);
    }
  }

  private async descargarDesdeCursor(): Promise<ResultadoDescarga> {
    let cursor = await this.almacen.leerMeta("catalogo.cursor");
    let cursorId = (await this.almacen.leerMeta("catalogo.cursorId")) || null;
    const r: ResultadoDescarga = { productos: 0, terceros: 0, cursor };
    for (let i = 0; i < MAXIMO_PAGINAS_CATALOGO; i++) {
      const pedidoCursor = cursor;
      const pedidoId = cursorId;
      const pagina = await this.transporte.descargarCatalogo(pedidoCursor, pedidoId);
      const guardado = ahora();
      await this.aplicar(pagina);
      medir("catálogo: guardar página", guardado);
      if (pagina.productos.length > 0) for (const o of [...this.alGuardarPagina]) o();
      r.productos += pagina.productos.length;
      r.terceros += pagina.terceros.length;
      [cursor, cursorId] = await this.avanzar(pagina, pedidoCursor, pedidoId);
      r.cursor = cursor;
      if (!pagina.hayMas) break;
      if (cursor === pedidoCursor && cursorId === pedidoId) throw new Error(MENSAJE_CURSOR_REPETIDO);
    }
    return r;
  }

  private async aplicar(p: PaginaCatalogo): Promise<void> {
    const vivos = (l: RegistroCatalogo[]) => l.filter((x) => !x.eliminadoEn);
    const borrados = (l: RegistroCatalogo[]) => l.filter((x) => !!x.eliminadoEn).map((x) => x.id);
    await this.almacen.guardarProductos(vivos(p.productos));
    await this.almacen.guardarTerceros(vivos(p.terceros));
    await this.almacen.eliminarProductos(borrados(p.productos));
    await this.almacen.eliminarTerceros(borrados(p.terceros));
  }

  private async avanzar(
    p: PaginaCatalogo,
    anterior: string | null,
    anteriorId: string | null,
  ): Promise<[string | null, string | null]> {
    let cursor = anterior;
    let cursorId = anteriorId;
    if (p.cursor) {
      cursor = p.cursor;
      cursorId = p.cursorId ?? null;
    } else {
      let mayor: string | null = null;
      for (const x of [...p.productos, ...p.terceros])
        if (typeof x.actualizadoEn === "string" && (mayor === null || x.actualizadoEn > mayor))
          mayor = x.actualizadoEn;
      if (mayor !== null) cursor = mayor;
    }
    if (cursor !== null && (cursor !== anterior || cursorId !== anteriorId)) {
      await this.almacen.escribirMeta("catalogo.cursor", cursor);
      await this.almacen.escribirMeta("catalogo.cursorId", cursorId ?? "");
    }
    return [cursor, cursorId];
  }

  buscarProductos(texto: string, limite = 30) {
    return this.almacen.buscarProductos(texto, limite);
  }
  porCodigoBarras(codigo: string) {
    return this.almacen.productoPorCodigoBarras(codigo);
  }
  porSku(sku: string) {
    return this.almacen.productoPorSku(sku);
  }
  producto(id: string) {
    return this.almacen.obtenerProducto(id);
  }
  buscarTerceros(texto: string, limite = 30) {
    return this.almacen.buscarTerceros(texto, limite);
  }
  tercero(id: string) {
    return this.almacen.obtenerTercero(id);
  }
}
