// Superposición de comandos pendientes (aritmética de dinero en el núcleo). Cada proyección es una
// sola llamada al núcleo con JSON de ida y vuelta; los campos que el núcleo no conoce vuelven tal cual.
import { enlaces, valor, type FallaNucleo } from "./modulo";

type T = string | FallaNucleo;
interface EnlacesPendientes {
  pendientesResumirVenta(venta: string, hora: number): T;
  pendientesLeer(entradas: string): T;
  pendientesResumenHoy(modelo: string, proyeccion: string): T;
  pendientesExistencias(productos: string, proyeccion: string): T;
  pendientesCaja(estado: string, proyeccion: string): T;
  pendientesTraslados(distribucion: string, proyeccion: string): T;
}
const m = () => enlaces<EnlacesPendientes>();

/** Resumen de una venta en cola: montos en texto decimal canónico. */
export interface VentaPendiente {
  id: string;
  total: string;
  efectivo: string;
  propinas: Record<string, string>;
  hora: number;
  lineas: { productoId: string; cantidad: string }[];
  /** Lo que el cliente queda debiendo (la venta a crédito o la parte fiada de una dividida). */
  credito?: string;
  /** null: venta de mostrador. */
  terceroId?: string | null;
}

/** Una anulación en cola con lo que su venta había movido (lo que se revierte al instante). */
export interface AnulacionPendiente {
  comandoId: string;
  ventaId: string;
  /** Lo que la venta dejó en el cajón. */
  efectivo: string;
  lineas: { productoId: string; cantidad: string }[];
}

/** Un comando tal como se guarda en la cola (forma mínima que el núcleo lee). */
export interface ComandoPendiente {
  id: string;
  tipo: string;
  payload: unknown;
  creadoEn: string;
  dispositivoId?: string;
}

/** Carga de un traslado pendiente con el id del comando que la lleva. */
export type TrasladoPendiente = Record<string, unknown> & { comandoId: string };

export interface ProyeccionPendientes {
  ventas: VentaPendiente[];
  /** Solo en memoria: la cola guarda la carga de la anulación, no lo que movió su venta. */
  anulaciones?: AnulacionPendiente[];
  caja: ComandoPendiente[];
  traslados: TrasladoPendiente[];
}

const leer = <R>(v: T): R => JSON.parse(valor(v)) as R;

/** El resumen de una NuevaVenta, o null cuando la carga no es una venta bien formada. */
export function resumirVentaPendiente(nuevaVenta: unknown, hora: number): VentaPendiente | null {
  return leer<VentaPendiente | null>(
    m().pendientesResumirVenta(JSON.stringify(nuevaVenta), Math.trunc(hora)),
  );
}

/** Reconstruye la proyección desde los comandos pendientes (en orden de cola) y la hora local de cada venta. */
export function leerProyeccionPendientes(
  entradas: readonly { comando: ComandoPendiente; hora: number }[],
): ProyeccionPendientes {
  return leer<ProyeccionPendientes>(m().pendientesLeer(JSON.stringify(entradas)));
}

export function superponerResumenHoy<R>(modelo: R, p: ProyeccionPendientes): R {
  return leer<R>(m().pendientesResumenHoy(JSON.stringify(modelo), JSON.stringify(p)));
}
export function superponerExistencias<R>(productos: R, p: ProyeccionPendientes): R {
  return leer<R>(
    m().pendientesExistencias(
      JSON.stringify(productos),
      JSON.stringify({ ventas: p.ventas, anulaciones: p.anulaciones ?? [] }),
    ),
  );
}
export function superponerCaja<R>(estado: R, p: ProyeccionPendientes): R {
  return leer<R>(m().pendientesCaja(JSON.stringify(estado), JSON.stringify(p)));
}
export function superponerTraslados<R>(distribucion: R, p: ProyeccionPendientes): R {
  return leer<R>(
    m().pendientesTraslados(JSON.stringify(distribucion), JSON.stringify({ traslados: p.traslados })),
  );
}
