// Proyección en memoria de los comandos aún pendientes, superpuesta a los datos del servicio
// cada vez que una vista los muestra. La aritmética vive en el núcleo (una llamada por proyección).
import {
  leerProyeccionPendientes,
  resumirVentaPendiente,
  superponerCaja,
  superponerExistencias,
  superponerResumenHoy,
  superponerTraslados,
  type AnulacionPendiente,
  type ComandoPendiente,
  type ProyeccionPendientes,
  type TrasladoPendiente,
  type VentaPendiente,
} from "../nucleo/pendientes";
import type { AlmacenLocal } from "./almacen";
import type { EstadoSincronizador } from "./sincronizador";
import type { Command } from "./tipos";

export type { VentaPendiente, TrasladoPendiente, AnulacionPendiente } from "../nucleo/pendientes";

/** Claves de caché que se marcan viejas antes de recargar la proyección. */
export const CLAVES_AL_RECARGAR = [
  "resumen",
  "productos",
  "bodega",
  "kardex",
  "cuentas",
  "antiguedad",
  "caja",
  "ventas-recientes",
  "ventas-devolver",
  "venta",
  "anulaciones-pendientes",
] as const;

/** Clave de meta con lo que movió la venta de una anulación en cola (sobrevive a una recarga). */
export const claveAnulacion = (comandoId: string): string => `anulacion.${comandoId}`;

/** Hora local (0–23) de un instante en texto; 0 si no se puede leer. */
export function horaLocal(instante: unknown): number {
  const t = typeof instante === "string" ? Date.parse(instante) : NaN;
  return Number.isNaN(t) ? 0 : new Date(t).getHours();
}

/** El resumen de una NuevaVenta para la proyección, o null si la carga no encaja. */
export function ventaPendienteDe(nuevaVenta: unknown): VentaPendiente | null {
  const creado =
    typeof nuevaVenta === "object" && nuevaVenta !== null
      ? (nuevaVenta as { creadoEn?: unknown }).creadoEn
      : undefined;
  return resumirVentaPendiente(nuevaVenta, horaLocal(creado));
}

function leerAnulacion(texto: string | null): AnulacionPendiente | null {
  if (!texto) return null;
  try {
    const a = JSON.parse(texto) as Partial<AnulacionPendiente>;
    if (typeof a.comandoId !== "string" || typeof a.ventaId !== "string" || !Array.isArray(a.lineas))
      return null;
    return {
      comandoId: a.comandoId,
      ventaId: a.ventaId,
      efectivo: String(a.efectivo ?? "0"),
      lineas: a.lineas,
    };
  } catch {
    return null;
  }
}

export class Pendientes {
  private ventas: VentaPendiente[] = [];
  private caja: ComandoPendiente[] = [];
  private traslados: TrasladoPendiente[] = [];
  private anulaciones: AnulacionPendiente[] = [];
  private readonly oyentes = new Set<() => void>();
  private cambios = 0;

  constructor(private readonly almacen: AlmacenLocal) {}

  suscribir(oyente: () => void): () => void {
    this.oyentes.add(oyente);
    return () => this.oyentes.delete(oyente);
  }
  /** Cuenta los cambios de la proyección: la instantánea para useSyncExternalStore. */
  version(): number {
    return this.cambios;
  }
  private avisar(): void {
    this.cambios += 1;
    for (const o of [...this.oyentes]) o();
  }

  obtener(): ProyeccionPendientes {
    return { ventas: this.ventas, caja: this.caja, traslados: this.traslados, anulaciones: this.anulaciones };
  }

  agregar(venta: VentaPendiente): void {
    if (this.ventas.some((v) => v.id === venta.id)) return;
    this.ventas = [...this.ventas, venta];
    this.avisar();
  }
  agregarCaja(comando: Command): void {
    if (!comando.tipo.startsWith("caja.") || this.caja.some((c) => c.id === comando.id)) return;
    this.caja = [...this.caja, comando];
    this.avisar();
  }
  agregarTraslado(traslado: TrasladoPendiente): void {
    if (this.traslados.some((t) => t.comandoId === traslado.comandoId)) return;
    this.traslados = [...this.traslados, traslado];
    this.avisar();
  }
  /**
   * Una anulación recién encolada: sus unidades vuelven y su efectivo sale del turno al instante. La
   * cola guarda solo la carga de la anulación; lo que movió la venta se guarda aparte en meta para
   * que una recarga sin conexión lo siga mostrando. Si esa escritura falla, vale hasta la recarga.
   */
  agregarAnulacion(anulacion: AnulacionPendiente): void {
    if (this.anulaciones.some((a) => a.comandoId === anulacion.comandoId)) return;
    this.anulaciones = [...this.anulaciones, anulacion];
    this.avisar();
    void this.almacen
      .escribirMeta(claveAnulacion(anulacion.comandoId), JSON.stringify(anulacion))
      .catch(() => undefined);
  }
  reemplazar(ventas: VentaPendiente[]): void {
    this.ventas = [...ventas];
    this.avisar();
  }
  reemplazarCaja(caja: ComandoPendiente[]): void {
    this.caja = [...caja];
    this.avisar();
  }
  reemplazarTraslados(traslados: TrasladoPendiente[]): void {
    this.traslados = [...traslados];
    this.avisar();
  }

