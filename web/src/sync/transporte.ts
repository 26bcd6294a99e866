// Transporte liviano del motor de sincronización (comandos y páginas del catálogo): sin
// reintentos ni renovación ante 401; el enviador y la descarga tienen su propio calendario.
import { construirConsulta, estadoPasajero, quitarBarraFinal } from "./api";
import { validarLista } from "../nucleo/registros";
import type { Command, PaginaCatalogo, RegistroCatalogo, ResultadoComando } from "./tipos";

export class ErrorTransporte extends Error {
  readonly recuperable: boolean;
  readonly estado?: number;
  constructor(mensaje: string, recuperable: boolean, estado?: number) {
    super(mensaje);
    this.name = "ErrorTransporte";
    this.recuperable = recuperable;
    if (estado !== undefined) this.estado = estado;
  }
}

/**
 * El servicio no atiende el lote por su tamaño (413). `maximoComandos` dice cuántos de los primeros
 * comandos sí caben, cuando el servicio lo sabe; el enviador parte el lote y sigue.
 */
export class ErrorLoteGrande extends ErrorTransporte {
  readonly maximoComandos?: number;
  constructor(mensaje: string, maximoComandos?: number) {
    super(mensaje, false, 413);
    this.name = "ErrorLoteGrande";
    if (maximoComandos !== undefined) this.maximoComandos = maximoComandos;
  }
}

export const MENSAJE_LOTE_GRANDE = "Este comando es demasiado grande para enviarlo al servidor.";

/** Lee el sobre de un 413: su mensaje y `detalles.maximoComandos` (entero positivo) si vienen. */
async function errorLoteGrande(r: Response): Promise<ErrorLoteGrande> {
  let sobre: unknown = null;
  try {
    sobre = (await r.json()) as unknown;
  } catch {
    // sin sobre: se parte a la mitad
  }
  const o = typeof sobre === "object" && sobre !== null ? (sobre as Record<string, unknown>) : {};
  const detalles =
    typeof o.detalles === "object" && o.detalles !== null ? (o.detalles as Record<string, unknown>) : {};
  const maximo = detalles.maximoComandos;
  const mensaje = typeof o.mensaje === "string" && o.mensaje ? o.mensaje : MENSAJE_LOTE_GRANDE;
  return new ErrorLoteGrande(
    mensaje,
    typeof maximo === "number" && Number.isInteger(maximo) && maximo > 0 ? maximo : undefined,
  );
}

export interface TransporteSync {
  enviarComandos(comandos: readonly Command[]): Promise<ResultadoComando[]>;
  descargarCatalogo(cursor: string | null, cursorId: string | null): Promise<PaginaCatalogo>;
}

/** Valida una lista entera del catálogo (productos o terceros en su variante de descarga). */
export type ValidadorLista = (lista: readonly unknown[]) => RegistroCatalogo[] | null;

/** Las validaciones del núcleo: una llamada por lista; un registro que no encaja rechaza la lista. */
export const productosDelCatalogo: ValidadorLista = (l) => {
  const r = validarLista("ProductoCatalogo", l);
  return r.ok ? (r.valor as unknown as RegistroCatalogo[]) : null;
};
export const tercerosDelCatalogo: ValidadorLista = (l) => {
  const r = validarLista("TerceroCatalogo", l);
  return r.ok ? (r.valor as unknown as RegistroCatalogo[]) : null;
};

export interface OpcionesTransporte {
  urlBase: string;
  dispositivoId?: string;
  /** El token vigente de la sesión (renovado antes si vence en menos de 60 s). */
  tokenVigente?: () => Promise<string | null | undefined>;
  fetch?: typeof fetch;
  validarProductos?: ValidadorLista;
  validarTerceros?: ValidadorLista;
}

const ESTADOS_RESULTADO = new Set(["aplicado", "duplicado", "rechazado", "reintentar"]);

