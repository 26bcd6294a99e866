// Carga única del módulo WebAssembly del núcleo y acceso tipado a sus enlaces.
// La aplicación llama cargarNucleo() antes del primer render; Vitest lo hace en su preparación.
import crearNucleo, { type OpcionesModulo } from "tolvena-nucleo-wasm";

let modulo: Record<string, unknown> | null = null;
let cargando: Promise<void> | null = null;

/** Carga el módulo una sola vez. En Node se pasan los bytes del .wasm en `wasmBinary`. */
export function cargarNucleo(opciones?: OpcionesModulo): Promise<void> {
  cargando ??= crearNucleo(opciones ?? {}).then((m) => {
    modulo = m;
  });
  return cargando;
}

export function nucleoCargado(): boolean {
  return modulo !== null;
}

/** Los enlaces del núcleo con la forma que declara cada área. REQUIERE: cargarNucleo() resuelto. */
export function enlaces<T>(): T {
  if (modulo === null)
    throw new Error("El núcleo de Tolvena no está cargado: llama a cargarNucleo() primero.");
  return modulo as T;
}

/** Error que el núcleo devolvió en lugar de un valor (nunca cruza como excepción). */
export interface FallaNucleo {
  error: string;
}

export function esFalla(v: unknown): v is FallaNucleo {
  return typeof v === "object" && v !== null && "error" in v;
}

/** Devuelve el valor o lanza un Error de JavaScript con el mensaje del núcleo. */
export function valor<T>(v: T | FallaNucleo): T {
  if (esFalla(v)) throw new Error(v.error);
  return v;
}
