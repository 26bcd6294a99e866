// Cliente propio de la sesión sobre el cliente general de la API: sin reintentos, sin manejo de 401
// y sin identificador de dispositivo; lleva el token de la sesión y el tipo de cliente.
import {
  crearClienteApi,
  ErrorApi,
  MENSAJE_RESPUESTA_INVALIDA,
  mensajeDeError,
  type Esquema,
} from "../sync/api";
import { RespuestaNoValida } from "./lectura";

export interface OpcionesPedidoSesion {
  metodo?: "GET" | "POST" | "PUT" | "PATCH" | "DELETE";
  cuerpo?: unknown;
  cabeceras?: Record<string, string>;
}

/** Pide `ruta` y lee la respuesta con `leer`, que lanza `RespuestaNoValida` si no encaja. */
export type PedirSesion = <T>(
  ruta: string,
  opciones: OpcionesPedidoSesion,
  leer: (v: unknown) => T,
) => Promise<T>;

export type FalloApi = ErrorApi;
export const esFalloApi = (e: unknown): e is ErrorApi => e instanceof ErrorApi;
export const esSinRed = (e: unknown) => e instanceof ErrorApi && e.sinRed;
/** Texto para el usuario de cualquier falla. */
export const mensajeDeFalla = (e: unknown) => mensajeDeError(e);

/** Convierte un lector que lanza en el esquema del cliente general. */
export function comoEsquema<T>(leer: (v: unknown) => T): Esquema<T> {
  return (v) => {
    try {
      return { ok: true, valor: leer(v) };
    } catch (e) {
      const reglas = e instanceof RespuestaNoValida ? e.reglas : [String(e)];
      return { ok: false, fallas: reglas.map((campo) => ({ campo, mensaje: "no encaja" })) };
    }
  };
}

export interface OpcionesClienteSesion {
  urlBase: string;
  obtenerToken: () => string | null;
  cabeceras?: Record<string, string>;
  fetch?: typeof fetch;
  /**
   * Se espera antes de leer cada respuesta: las reglas de los registros viven en el núcleo
   * WebAssembly, que puede estar cargándose mientras la primera petición ya viaja.
   */
  antesDeLeer?: Promise<unknown>;
}

export function crearClienteSesion(o: OpcionesClienteSesion): PedirSesion {
  const cliente = crearClienteApi({
    urlBase: o.urlBase,
    obtenerToken: o.obtenerToken,
    reintentos: 0,
    ...(o.cabeceras ? { cabeceras: o.cabeceras } : {}),
    ...(o.fetch ? { fetch: o.fetch } : {}),
  });
  return async (ruta, opciones, leer) => {
    const crudo = await cliente.pedir(ruta, {
      metodo: opciones.metodo ?? "GET",
      ...(opciones.cuerpo !== undefined ? { cuerpo: opciones.cuerpo } : {}),
      ...(opciones.cabeceras ? { cabeceras: opciones.cabeceras } : {}),
    });
    await o.antesDeLeer;
    const r = comoEsquema(leer)(crudo);
    if (!r.ok) throw new ErrorApi(MENSAJE_RESPUESTA_INVALIDA, 502, "respuesta_invalida", r.fallas);
    return r.valor;
  };
}
