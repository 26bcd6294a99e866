// Canal de eventos del servicio (Server-Sent Events sobre fetch): encabezados, last-event-id,
// límite de silencio de 70 s, reconexión 1 s … 30 s con hasta 30 % al azar, pausa al ocultarse la
// página o perder la conexión, y un número de generación que descarta el trabajo de conexiones viejas.
import type { Conectividad } from "./conectividad";
import { relojSistema, type Reloj } from "./reloj";
import { LectorSse, type EventoSse } from "./sse";

export const ENTIDADES = [
  "productos",
  "terceros",
  "existencias",
  "ventas",
  "caja",
  "cartera",
  "pagar",
  "compras",
  "ajustes",
  "bodegas",
] as const;
export type Entidad = (typeof ENTIDADES)[number];

export interface EventoCambio {
  tipo: "cambio";
  entidad: Entidad;
  id: string | null;
  actualizadoEn: string;
  dispositivoId: string | null;
}

export type FaseCanal = "detenido" | "conectando" | "conectado" | "reconectando" | "pausado";

export interface EstadoCanal {
  canal: FaseCanal;
  ultimoId: string | null;
  ultimoAviso: string | null;
  reintentoEn: number | null;
}

export interface OpcionesCanal {
  urlBase: string;
  dispositivoId: string;
  tokenVigente?: () => Promise<string | null | undefined>;
  conectividad?: Conectividad;
  fetch?: typeof fetch;
  reloj?: Reloj;
  aleatorio?: () => number;
  esperaBaseMs?: number;
  esperaMaxMs?: number;
  silencioMs?: number;
  alAviso?: (e: EventoCambio) => void;
  alResincronizar?: () => void;
  alReconectar?: () => void;
}

const entidades = new Set<string>(ENTIDADES);

/** Los datos de un evento cambio bien formado, o null. */
export function leerCambio(v: unknown): EventoCambio | null {
  if (typeof v !== "object" || v === null) return null;
  const o = v as Record<string, unknown>;
  if (o.tipo !== "cambio" || typeof o.entidad !== "string" || !entidades.has(o.entidad)) return null;
  if (o.id !== null && !(typeof o.id === "string" && o.id.length <= 64)) return null;
  if (typeof o.actualizadoEn !== "string") return null;
  if (o.dispositivoId !== null && !(typeof o.dispositivoId === "string" && o.dispositivoId.length <= 60))
    return null;
  return {
    tipo: "cambio",
    entidad: o.entidad as Entidad,
    id: o.id,
    actualizadoEn: o.actualizadoEn,
    dispositivoId: o.dispositivoId,
  };
}

class FallaCanal extends Error {}

export class CanalEventos {
  private readonly o: OpcionesCanal;
  private readonly reloj: Reloj;
  private estado: EstadoCanal = { canal: "detenido", ultimoId: null, ultimoAviso: null, reintentoEn: null };
  private readonly oyentes = new Set<(e: EstadoCanal) => void>();
  private iniciado = false;
  private oculto = false;
  private fallas = 0;
  private generacion = 0;
  private interrumpido = false;
  private abortar: AbortController | null = null;
  private cancelarIntento: (() => void) | null = null;
  private cancelarSilencio: (() => void) | null = null;
  private dejarConectividad: (() => void) | null = null;

  constructor(opciones: OpcionesCanal) {
    this.o = opciones;
    this.reloj = opciones.reloj ?? relojSistema;
  }

  obtenerEstado(): EstadoCanal {
    return this.estado;
  }
  suscribir(oyente: (e: EstadoCanal) => void): () => void {
    this.oyentes.add(oyente);
    return () => this.oyentes.delete(oyente);
  }
  private publicar(c: Partial<EstadoCanal>): void {
    this.estado = { ...this.estado, ...c };
    for (const o of [...this.oyentes]) o(this.estado);
  }

  private enLinea(): boolean {
    return this.o.conectividad ? this.o.conectividad.estaEnLinea() : true;
  }

  iniciar(): void {
    if (this.iniciado) return;
    this.iniciado = true;
    this.fallas = 0;
    this.interrumpido = false;
    this.dejarConectividad =
      this.o.conectividad?.suscribir((v) => (v ? this.despertar() : this.dormir())) ?? null;
    if (this.enLinea() && !this.oculto) void this.conectar(this.estado.canal === "detenido");
  }

  detener(): void {
    this.iniciado = false;
    this.cortar();
    this.dejarConectividad?.();
    this.dejarConectividad = null;
    this.publicar({ canal: "detenido", reintentoEn: null });
  }

  /** La página se ocultó: corta la conexión y no programa nada. */
  pausar(): void {
    this.oculto = true;
    this.dormir();
  }

  /** La página volvió a verse: reconecta enseguida si nada más la mantiene en pausa. */
  reanudar(): void {
    this.oculto = false;
    this.despertar();
  }

  private dormir(): void {
    if (!this.iniciado || this.estado.canal === "detenido") return;
    this.cortar();
    this.interrumpido = true;
    this.publicar({ canal: "pausado", reintentoEn: null });
  }

