// La venta en curso: vive en memoria mientras la aplicación está abierta (salir de la vista y volver
// la conserva; reiniciar la pierde). Un almacén pequeño con suscripción para useSyncExternalStore.
import { guardarModo, leerModoGuardado } from "./reglas";
import {
  extrasIniciales,
  redondearCantidad,
  type Cantidades,
  type Contexto,
  type CuentaAbierta,
  type Extras,
  type ModoVenta,
} from "./tipos";

export interface EstadoVenta {
  cantidades: Cantidades;
  extras: Extras;
  modo: ModoVenta;
  /** Si el usuario eligió un modo en este dispositivo. */
  modoElegido: boolean;
  contexto: Contexto;
  /** "No volver a preguntar en esta venta": dura hasta que el carrito queda vacío. */
  noVolverAPreguntar: boolean;
}

export type Almacen = Pick<Storage, "getItem" | "setItem">;

function almacenNavegador(): Almacen | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function crearVenta(kv: Almacen | null = almacenNavegador()) {
  const guardado = leerModoGuardado(kv);
  let estado: EstadoVenta = {
    cantidades: {},
    extras: extrasIniciales(),
    modo: guardado ?? "mostrador",
    modoElegido: guardado !== null,
    contexto: {},
    noVolverAPreguntar: false,
  };
  const oyentes = new Set<() => void>();

  function cambiar(f: (e: EstadoVenta) => EstadoVenta) {
    const nuevo = f(estado);
    if (nuevo === estado) return;
    if (Object.keys(nuevo.cantidades).length === 0 && nuevo.noVolverAPreguntar)
      estado = { ...nuevo, noVolverAPreguntar: false };
    else estado = nuevo;
    for (const o of [...oyentes]) o();
  }

  return {
    obtener: () => estado,
    suscribir(o: () => void) {
      oyentes.add(o);
      return () => void oyentes.delete(o);
    },
    /** Suma una unidad (el chequeo de existencias ya lo hizo quien llama). */
    sumar(id: string) {
      cambiar((e) => ({
        ...e,
        cantidades: { ...e.cantidades, [id]: redondearCantidad((e.cantidades[id] ?? 0) + 1) },
      }));
    },
    /** Quita una unidad; sin unidades el ítem sale del mapa (su nota y su descuento se conservan). */
    quitar(id: string) {
      cambiar((e) => {
        // Una línea por peso de 2,5 kg queda en 1,5; con menos de una unidad, sale.
        const n = redondearCantidad((e.cantidades[id] ?? 0) - 1);
        const cantidades = { ...e.cantidades };
        if (n > 0) cantidades[id] = n;
        else delete cantidades[id];
        return { ...e, cantidades };
      });
    },
    /**
     * Deja la línea en `n` (0 la saca; su nota y su descuento se conservan). Quien llama decide si
     * admite decimales: solo los productos por peso los llevan.
     */
    fijarCantidad(id: string, n: number) {
      cambiar((e) => {
        const cantidades = { ...e.cantidades };
        const r = redondearCantidad(n);
        if (Number.isFinite(r) && r > 0) cantidades[id] = r;
        else delete cantidades[id];
        return { ...e, cantidades };
      });
    },
    fijarNoVolverAPreguntar() {
      cambiar((e) => ({ ...e, noVolverAPreguntar: true }));
    },
    cambiarExtras(f: (x: Extras) => Extras) {
      cambiar((e) => ({ ...e, extras: f(e.extras) }));
    },
    fijarContexto(clave: string, valor: string) {
      cambiar((e) => ({ ...e, contexto: { ...e.contexto, [clave]: valor } }));
    },
    /** El modo elegido en "Modo de venta": se guarda en el dispositivo. */
    elegirModo(modo: ModoVenta) {
      guardarModo(kv, modo);
      cambiar((e) => ({ ...e, modo, modoElegido: true }));
    },
    /** El modo que imponen los modos habilitados (no se guarda). */
    ajustarModo(modo: ModoVenta) {
      cambiar((e) => (e.modo === modo ? e : { ...e, modo }));
    },
    /** Vacía el carrito y los extras y borra el contexto; el modo se queda. */
    limpiarTodo() {
      cambiar((e) => ({ ...e, cantidades: {}, extras: extrasIniciales(), contexto: {} }));
    },
    /** Repone el carrito guardado en el dispositivo (tras recargar o un cierre inesperado). */
    restaurar(g: Pick<EstadoVenta, "cantidades" | "extras" | "modo" | "contexto">) {
      cambiar((e) => ({
        ...e,
        cantidades: { ...g.cantidades },
        extras: structuredClone(g.extras),
        modo: g.modo,
        contexto: { ...g.contexto },
      }));
    },
    /** Reemplaza la venta por la cuenta retomada (lo que había en el carrito se descarta). */
    retomar(c: CuentaAbierta) {
      cambiar((e) => ({
        ...e,
        cantidades: { ...c.cantidades },
        extras: structuredClone(c.extras),
        modo: c.modo,
        contexto: { ...c.contexto },
      }));
    },
  };
}

export type Venta = ReturnType<typeof crearVenta>;

let global: Venta | null = null;
/** La venta de toda la aplicación. */
export const ventaDeLaAplicacion = (): Venta => (global ??= crearVenta());

/**
 * Los extras tal como cuentan: en restaurante, mientras nadie tocó la propina, va la sugerida.
 */
export function extrasEfectivos(extras: Extras, modo: ModoVenta, sugerido: string): Extras {
  if (
    modo === "restaurante" &&
    !extras.propinaQuitada &&
    extras.propinaPorcentaje === null &&
    extras.propinaValor === null
  )
    return { ...extras, propinaPorcentaje: sugerido };
  return extras;
}
