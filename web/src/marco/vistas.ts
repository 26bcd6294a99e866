// Vistas cargadas a pedido, con precarga y la regla de archivos viejos: si el código de una vista no
// carga porque el archivo ya no existe (después de publicar una versión nueva), la página se recarga
// una vez por cada falla distinta en la sesión del navegador; una segunda falla igual se muestra.
// Una falla mientras el documento se va no es de un archivo viejo: ni recarga ni se muestra.
import { lazy, type ComponentType, type LazyExoticComponent } from "react";
import type { IdRuta } from "./rutas";

type Modulo = { default: ComponentType<object> };
type Cargador = () => Promise<Modulo>;

export interface VistaPerezosa {
  Componente: LazyExoticComponent<ComponentType<object>>;
  precargar: () => void;
}

const PREFIJO_RECARGA = "tolvena.recarga-vista.";

/** Decide si una falla de carga amerita recargar la página; anota la falla para no repetirla. */
export function debeRecargar(
  error: unknown,
  almacen: Pick<Storage, "getItem" | "setItem"> | undefined,
): boolean {
  const mensaje = error instanceof Error ? error.message : String(error);
  if (
    !/dynamically imported module|Importing a module script failed|error loading dynamically/i.test(mensaje)
  )
    return false;
  if (!almacen) return false;
  const clave = PREFIJO_RECARGA + mensaje.slice(0, 200);
  try {
    if (almacen.getItem(clave)) return false;
    almacen.setItem(clave, "1");
    return true;
  } catch {
    return false;
  }
}

/**
 * Dice si el documento se está yendo. WebKit (la vista web del cascarón de escritorio, y Safari)
 * detiene las peticiones del documento en cuanto empieza a cargar otra dirección, justo después de
 * `beforeunload` y antes de reemplazarlo, con sus scripts todavía vivos: la vista que estaba cargando
 * falla ("Importing a module script failed.") aunque su archivo exista. Recargar por esa falla
 * reemplazaría la navegación en curso (WebKit la cancela) y dejaría la dirección vieja.
 */
export function vigilarSalida(ventana: Pick<Window, "addEventListener">): () => boolean {
  let saliendo = false;
  ventana.addEventListener("beforeunload", () => {
    saliendo = true;
  });
  return () => saliendo;
}

const documentoSaliendo: () => boolean = typeof window === "undefined" ? () => false : vigilarSalida(window);

/**
 * Qué hacer cuando el código de una vista no cargó: con el documento de salida, esperar (se va y no
 * hay nada que mostrar; tampoco se gasta la recarga de esa falla); si no, recargar o mostrar el error.
 */
export function trasFallaDeVista(
  error: unknown,
  almacen: Pick<Storage, "getItem" | "setItem"> | undefined,
  saliendo: boolean,
): "esperar" | "recargar" | "mostrar" {
  if (saliendo) return "esperar";
  return debeRecargar(error, almacen) ? "recargar" : "mostrar";
}

function sesionNavegador(): Storage | undefined {
  try {
    return window.sessionStorage;
  } catch {
    return undefined;
  }
}

export function vistaPerezosa<P extends object>(
  cargar: () => Promise<{ default: ComponentType<P> }>,
): VistaPerezosa {
  let promesa: Promise<Modulo> | null = null;
  const obtener = () => {
    promesa ??= (cargar as unknown as Cargador)().catch((e: unknown) => {
      promesa = null;
      const paso = trasFallaDeVista(e, sesionNavegador(), documentoSaliendo());
      if (paso === "mostrar") throw e;
      if (paso === "recargar") window.location.reload();
      return new Promise<Modulo>(() => {});
    });
    return promesa;
  };
  return {
    Componente: lazy(obtener),
    precargar: () => {
      obtener().catch(() => undefined);
    },
  };
}

// Vistas públicas y del marco.
export const VISTA_PORTADA = vistaPerezosa(() => import("../portada/PaginaPortada"));
export const VISTA_BIENVENIDA = vistaPerezosa(() => import("../sesion/PaginaBienvenida"));
export const VISTA_VERIFICAR = vistaPerezosa(() => import("../sesion/PaginaVerificarCorreo"));
export const VISTA_RETORNO = vistaPerezosa(() => import("../sesion/PaginaRetornoProveedor"));
export const VISTA_CAMBIAR_CLAVE = vistaPerezosa(() => import("../sesion/PaginaCambiarClave"));
export const VISTA_LEGAL = vistaPerezosa(() => import("./PaginaLegal"));
export const VISTA_DISENO = vistaPerezosa(() => import("./LayoutPrincipal"));
export const VISTA_ASISTENTE = vistaPerezosa(() => import("../asistente/AsistenteConfiguracion"));

/**
 * Vista de cada ruta de la tabla. Las rutas cuya vista todavía no existe quedan en `null`: muestran el
 * marcador de carga dentro del diseño.
 */
export const VISTAS: Partial<Record<IdRuta, VistaPerezosa>> = {
  hoy: vistaPerezosa(() => import("../inicio/PaginaHoy")),
  informes: vistaPerezosa(() => import("../informes/PaginaInformes")),
  mas: vistaPerezosa(() => import("./PaginaMas")),
  sincronizacion: vistaPerezosa(() => import("./VistaSincronizacion")),
  vender: vistaPerezosa(() => import("../vender/PaginaVender")),
  caja: vistaPerezosa(() => import("../caja/PaginaCaja")),
  anular: vistaPerezosa(() => import("../ventas/PaginaAnularVenta")),
  devoluciones: vistaPerezosa(() => import("../ventas/PaginaDevoluciones")),
  productos: vistaPerezosa(() => import("../productos/PaginaProductos")),
  etiquetas: vistaPerezosa(() => import("../productos/PaginaEtiquetas")),
  bodega: vistaPerezosa(() => import("../bodega/PaginaBodega")),
};

const PUBLICAS: Record<string, VistaPerezosa> = {
  "/portada": VISTA_PORTADA,
  "/ingreso": VISTA_BIENVENIDA,
  "/registro": VISTA_BIENVENIDA,
  "/restablecer": VISTA_BIENVENIDA,
  "/verificar-correo": VISTA_VERIFICAR,
  "/retorno-proveedor": VISTA_RETORNO,
  "/terminos": VISTA_LEGAL,
  "/privacidad": VISTA_LEGAL,
};

/** Arranque, paso 1: empieza a cargar el código de lo que mostrará el camino actual. */
export function precargarCamino(camino: string, rutaDe: (c: string) => IdRuta | undefined) {
  if (camino === "/") VISTA_PORTADA.precargar();
  const publica = PUBLICAS[camino];
  if (publica) return publica.precargar();
  const id = rutaDe(camino);
  if (id) {
    VISTA_DISENO.precargar();
    VISTAS[id]?.precargar();
  }
}
