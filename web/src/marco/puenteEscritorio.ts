// Puente con el cascarón de escritorio. El cascarón inyecta, antes de que corra la página, un objeto
// global `__TOLVENA_PUENTE__` con `invocar(comando, argumentos)`, que devuelve una promesa con el valor
// JSON del comando o la rechaza con el texto del error. Fuera del cascarón no hay puente.

import type { ResumenTiquete } from "../nucleo/caja";
import { imprimirTiquete } from "../ui/impresion";

export const MENSAJE_SIN_ESCRITORIO = "Esta función solo existe en la aplicación de escritorio.";

/** Lo que inyecta el cascarón. */
export interface ObjetoInyectado {
  invocar(comando: string, argumentos?: Record<string, unknown>): Promise<unknown>;
}

export interface Llavero {
  guardar(clave: string, valor: string): Promise<void>;
  leer(clave: string): Promise<string | null>;
  borrar(clave: string): Promise<void>;
}
export interface VersionNueva {
  version: string;
  notas: string;
}
export interface Actualizador {
  buscar(): Promise<VersionNueva | null>;
  instalar(): Promise<void>;
}
export type EstadoBandeja = "sincronizado" | "sincronizando" | "sin_conexion" | "error";
export interface Bandeja {
  publicar(estado: EstadoBandeja, pendientes: number): Promise<void>;
}
export type AccionAtajo = "nueva_venta" | "buscar" | "abrir_caja" | "imprimir_ultimo";
export interface Atajos {
  escuchar(manejador: (accion: string) => void): () => void;
}
/**
 * La impresora simple de tiquetes de 80 mm. No necesita nada del cascarón más que imprimir la
 * página de la vista web, así que el puente ofrece la misma que usa la interfaz fuera de él.
 */
export interface Impresora {
  imprimir(resumen: ResumenTiquete): Promise<void>;
}

export interface PuenteEscritorio {
  llavero: Llavero;
  actualizador: Actualizador;
  bandeja: Bandeja;
  atajos: Atajos;
  impresora: Impresora;
}

/** Convierte cualquier rechazo del cascarón en un `Error` con el texto que mandó. */
function comoError(e: unknown): Error {
  if (e instanceof Error) return e;
  return new Error(typeof e === "string" ? e : JSON.stringify(e));
}

function esInyectado(x: unknown): x is ObjetoInyectado {
  return typeof x === "object" && x !== null && typeof (x as ObjetoInyectado).invocar === "function";
}

/** Arma los envoltorios sobre el objeto inyectado (o sobre uno de prueba). */
export function crearPuente(objeto: ObjetoInyectado, ventana: Window = window): PuenteEscritorio {
  const invocar = async (comando: string, argumentos?: Record<string, unknown>) => {
    try {
      return await objeto.invocar(comando, argumentos ?? {});
    } catch (e) {
      throw comoError(e);
    }
  };
  return {
    llavero: {
      guardar: async (clave, valor) => {
        await invocar("llavero_guardar", { clave, valor });
      },
      leer: async (clave) => {
        const r = await invocar("llavero_leer", { clave });
        return typeof r === "string" ? r : null;
      },
      borrar: async (clave) => {
        await invocar("llavero_borrar", { clave });
      },
    },
    actualizador: {
      buscar: async () => {
        const r = (await invocar("actualizacion_buscar")) as Partial<VersionNueva> | null;
        return r && typeof r.version === "string" && typeof r.notas === "string"
          ? { version: r.version, notas: r.notas }
          : null;
      },
      instalar: async () => {
        await invocar("actualizacion_instalar");
      },
    },
    bandeja: {
      publicar: async (estado, pendientes) => {
        await invocar("bandeja_estado", { estado, pendientes: Math.max(0, Math.trunc(pendientes)) });
      },
    },
    atajos: {
      escuchar: (manejador) => {
        const oyente = (e: Event) => {
          const detalle = (e as CustomEvent<unknown>).detail;
          if (typeof detalle === "string") manejador(detalle);
        };
        ventana.addEventListener("tolvena:atajo", oyente);
        return () => ventana.removeEventListener("tolvena:atajo", oyente);
      },
    },
    impresora: { imprimir: imprimirTiquete },
  };
}

const rechazo = () => Promise.reject(new Error(MENSAJE_SIN_ESCRITORIO));

/** Envoltorios que fallan siempre: lo que ve quien llama a un comando fuera del cascarón. */
export const puenteAusente: PuenteEscritorio = {
  llavero: { guardar: rechazo, leer: rechazo, borrar: rechazo },
  actualizador: { buscar: rechazo, instalar: rechazo },
  bandeja: { publicar: rechazo },
  atajos: {
    escuchar: () => {
      throw new Error(MENSAJE_SIN_ESCRITORIO);
    },
  },
  impresora: { imprimir: rechazo },
};

/** Detección síncrona al arrancar: el puente si la página corre dentro del cascarón, si no `null`. */
export function detectarPuente(ventana: Window = window): PuenteEscritorio | null {
  const objeto = (ventana as unknown as { __TOLVENA_PUENTE__?: unknown }).__TOLVENA_PUENTE__;
  return esInyectado(objeto) ? crearPuente(objeto, ventana) : null;
}

/** La impresora simple: la del puente dentro del cascarón, la propia de la interfaz fuera de él. */
export function impresoraSimple(puente: PuenteEscritorio | null = detectarPuente()): Impresora {
  return puente?.impresora ?? { imprimir: imprimirTiquete };
}

/** Clave del llavero para la credencial de renovación de la sesión. */
export const CLAVE_REFRESCO = "tolvena.refresco";

export const guardarRefresco = (p: PuenteEscritorio | null, valor: string) =>
  (p ?? puenteAusente).llavero.guardar(CLAVE_REFRESCO, valor);
export const leerRefresco = (p: PuenteEscritorio | null) => (p ?? puenteAusente).llavero.leer(CLAVE_REFRESCO);
export const borrarRefresco = (p: PuenteEscritorio | null) =>
  (p ?? puenteAusente).llavero.borrar(CLAVE_REFRESCO);
