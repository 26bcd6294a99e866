// Cliente HTTP propio de la sesión: sin reintentos, sin manejo de 401 y sin identificador de
// dispositivo. Es una llamada mínima a fetch detrás de `PedirSesion`; el cliente general de la API
// puede ocupar su lugar porque la sesión solo depende de esta forma.
import { RespuestaNoValida } from "./lectura";

export interface OpcionesPedidoSesion {
  metodo?: "GET" | "POST" | "PUT" | "PATCH" | "DELETE";
  cuerpo?: unknown;
  cabeceras?: Record<string, string>;
}

/** Falla de una petición, con el texto listo para mostrar en `message`. */
export interface FalloApi extends Error {
  estado: number;
  codigo: string;
  detalles?: unknown;
  readonly sinRed: boolean;
}

export type PedirSesion = <T>(
  ruta: string,
  opciones: OpcionesPedidoSesion,
  leer: (v: unknown) => T,
) => Promise<T>;

const MENSAJES: Record<number, string> = {
  0: "No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo.",
  400: "Los datos enviados no son válidos. Revísalos e inténtalo de nuevo.",
  401: "Tu sesión venció. Ingresa de nuevo.",
  403: "No tienes permiso para hacer esto.",
  404: "No encontramos lo que buscas.",
  409: "Esa información ya existe o cambió. Actualiza e inténtalo de nuevo.",
  429: "Demasiados intentos. Espera un momento e inténtalo de nuevo.",
};
const mensajePorEstado = (estado: number) =>
  MENSAJES[estado] ??
  (estado >= 500
    ? "El servidor no está disponible ahora. Inténtalo en un momento."
    : `No pudimos completar la acción (código ${estado}).`);

export const MENSAJE_RESPUESTA_INVALIDA =
  "El servidor respondió algo que no entendemos. Inténtalo en un momento.";

class ErrorPedido extends Error implements FalloApi {
  constructor(
    mensaje: string,
    readonly estado: number,
    readonly codigo: string,
    readonly detalles?: unknown,
  ) {
    super(mensaje);
    this.name = "ErrorApi";
  }
  get sinRed() {
    return this.estado === 0;
  }
}

export function esFalloApi(e: unknown): e is FalloApi {
  return (
    e instanceof Error &&
    typeof (e as FalloApi).estado === "number" &&
    typeof (e as FalloApi).codigo === "string"
  );
}
export const esSinRed = (e: unknown) => esFalloApi(e) && e.estado === 0;

/** Texto para el usuario de cualquier falla. */
export const mensajeDeFalla = (e: unknown) =>
  esFalloApi(e) ? e.message : "Algo salió mal. Inténtalo de nuevo.";

export interface OpcionesClienteSesion {
  urlBase: string;
  obtenerToken: () => string | null;
  cabeceras?: Record<string, string>;
  fetch?: typeof fetch;
}

export function crearClienteSesion(o: OpcionesClienteSesion): PedirSesion {
  const base = o.urlBase.replace(/\/+$/, "");
  const pedirFetch = o.fetch ?? ((...a: Parameters<typeof fetch>) => fetch(...a));
  return async (ruta, opciones, leer) => {
    const cabeceras: Record<string, string> = {
      Accept: "application/json",
      ...o.cabeceras,
      ...opciones.cabeceras,
    };
    if (opciones.cuerpo !== undefined) cabeceras["Content-Type"] = "application/json";
    const token = o.obtenerToken();
    if (token) cabeceras.Authorization = `Bearer ${token}`;
    let r: Response;
    try {
      r = await pedirFetch(base + ruta, {
        method: opciones.metodo ?? "GET",
        headers: cabeceras,
        body: opciones.cuerpo === undefined ? undefined : JSON.stringify(opciones.cuerpo),
        credentials: "include",
      });
    } catch {
      throw new ErrorPedido(mensajePorEstado(0), 0, "sin_red");
    }
    let cuerpo: unknown = null;
    try {
      const texto = await r.text();
      cuerpo = texto ? JSON.parse(texto) : null;
    } catch {
      cuerpo = undefined;
    }
    if (r.status < 200 || r.status > 299) {
      const sobre = cuerpo as { codigo?: unknown; mensaje?: unknown; detalles?: unknown } | null | undefined;
      if (sobre && typeof sobre.codigo === "string" && typeof sobre.mensaje === "string")
        throw new ErrorPedido(sobre.mensaje, r.status, sobre.codigo, sobre.detalles);
      throw new ErrorPedido(mensajePorEstado(r.status), r.status, "error_http");
    }
    if (cuerpo === undefined)
      throw new ErrorPedido(MENSAJE_RESPUESTA_INVALIDA, 502, "respuesta_invalida", []);
    try {
      return leer(cuerpo);
    } catch (e) {
      const reglas = e instanceof RespuestaNoValida ? e.reglas : [String(e)];
      throw new ErrorPedido(MENSAJE_RESPUESTA_INVALIDA, 502, "respuesta_invalida", reglas);
    }
  };
}