  /** Rehace las tres listas desde las entradas pendientes de la cola, en orden de seq. */
  async recargarPendientes(): Promise<void> {
    const entradas = await this.almacen.listarCola("pendiente");
    const p = leerProyeccionPendientes(
      entradas.map((e) => ({
        comando: e.comando,
        hora: horaLocal((e.comando.payload as { creadoEn?: unknown } | null)?.creadoEn),
      })),
    );
    // Lo que movió cada venta anulada no está en la cola: se toma de memoria o de meta mientras su
    // comando siga pendiente, y se olvida cuando sale de la cola.
    const anulaciones: AnulacionPendiente[] = [];
    for (const e of entradas) {
      if (e.comando.tipo !== "venta.anular") continue;
      const id = e.comando.id;
      const enMemoria = this.anulaciones.find((a) => a.comandoId === id);
      const guardada =
        enMemoria ?? leerAnulacion(await this.almacen.leerMeta(claveAnulacion(id)).catch(() => null));
      if (guardada) anulaciones.push(guardada);
    }
    const siguen = new Set(anulaciones.map((a) => a.comandoId));
    for (const a of this.anulaciones)
      if (!siguen.has(a.comandoId))
        void this.almacen.borrarMeta(claveAnulacion(a.comandoId)).catch(() => undefined);
    this.ventas = p.ventas;
    this.caja = p.caja;
    this.traslados = p.traslados;
    this.anulaciones = anulaciones;
    this.avisar();
  }

  proyectarResumenHoy<R>(modelo: R): R {
    if (this.ventas.length === 0 && this.caja.length === 0) return modelo;
    return superponerResumenHoy(modelo, this.obtener());
  }
  proyectarExistencias<R>(productos: R): R {
    if (this.ventas.length === 0 && this.anulaciones.length === 0) return productos;
    return superponerExistencias(productos, this.obtener());
  }
  proyectarCaja<R>(estado: R): R {
    if (this.ventas.length === 0 && this.caja.length === 0 && this.anulaciones.length === 0) return estado;
    return superponerCaja(estado, this.obtener());
  }
  proyectarTraslados<R>(distribucion: R): R {
    if (this.traslados.length === 0) return distribucion;
    return superponerTraslados(distribucion, this.obtener());
  }

  /** Ventas con una anulación todavía en cola (leído de la cola misma). */
  async anulacionesPendientes(): Promise<Set<string>> {
    const r = new Set<string>();
    for (const e of await this.almacen.listarCola("pendiente")) {
      if (e.comando.tipo !== "venta.anular") continue;
      const id = (e.comando.payload as { ventaId?: unknown } | null)?.ventaId;
      if (typeof id === "string") r.add(id);
    }
    return r;
  }
}

/**
 * Sigue al enviador: cuando baja la cantidad pendiente, cambian los rechazados o vuelve la
 * conexión, marca viejos los datos en caché y después recarga la proyección.
 */
export function seguirEnviador(
  pendientes: Pendientes,
  suscribir: (o: (e: EstadoSincronizador) => void) => () => void,
  inicial: EstadoSincronizador,
  invalidar: (clave: string) => void,
): () => void {
  let previo = inicial;
  return suscribir((e) => {
    const antes = previo;
    previo = e;
    const recargar =
      e.pendientes < antes.pendientes ||
      e.rechazados !== antes.rechazados ||
      (antes.conexion === "sin_conexion" && e.conexion === "en_linea");
    if (!recargar) return;
    for (const c of CLAVES_AL_RECARGAR) invalidar(c);
    void pendientes.recargarPendientes().catch(() => undefined);
  });
}
