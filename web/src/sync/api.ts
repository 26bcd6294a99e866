// Cliente HTTP JSON del servicio de negocio: encabezados, reintentos de lectura, una renovación de
// sesión ante 401, sobre de error, mensajes por estado y validación de cada respuesta.

/** Una regla fallida de la validación de un registro. */
export interface FallaRegla {
  campo: string;
  mensaje: string;
}
/** Valida y completa con sus valores por omisión un registro recibido. */
/** La misma forma que dan las validaciones de registros del núcleo (validarProducto…). */
export type Esquema<T> = (datos: unknown) => { ok: true; valor: T } | { ok: false; fallas: FallaRegla[] };

/** Acepta cualquier respuesta tal cual (operaciones cuya respuesta es "cualquiera"). */
export const cualquiera: Esquema<unknown> = (datos) => ({ ok: true, valor: datos });

export const MENSAJE_RESPUESTA_INVALIDA =
  "El servidor respondió algo que no entendemos. Inténtalo en un momento.";
export const MENSAJE_GENERICO = "Algo salió mal. Inténtalo de nuevo.";

export class ErrorApi extends Error {
  readonly estado: number;
  readonly codigo: string;
  readonly detalles?: unknown;
  constructor(mensaje: string, estado: number, codigo: string, detalles?: unknown) {
    super(mensaje);
    this.name = "ErrorApi";
    this.estado = estado;
    this.codigo = codigo;
    if (detalles !== undefined) this.detalles = detalles;
  }
  get sinRed(): boolean {
    return this.estado === 0;
  }
}

const MENSAJES: Record<number, string> = {
  0: "No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo.",
  400: "Los datos enviados no son válidos. Revísalos e inténtalo de nuevo.",
  401: "Tu sesión venció. Ingresa de nuevo.",
  403: "No tienes permiso para hacer esto.",
  404: "No encontramos lo que buscas.",
  409: "Esa información ya existe o cambió. Actualiza e inténtalo de nuevo.",
  429: "Demasiados intentos. Espera un momento e inténtalo de nuevo.",
};

export function mensajePorEstado(estado: number): string {
  if (estado in MENSAJES) return MENSAJES[estado]!;
  if (estado >= 500) return "El servidor no está disponible ahora. Inténtalo en un momento.";
  return `No pudimos completar la acción (código ${estado}).`;
}

/** El texto para el usuario de cualquier falla. */
export function mensajeDeError(falla: unknown): string {
  return falla instanceof ErrorApi ? falla.message : MENSAJE_GENERICO;
}

/** Estados pasajeros: vale la pena repetir (sin red, 408, 425, 429, 5xx). */
export const estadoPasajero = (estado: number): boolean =>
  estado === 408 || estado === 425 || estado === 429 || estado >= 500;

export function esReintentable(falla: unknown): boolean {
  return (
    falla instanceof ErrorApi &&
    falla.codigo !== "respuesta_invalida" &&
    (falla.estado === 0 || estadoPasajero(falla.estado))
  );
}

export interface OpcionesPedido<T> {
  metodo?: string;
  consulta?: Record<string, unknown>;
  cuerpo?: unknown;
  /** El cuerpo ya escrito como texto JSON (bytes UTF-8), en lugar de `cuerpo`. */
  cuerpoJson?: Uint8Array<ArrayBuffer>;
  cabeceras?: Record<string, string>;
  esquema?: Esquema<T>;
}

export interface OpcionesCliente {
  urlBase: string;
  obtenerToken?: () => string | null | undefined;
  renovarSesion?: () => Promise<boolean>;
  dispositivoId?: string;
  cabeceras?: Record<string, string>;
  reintentos?: number;
  esperaMs?: number;
  /** Inyectables: la función fetch y la espera entre reintentos. */
  fetch?: typeof fetch;
  esperar?: (ms: number) => Promise<void>;
}

export interface ClienteApi {
  pedir<T = unknown>(ruta: string, opciones?: OpcionesPedido<T>): Promise<T>;
}

/** Consulta en el orden de inserción; undefined se omite, null viaja como el texto null. */
export function construirConsulta(consulta: Record<string, unknown> | undefined): string {
  if (!consulta) return "";
  const p = new URLSearchParams();
  for (const [k, v] of Object.entries(consulta)) if (v !== undefined) p.append(k, String(v));
  const t = p.toString();
  return t === "" ? "" : `?${t}`;
}

export const quitarBarraFinal = (url: string): string => url.replace(/\/+$/, "");

async function leerCuerpoJson(r: Response): Promise<unknown> {
  try {
    return (await r.json()) as unknown;
  } catch {
    return null;
  }
}

function esSobreError(v: unknown): v is { codigo: string; mensaje: string; detalles?: unknown } {
  if (typeof v !== "object" || v === null) return false;
  const o = v as Record<string, unknown>;
  return typeof o.codigo === "string" && typeof o.mensaje === "string";
}

async function errorDeRespuesta(r: Response): Promise<ErrorApi> {
  const cuerpo = await leerCuerpoJson(r);
  if (esSobreError(cuerpo)) return new ErrorApi(cuerpo.mensaje, r.status, cuerpo.codigo, cuerpo.detalles);
  return new ErrorApi(mensajePorEstado(r.status), r.status, "error_http");
}

