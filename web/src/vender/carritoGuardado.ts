// El carrito en curso (líneas, cliente, descuentos, propina, notas, ítems libres, modo y contexto) se
// guarda en el dispositivo mientras el cajero lo edita, por empresa, y se repone al volver a abrir la
// aplicación: una recarga, un cierre inesperado o una versión nueva no pierden la venta sin cobrar. Se
// borra cuando el carrito queda vacío (al cobrar y guardar la venta, al vaciarlo o al ponerlo en espera).
import { esCantidades, esExtras } from "./cuentas";
import type { EstadoVenta, Venta } from "./estadoVenta";
import { esModo } from "./reglas";

export const claveCarrito = (empresaId: string) => `tolvena.carrito.${empresaId}`;

export type CarritoGuardado = Pick<EstadoVenta, "cantidades" | "extras" | "modo" | "contexto">;
type Almacen = Pick<Storage, "getItem" | "setItem" | "removeItem">;

const esTextos = (v: unknown): v is Record<string, string> =>
  typeof v === "object" &&
  v !== null &&
  !Array.isArray(v) &&
  Object.values(v).every((x) => typeof x === "string");

/** El carrito guardado, o `null` cuando no hay o no pasa la validación (nunca rompe la vista). */
export function leerCarrito(crudo: string | null): CarritoGuardado | null {
  if (crudo == null) return null;
  try {
    const v = JSON.parse(crudo) as Partial<Record<keyof CarritoGuardado, unknown>> | null;
    if (!v || !esCantidades(v.cantidades) || !esExtras(v.extras) || !esModo(v.modo) || !esTextos(v.contexto))
      return null;
    return { cantidades: v.cantidades, extras: v.extras, modo: v.modo, contexto: v.contexto };
  } catch {
    return null;
  }
}

const vacio = (e: Pick<EstadoVenta, "cantidades" | "extras">) =>
  Object.keys(e.cantidades).length === 0 && e.extras.libres.length === 0;

function almacenNavegador(): Almacen | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/**
 * Repone el carrito guardado de la empresa (si la venta en memoria está vacía) y desde ahí lo guarda
 * en cada cambio. Devuelve la función que deja de seguirlo.
 */
export function conservarCarrito(venta: Venta, empresaId: string, kv: Almacen | null = almacenNavegador()) {
  const clave = claveCarrito(empresaId);
  const leer = () => {
    try {
      return kv?.getItem(clave) ?? null;
    } catch {
      return null;
    }
  };
  const guardado = leerCarrito(leer());
  if (guardado && !vacio(guardado) && vacio(venta.obtener())) venta.restaurar(guardado);

  let ultimo: string | null = leer();
  const guardar = () => {
    const e = venta.obtener();
    const texto = vacio(e)
      ? null
      : JSON.stringify({ cantidades: e.cantidades, extras: e.extras, modo: e.modo, contexto: e.contexto });
    if (texto === ultimo) return;
    try {
      if (texto === null) kv?.removeItem(clave);
      else kv?.setItem(clave, texto);
      ultimo = texto;
    } catch {
      // almacenamiento lleno o bloqueado: la venta sigue en memoria
    }
  };
  guardar();
  return venta.suscribir(guardar);
}