function leerResultados(v: unknown): ResultadoComando[] | null {
  if (typeof v !== "object" || v === null) return null;
  const lista = (v as { resultados?: unknown }).resultados;
  if (!Array.isArray(lista)) return null;
  const r: ResultadoComando[] = [];
  for (const x of lista) {
    if (typeof x !== "object" || x === null) return null;
    const o = x as Record<string, unknown>;
    if (typeof o.id !== "string" || typeof o.estado !== "string" || !ESTADOS_RESULTADO.has(o.estado))
      return null;
    if (o.error !== undefined && o.error !== null && typeof o.error !== "string") return null;
    const res: ResultadoComando = { id: o.id, estado: o.estado as ResultadoComando["estado"] };
    if (typeof o.error === "string") res.error = o.error;
    if (typeof o.aviso === "string" && o.aviso) res.aviso = o.aviso;
    r.push(res);
  }
  return r;
}

function leerPagina(
  v: unknown,
  validarProductos: ValidadorLista,
  validarTerceros: ValidadorLista,
): PaginaCatalogo | null {
  if (typeof v !== "object" || v === null) return null;
  const o = v as Record<string, unknown>;
  if (!Array.isArray(o.productos) || !Array.isArray(o.terceros) || typeof o.hayMas !== "boolean") return null;
  if (o.cursor !== null && typeof o.cursor !== "string") return null;
  if (o.cursorId !== undefined && o.cursorId !== null && typeof o.cursorId !== "string") return null;
  const productos = validarProductos(o.productos);
  const terceros = validarTerceros(o.terceros);
  if (!productos || !terceros) return null;
  const pagina: PaginaCatalogo = { productos, terceros, cursor: o.cursor, hayMas: o.hayMas };
  if (o.cursorId !== undefined) pagina.cursorId = o.cursorId as string | null;
  return pagina;
}

export function crearTransporteSync(opciones: OpcionesTransporte): TransporteSync {
  const base = quitarBarraFinal(opciones.urlBase);
  const hacerFetch = opciones.fetch ?? ((u, i) => globalThis.fetch(u, i));
  const validarProductos = opciones.validarProductos ?? productosDelCatalogo;
  const validarTerceros = opciones.validarTerceros ?? tercerosDelCatalogo;

  async function pedir(ruta: string, init: RequestInit): Promise<unknown> {
    const h: Record<string, string> = { "content-type": "application/json" };
    if (opciones.dispositivoId) h["x-dispositivo-id"] = opciones.dispositivoId;
    let r: Response;
    try {
      const token = await opciones.tokenVigente?.();
      if (token) h.authorization = `Bearer ${token}`;
      r = await hacerFetch(base + ruta, { ...init, headers: h, credentials: "include" });
    } catch {
      throw new ErrorTransporte("No hay conexión con el servidor.", true);
    }
    if (r.status === 413) throw await errorLoteGrande(r);
    if (r.status < 200 || r.status > 299)
      throw new ErrorTransporte(`El servidor respondió ${r.status}.`, estadoPasajero(r.status), r.status);
    try {
      return (await r.json()) as unknown;
    } catch {
      return null;
    }
  }

  return {
    async enviarComandos(comandos) {
      const v = await pedir("/sync/comandos", { method: "POST", body: JSON.stringify({ comandos }) });
      const r = leerResultados(v);
      if (!r) throw new ErrorTransporte("La respuesta del servidor no es válida.", true);
      return r;
    },
    async descargarCatalogo(cursor, cursorId) {
      const consulta: Record<string, unknown> = {};
      if (cursor) {
        consulta.desde = cursor;
        if (cursorId) consulta.desdeId = cursorId;
      }
      const v = await pedir("/sync/catalogo" + construirConsulta(consulta), { method: "GET" });
      const p = leerPagina(v, validarProductos, validarTerceros);
      if (!p) throw new ErrorTransporte("El catálogo recibido no es válido.", true);
      return p;
    },
  };
}