export function crearClienteApi(opciones: OpcionesCliente): ClienteApi {
  const base = quitarBarraFinal(opciones.urlBase);
  const reintentos = opciones.reintentos ?? 2;
  const esperaMs = opciones.esperaMs ?? 400;
  const hacerFetch = opciones.fetch ?? ((u, i) => globalThis.fetch(u, i));
  const esperar = opciones.esperar ?? ((ms: number) => new Promise<void>((r) => setTimeout(r, ms)));

  async function enviar(ruta: string, o: OpcionesPedido<unknown>): Promise<Response> {
    const h: Record<string, string> = { Accept: "application/json" };
    const poner = (nuevas: Record<string, string> | undefined) => {
      for (const [k, v] of Object.entries(nuevas ?? {})) {
        for (const previa of Object.keys(h)) if (previa.toLowerCase() === k.toLowerCase()) delete h[previa];
        h[k] = v;
      }
    };
    poner(opciones.cabeceras);
    poner(o.cabeceras);
    const conCuerpo = o.cuerpo !== undefined || o.cuerpoJson !== undefined;
    if (conCuerpo) poner({ "Content-Type": "application/json" });
    if (opciones.dispositivoId) poner({ "x-dispositivo-id": opciones.dispositivoId });
    const token = opciones.obtenerToken?.();
    if (token) poner({ Authorization: `Bearer ${token}` });
    try {
      return await hacerFetch(base + ruta + construirConsulta(o.consulta), {
        method: o.metodo ?? "GET",
        headers: h,
        body: o.cuerpoJson ?? (conCuerpo ? JSON.stringify(o.cuerpo) : undefined),
        credentials: "include",
      });
    } catch {
      throw new ErrorApi(mensajePorEstado(0), 0, "sin_red");
    }
  }

  async function intentar<T>(ruta: string, o: OpcionesPedido<T>, yaRenovo: boolean): Promise<T> {
    const r = await enviar(ruta, o as OpcionesPedido<unknown>);
    if (r.status === 401 && !yaRenovo && opciones.renovarSesion) {
      if (await opciones.renovarSesion()) return intentar(ruta, o, true);
    }
    if (r.status < 200 || r.status > 299) throw await errorDeRespuesta(r);
    const datos = await leerCuerpoJson(r);
    const esquema = (o.esquema ?? cualquiera) as Esquema<T>;
    const v = esquema(datos);
    if (!v.ok) throw new ErrorApi(MENSAJE_RESPUESTA_INVALIDA, 502, "respuesta_invalida", v.fallas);
    return v.valor;
  }

  return {
    async pedir<T>(ruta: string, o: OpcionesPedido<T> = {}): Promise<T> {
      const metodo = (o.metodo ?? "GET").toUpperCase();
      const intentos = metodo === "GET" ? 1 + reintentos : 1;
      for (let i = 0; ; i++) {
        try {
          return await intentar(ruta, o, false);
        } catch (falla) {
          if (i === intentos - 1 || !esReintentable(falla)) throw falla;
          await esperar(esperaMs * 2 ** i);
        }
      }
    },
  };
}

/** Sobre de página de las listas. */
export interface Pagina<T> {
  datos: T[];
  limite: number;
  pagina: number;
  hayMas: boolean;
}

/** Esquema de una página cuyos datos cumplen todos el esquema del registro. */
export function esquemaPagina<T>(registro: Esquema<T>): Esquema<Pagina<T>> {
  return (v) => {
    const fallas: FallaRegla[] = [];
    const o = (typeof v === "object" && v !== null ? v : {}) as Record<string, unknown>;
    if (!Array.isArray(o.datos)) fallas.push({ campo: "datos", mensaje: "Debe ser una lista" });
    if (typeof o.hayMas !== "boolean")
      fallas.push({ campo: "hayMas", mensaje: "Debe ser verdadero o falso" });
    const datos: T[] = [];
    if (Array.isArray(o.datos))
      o.datos.forEach((d, i) => {
        const r = registro(d);
        if (r.ok) datos.push(r.valor);
        else for (const e of r.fallas) fallas.push({ campo: `datos.${i}.${e.campo}`, mensaje: e.mensaje });
      });
    if (fallas.length) return { ok: false, fallas };
    return {
      ok: true,
      valor: {
        datos,
        limite: typeof o.limite === "number" ? o.limite : datos.length,
        pagina: typeof o.pagina === "number" ? o.pagina : 1,
        hayMas: o.hayMas as boolean,
      },
    };
  };
}

export const LIMITE_PAGINA = 200;
export const MAXIMO_PAGINAS = 25;

/** Lee una lista paginada completa: 200 por página, a lo sumo 25 páginas (5 000 registros). */
export async function listarTodo<T>(
  cliente: ClienteApi,
  ruta: string,
  registro: Esquema<T>,
  filtros: Record<string, unknown> = {},
): Promise<T[]> {
  const todos: T[] = [];
  const esquema = esquemaPagina(registro);
  for (let pagina = 1; pagina <= MAXIMO_PAGINAS; pagina++) {
    const p = await cliente.pedir(ruta, { consulta: { ...filtros, limite: LIMITE_PAGINA, pagina }, esquema });
    todos.push(...p.datos);
    if (!p.hayMas) break;
  }
  return todos;
}
