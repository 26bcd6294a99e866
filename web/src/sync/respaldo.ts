// Lecturas del servicio con respaldo en el dispositivo: cada respuesta buena se guarda (por empresa) y,
// sin red, se responde con la última guardada, validada de nuevo con el mismo esquema. Sin respaldo, la
// falla de red sigue su camino (la vista muestra su estado sin conexión).
import { ErrorApi, type Esquema } from "./api";

type Almacen = Pick<Storage, "getItem" | "setItem">;

function almacenNavegador(): Almacen | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export const claveRespaldo = (empresaId: string, lectura: string) =>
  `tolvena.respaldo.${empresaId}.${lectura}`;

/** Si la falla es por falta de red (no una respuesta del servicio). */
export const esFallaDeRed = (e: unknown) => e instanceof ErrorApi && e.codigo === "sin_red";

export async function leerConRespaldo<T>(
  clave: string,
  leer: () => Promise<T>,
  esquema: Esquema<T>,
  kv: Almacen | null = almacenNavegador(),
): Promise<T> {
  try {
    const valor = await leer();
    try {
      kv?.setItem(clave, JSON.stringify(valor));
    } catch {
      // almacenamiento lleno o bloqueado: la lectura sirve igual
    }
    return valor;
  } catch (e) {
    if (!esFallaDeRed(e)) throw e;
    let guardado: unknown;
    try {
      const crudo = kv?.getItem(clave);
      guardado = crudo == null ? undefined : JSON.parse(crudo);
    } catch {
      guardado = undefined;
    }
    if (guardado === undefined) throw e;
    const v = esquema(guardado);
    if (!v.ok) throw e;
    return v.valor;
  }
}
