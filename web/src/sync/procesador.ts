// Reúne los cambios que llegan en una ventana de 150 ms y los procesa de a un conjunto: primero
// una descarga del catálogo cuando tocan productos, terceros o existencias; luego avisa a la vista.
import type { Entidad, EventoCambio } from "./canal";
import { relojSistema, type Reloj } from "./reloj";

export const VENTANA_CAMBIOS_MS = 150;
/** Lo que se refresca ante un pedido de resincronización completa (todo menos bodegas). */
export const ENTIDADES_RESINCRONIZAR: readonly Entidad[] = [
  "productos",
  "terceros",
  "existencias",
  "ventas",
  "caja",
  "cartera",
  "pagar",
  "compras",
  "ajustes",
];
const DEL_CATALOGO: readonly Entidad[] = ["productos", "terceros", "existencias"];

export interface OpcionesProcesador {
  descargar: () => Promise<unknown>;
  alCambiar: (entidades: ReadonlySet<Entidad>) => void;
  reloj?: Reloj;
}

export class ProcesadorCambios {
  private pendientes = new Set<Entidad>();
  private cancelarVentana: (() => void) | null = null;
  private enCurso: Promise<void> | null = null;
  private readonly reloj: Reloj;

  constructor(private readonly o: OpcionesProcesador) {
    this.reloj = o.reloj ?? relojSistema;
  }

  recibir(e: Pick<EventoCambio, "entidad">): void {
    this.pendientes.add(e.entidad);
    this.abrirVentana();
  }

  resincronizar(): Promise<void> {
    this.pendientes = new Set(ENTIDADES_RESINCRONIZAR);
    return this.procesar();
  }

  detener(): void {
    this.cancelarVentana?.();
    this.cancelarVentana = null;
    this.pendientes = new Set();
  }

  private abrirVentana(): void {
    if (this.cancelarVentana) return;
    this.cancelarVentana = this.reloj.programar(() => {
      this.cancelarVentana = null;
      void this.procesar();
    }, VENTANA_CAMBIOS_MS);
  }

  private procesar(): Promise<void> {
    if (this.enCurso) return this.enCurso;
    const tarea = (async () => {
      const conjunto = this.pendientes;
      this.pendientes = new Set();
      if (conjunto.size === 0) return;
      if (DEL_CATALOGO.some((e) => conjunto.has(e))) await this.o.descargar().catch(() => undefined);
      this.o.alCambiar(conjunto);
    })();
    this.enCurso = tarea.finally(() => {
      this.enCurso = null;
      if (this.pendientes.size > 0) this.abrirVentana();
    });
    return this.enCurso;
  }
}