  private despertar(): void {
    if (!this.iniciado || this.oculto || !this.enLinea()) return;
    if (this.estado.canal === "conectado" || this.estado.canal === "conectando") return;
    const primera = this.estado.canal === "detenido";
    this.fallas = 0;
    void this.conectar(primera);
  }

  /** Cancela la conexión actual: aborta la petición, el intento programado y el reloj de silencio. */
  private cortar(): void {
    this.generacion++;
    this.abortar?.abort();
    this.abortar = null;
    this.cancelarIntento?.();
    this.cancelarIntento = null;
    this.cancelarSilencio?.();
    this.cancelarSilencio = null;
  }

  private async conectar(primera: boolean): Promise<void> {
    this.cortar();
    const gen = this.generacion;
    const control = new AbortController();
    this.abortar = control;
    this.publicar({
      canal: primera && !this.interrumpido ? "conectando" : "reconectando",
      reintentoEn: null,
    });
    let fallo = false;
    try {
      const h: Record<string, string> = {
        accept: "text/event-stream",
        "x-dispositivo-id": this.o.dispositivoId,
      };
      const token = await this.o.tokenVigente?.();
      if (gen !== this.generacion) return;
      if (token) h.authorization = `Bearer ${token}`;
      if (this.estado.ultimoId !== null) h["last-event-id"] = this.estado.ultimoId;
      const hacerFetch = this.o.fetch ?? ((u, i) => globalThis.fetch(u, i));
      const r = await hacerFetch(`${this.o.urlBase.replace(/\/+$/, "")}/sync/eventos`, {
        headers: h,
        signal: control.signal,
        credentials: "include",
      });
      if (gen !== this.generacion) return;
      if (r.status < 200 || r.status > 299 || !r.body)
        throw new FallaCanal(`El canal respondió ${r.status}.`);
      this.alConectar();
      await this.leer(r.body, gen, control);
    } catch {
      fallo = true;
    }
    if (gen !== this.generacion) return;
    this.cancelarSilencio?.();
    this.cancelarSilencio = null;
    if (fallo) this.fallas++;
    this.interrumpido = true;
    if (this.iniciado) this.programarIntento();
  }

  private alConectar(): void {
    this.fallas = 0;
    const tras = this.interrumpido;
    this.interrumpido = false;
    this.publicar({ canal: "conectado", reintentoEn: null });
    if (tras && this.estado.ultimoId === null) this.o.alReconectar?.();
  }

  private async leer(
    cuerpo: ReadableStream<Uint8Array>,
    gen: number,
    control: AbortController,
  ): Promise<void> {
    const lector = cuerpo.getReader();
    const decodificador = new TextDecoder("utf-8");
    const sse = new LectorSse((e) => {
      if (gen === this.generacion) this.atender(e);
    });
    let silencio = false;
    const vigilar = () => {
      this.cancelarSilencio?.();
      this.cancelarSilencio = this.reloj.programar(() => {
        silencio = true;
        control.abort();
        void lector.cancel().catch(() => undefined);
      }, this.o.silencioMs ?? 70_000);
    };
    vigilar();
    for (;;) {
      const { done, value } = await lector.read();
      if (gen !== this.generacion) return;
      if (silencio) throw new FallaCanal("silencio");
      if (done) {
        sse.alimentar(decodificador.decode());
        return;
      }
      vigilar();
      sse.alimentar(decodificador.decode(value, { stream: true }));
    }
  }

  private atender(e: EventoSse): void {
    if (e.id !== null && e.id !== this.estado.ultimoId) this.publicar({ ultimoId: e.id });
    let datos: unknown;
    try {
      datos = JSON.parse(e.datos);
    } catch {
      return;
    }
    const esResincronizar =
      typeof datos === "object" && datos !== null && (datos as { tipo?: unknown }).tipo === "resincronizar";
    if (e.nombre === "resincronizar" && esResincronizar) {
      this.o.alResincronizar?.();
      return;
    }
    const cambio = leerCambio(datos);
    if (!cambio || cambio.dispositivoId === this.o.dispositivoId) return;
    this.publicar({ ultimoAviso: cambio.actualizadoEn });
    this.o.alAviso?.(cambio);
  }

  private programarIntento(): void {
    const base = this.o.esperaBaseMs ?? 1000;
    const tope = this.o.esperaMaxMs ?? 30_000;
    const azar = (this.o.aleatorio ?? Math.random)();
    const espera = Math.round(
      Math.min(tope, base * 2 ** Math.min(Math.max(this.fallas, 1) - 1, 30)) * (1 + azar * 0.3),
    );
    this.publicar({ canal: "reconectando", reintentoEn: this.reloj.ahora() + espera });
    const gen = this.generacion;
    this.cancelarIntento = this.reloj.programar(() => {
      if (gen !== this.generacion) return;
      this.cancelarIntento = null;
      void this.conectar(false);
    }, espera);
  }
}
