// Obtención de la credencial de identidad con Google, Apple o Microsoft (solo en un navegador común).
import type { CredencialProveedor, Proveedor } from "./tipos";

/** El usuario cerró o descartó la ventana del proveedor: no se muestra nada. */
export class Cancelado extends Error {
  constructor(mensaje: string) {
    super(mensaje);
    this.name = "Cancelado";
  }
}

export const NOMBRE_PROVEEDOR: Record<Proveedor, string> = {
  google: "Google",
  apple: "Apple",
  microsoft: "Microsoft",
};

export const URL_SCRIPT = {
  google: "https://accounts.google.com/gsi/client",
  apple: "https://appleid.cdn-apple.com/appleauth/static/jsapi/appleid/1/es_CO/appleid.auth.js",
};
export const URL_MICROSOFT = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";
export const TIPO_RETORNO = "tolvena-retorno-proveedor";
export const VENTANA_MICROSOFT = "tolvena-microsoft";
export const SONDEO_MS = 600;

export const MENSAJE_SIN_CONEXION_PROVEEDOR = "No pudimos conectar con el proveedor. Revisa tu internet.";

/** 16 bytes al azar en 32 dígitos hexadecimales en minúscula. */
export function nuevoNonce(azar: (b: Uint8Array) => Uint8Array = (b) => crypto.getRandomValues(b)): string {
  return [...azar(new Uint8Array(16))].map((b) => b.toString(16).padStart(2, "0")).join("");
}

const scripts = new Map<string, Promise<void>>();

/** Carga un script una vez por dirección; si falla se olvida para que el siguiente intento lo vuelva a cargar. */
export function cargarScript(url: string, documento: Document = document): Promise<void> {
  let p = scripts.get(url);
  if (!p) {
    p = new Promise<void>((ok, mal) => {
      const s = documento.createElement("script");
      s.src = url;
      s.async = true;
      s.onload = () => ok();
      s.onerror = () => {
        s.remove();
        mal(new Error(MENSAJE_SIN_CONEXION_PROVEEDOR));
      };
      documento.head.appendChild(s);
    });
    p.catch(() => scripts.delete(url));
    scripts.set(url, p);
  }
  return p;
}

interface GoogleId {
  initialize(o: Record<string, unknown>): void;
  prompt(cb?: (n: { isNotDisplayed?: () => boolean; isSkippedMoment?: () => boolean }) => void): void;
}

async function conGoogle(clienteId: string, nonce: string): Promise<CredencialProveedor> {
  await cargarScript(URL_SCRIPT.google);
  const gid = (window as { google?: { accounts?: { id?: GoogleId } } }).google?.accounts?.id;
  if (!gid) throw new Error("Google no está disponible ahora. Prueba con tu correo.");
  return new Promise((ok, mal) => {
    gid.initialize({
      client_id: clienteId,
      nonce,
      cancel_on_tap_outside: false,
      callback: (r: { credential?: string }) =>
        r?.credential
          ? ok({ idToken: r.credential, nonce })
          : mal(new Error("Google no entregó tu identidad. Inténtalo de nuevo.")),
    });
    gid.prompt((n) => {
      if (n?.isNotDisplayed?.() || n?.isSkippedMoment?.())
        mal(new Cancelado("Cerraste la ventana de Google."));
    });
  });
}

interface AppleId {
  auth: {
    init(o: Record<string, unknown>): void;
    signIn(): Promise<{
      authorization?: { id_token?: string };
      user?: { name?: { firstName?: string; lastName?: string } };
    }>;
  };
}

async function conApple(clienteId: string, nonce: string): Promise<CredencialProveedor> {
  await cargarScript(URL_SCRIPT.apple);
  const apple = (window as { AppleID?: AppleId }).AppleID;
  if (!apple?.auth) throw new Error("Apple no está disponible ahora. Prueba con tu correo.");
  apple.auth.init({
    clientId: clienteId,
    scope: "name email",
    redirectURI: window.location.origin,
    nonce,
    usePopup: true,
  });
  let r: Awaited<ReturnType<AppleId["auth"]["signIn"]>>;
  try {
    r = await apple.auth.signIn();
  } catch {
    throw new Cancelado("Cerraste la ventana de Apple.");
  }
  const idToken = r?.authorization?.id_token;
  if (!idToken) throw new Error("Apple no entregó tu identidad. Inténtalo de nuevo.");
  const nombre = [r.user?.name?.firstName, r.user?.name?.lastName].filter(Boolean).join(" ").trim();
  return nombre.length >= 2 ? { idToken, nonce, nombre } : { idToken, nonce };
}

