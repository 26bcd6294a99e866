// Vistas cargadas a pedido, con precarga y la regla de archivos viejos: si el código de una vista no
// carga porque el archivo ya no existe (después de publicar una versión nueva), la página se recarga
// una vez por cada falla distinta en la sesión del navegador; una segunda falla igual se muestra.
// Una falla mientras el documento se va no es de un archivo viejo: ni recarga ni se muestra. Sin
// conexión, una vista cuyo código no está en el dispositivo muestra "Sin conexión" con "Reintentar"
// dentro del diseño: recargar ahí llevaría a la página de error del navegador.
import { createElement, lazy, useEffect, useState, type ComponentType } from "react";
import type { IdRuta } from "./rutas";
import { VistaSinConexion } from "./VistaSinConexion";

type Modulo = { default: ComponentType<object> };
type Cargador = () => Promise<Modulo>;

export interface VistaPerezosa {
  Componente: ComponentType<object>;
  precargar: () => void;
}

const PREFIJO_RECARGA = "tolvena.recarga-vista.";

const mensajeDe = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * Si la falla es de traer un archivo (no de un error dentro del código que llegó): el código de la
 * vista o sus estilos, que Vite carga antes y que fallan con su propio mensaje.
 */
const FALLA_DE_CARGA =
  /dynamically imported module|Importing a module script failed|error loading dynamically|Unable to preload CSS/i;
export const esFallaDeCarga = (error: unknown) => FALLA_DE_CARGA.test(mensajeDe(error));

/** Decide si una falla de carga amerita recargar la página; anota la falla para no repetirla. */
export function debeRecargar(
  error: unknown,
  almacen: Pick<Storage, "getItem" | "setItem"> | undefined,
): boolean {
  const mensaje = mensajeDe(error);
  if (!esFallaDeCarga(error)) return false;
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
 * hay nada que mostrar; tampoco se gasta la recarga de esa falla); sin red, decir que no hay conexión
 * (sin gastar la recarga: con red puede ser un archivo viejo); si no, recargar o mostrar el error.
 */
export function trasFallaDeVista(
  error: unknown,
  almacen: Pick<Storage, "getItem" | "setItem"> | undefined,
  saliendo: boolean,
  enLinea = true,
): "esperar" | "recargar" | "mostrar" | "sin_conexion" {
  if (saliendo) return "esperar";
  if (!enLinea && esFallaDeCarga(error)) return "sin_conexion";
  return debeRecargar(error, almacen) ? "recargar" : "mostrar";
}

const enLineaAhora = () => typeof navigator === "undefined" || navigator.onLine !== false;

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
  // Una carga resuelta queda así para siempre en su `lazy`: reintentar arma otra y redibuja cada lugar
  // donde la vista está montada.
  const montadas = new Set<() => void>();
  const reintentar = () => {
    perezosa = lazy(obtener);
    for (const redibujar of [...montadas]) redibujar();
  };
  const SinConexion = () => createElement(VistaSinConexion, { alReintentar: reintentar });
  const obtener = () => {
    promesa ??= (cargar as unknown as Cargador)().catch((e: unknown) => {
      promesa = null;
      const paso = trasFallaDeVista(e, sesionNavegador(), documentoSaliendo(), enLineaAhora());
      if (paso === "sin_conexion") return { default: SinConexion };
      if (paso === "mostrar") throw e;
      if (paso === "recargar") window.location.reload();
      return new Promise<Modulo>(() => {});
    });
    return promesa;
  };
  let perezosa = lazy(obtener);
  function Componente(props: object) {
    const [, setIntento] = useState(0);
    useEffect(() => {
      const redibujar = () => setIntento((n) => n + 1);
      montadas.add(redibujar);
      return () => void montadas.delete(redibujar);
    }, []);
    return createElement(perezosa, props);
  }
  return {
    Componente,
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
  importar: vistaPerezosa(() => import("../importar/PaginaImportacion")),
  ajustes: vistaPerezosa(() => import("../ajustes/PaginaAjustes")),
  proveedores: vistaPerezosa(() => import("../compras/PaginaProveedores")),
  compras: vistaPerezosa(() => import("../compras/PaginaCompras")),
  pagar: vistaPerezosa(() => import("../compras/PaginaPagar")),
  clientes: vistaPerezosa(() => import("../cartera/PaginaClientes")),
  cobrar: vistaPerezosa(() => import("../cartera/PaginaCobrar")),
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