export interface VentanaEmergente {
  closed: boolean;
}
export interface EntornoMicrosoft {
  origen: string;
  abrir: (url: string, nombre: string) => VentanaEmergente | null;
  escuchar: (f: (e: MessageEvent) => void) => () => void;
  cada: (f: () => void, ms: number) => () => void;
  luego: (f: () => void, ms: number) => void;
}

const entornoNavegador = (): EntornoMicrosoft => ({
  origen: window.location.origin,
  abrir: (url, nombre) => window.open(url, nombre, "width=480,height=640"),
  escuchar: (f) => {
    window.addEventListener("message", f);
    return () => window.removeEventListener("message", f);
  },
  cada: (f, ms) => {
    const t = setInterval(f, ms);
    return () => clearInterval(t);
  },
  luego: (f, ms) => void setTimeout(f, ms),
});

/** Ventana emergente de Microsoft y espera del mensaje del receptor /retorno-proveedor. */
export function conMicrosoft(
  clienteId: string,
  nonce: string,
  estadoAleatorio: string,
  entorno: EntornoMicrosoft = entornoNavegador(),
): Promise<CredencialProveedor> {
  const url = new URL(URL_MICROSOFT);
  const q = {
    client_id: clienteId,
    response_type: "id_token",
    response_mode: "fragment",
    redirect_uri: `${entorno.origen}/retorno-proveedor`,
    scope: "openid profile email",
    nonce,
    state: estadoAleatorio,
  };
  for (const [k, v] of Object.entries(q)) url.searchParams.set(k, v);
  const ventana = entorno.abrir(url.toString(), VENTANA_MICROSOFT);
  if (!ventana)
    return Promise.reject(new Error("El navegador bloqueó la ventana de Microsoft. Permítela e intenta."));
  return new Promise((ok, mal) => {
    let terminado = false;
    const terminar = () => {
      terminado = true;
      dejarDeEscuchar();
      dejarDeSondear();
    };
    const dejarDeEscuchar = entorno.escuchar((e) => {
      if (terminado || e.origin !== entorno.origen) return;
      const d = e.data as { tipo?: unknown; idToken?: unknown; state?: unknown } | null;
      if (!d || d.tipo !== TIPO_RETORNO) return;
      terminar();
      if (d.state === estadoAleatorio && typeof d.idToken === "string" && d.idToken)
        ok({ idToken: d.idToken, nonce });
      else mal(new Error("Microsoft no completó el ingreso. Inténtalo de nuevo."));
    });
    const dejarDeSondear = entorno.cada(() => {
      if (terminado || !ventana.closed) return;
      dejarDeSondear();
      // Un mensaje enviado justo antes de cerrar todavía cuenta.
      entorno.luego(() => {
        if (terminado) return;
        terminar();
        mal(new Cancelado("Cerraste la ventana de Microsoft."));
      }, SONDEO_MS);
    }, SONDEO_MS);
  });
}

/** Pide al proveedor la credencial de identidad. */
export function obtenerCredencial(proveedor: Proveedor, clienteId: string): Promise<CredencialProveedor> {
  const nonce = nuevoNonce();
  if (proveedor === "google") return conGoogle(clienteId, nonce);
  if (proveedor === "apple") return conApple(clienteId, nonce);
  return conMicrosoft(clienteId, nonce, nuevoNonce());
}

/** Quien obtiene la credencial de un proveedor; el marco la entrega en el contexto de la aplicación. */
export interface ServicioIdentidad {
  obtenerCredencial(proveedor: Proveedor, clienteId: string): Promise<CredencialProveedor>;
}
export const servicioIdentidad: ServicioIdentidad = { obtenerCredencial };
