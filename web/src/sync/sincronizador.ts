// Enviador de la cola de comandos: entrega en lotes y en orden de seq, registra cada resultado,
// reintenta con espera exponencial (1 s … 60 s), se detiene sin conexión y publica su estado.
import type { AlmacenLocal } from "./almacen";
import type { Conectividad } from "./conectividad";
import { nuevoId as nuevoIdNucleo } from "../nucleo/registros";
import { ceder, relojSistema, type Reloj } from "./reloj";
import { ErrorLoteGrande, ErrorTransporte, MENSAJE_LOTE_GRANDE, type TransporteSync } from "./transporte";
import type { Command, EntradaCola, ResultadoComando, TipoComando } from "./tipos";

export interface EstadoSincronizador {
  conexion: "en_linea" | "sin_conexion";
  sincronizando: boolean;
  pendientes: number;
  rechazados: number;
  error: string | null;
  requiereAtencion: boolean;
  reintentoEn: number | null;
  ultimaSincronizacion: string | null;
}

export interface OpcionesSincronizador {
  almacen: AlmacenLocal;
  transporte: TransporteSync;
  dispositivoId: string;
  conectividad?: Conectividad;
  tamanoLote?: number;
  esperaBaseMs?: number;
  esperaMaxMs?: number;
  conservarEnviados?: boolean;
  reloj?: Reloj;
  nuevoId?: () => string;
  /**
   * Lo que el servicio avisa al aplicar un comando: se espera a que quede guardado antes de sacar el
   * comando de la cola (si falla, el comando sale igual: su efecto ya existe en el servicio).
   */
  alAviso?: (comando: Command, aviso: string) => Promise<void>;
}

export const MENSAJE_NO_CONFIRMADO = "El servidor no confirmó todos los comandos o pidió reintentar.";
export const MENSAJE_RECHAZO = "El servidor rechazó el comando.";
export const MENSAJE_DESCONOCIDO = "Error desconocido al sincronizar.";

export class Sincronizador {
  private readonly almacen: AlmacenLocal;
  private readonly transporte: TransporteSync;
  private readonly conectividad: Conectividad | undefined;
  private readonly dispositivoId: string;
  private readonly tamanoLote: number;
  private readonly esperaBaseMs: number;
  private readonly esperaMaxMs: number;
  private readonly conservarEnviados: boolean;
  private readonly reloj: Reloj;
  private readonly nuevoId: () => string;
  private readonly alAviso: OpcionesSincronizador["alAviso"];

  private estado: EstadoSincronizador;
  private readonly oyentes = new Set<(e: EstadoSincronizador) => void>();
  private corriendo = false;
  private ciclo: Promise<void> | null = null;
  private otraPasada = false;
  private fallas = 0;
  private cancelarReintento: (() => void) | null = null;
  private dejarConectividad: (() => void) | null = null;

  constructor(o: OpcionesSincronizador) {
    this.almacen = o.almacen;
    this.transporte = o.transporte;
    this.conectividad = o.conectividad;
    this.dispositivoId = o.dispositivoId;
    this.tamanoLote = o.tamanoLote ?? 20;
    this.esperaBaseMs = o.esperaBaseMs ?? 1000;
    this.esperaMaxMs = o.esperaMaxMs ?? 60_000;
    this.conservarEnviados = o.conservarEnviados ?? false;
    this.reloj = o.reloj ?? relojSistema;
    this.nuevoId = o.nuevoId ?? (() => nuevoIdNucleo(this.reloj.ahora()));
    this.alAviso = o.alAviso;
    this.estado = {
      conexion: o.conectividad && !o.conectividad.estaEnLinea() ? "sin_conexion" : "en_linea",
      sincronizando: false,
      pendientes: 0,
      rechazados: 0,
      error: null,
      requiereAtencion: false,
      reintentoEn: null,
      ultimaSincronizacion: null,
    };
  }

  obtenerEstado(): EstadoSincronizador {
    return this.estado;
  }

  suscribir(oyente: (e: EstadoSincronizador) => void): () => void {
    this.oyentes.add(oyente);
    return () => this.oyentes.delete(oyente);
  }

  private publicar(cambios: Partial<EstadoSincronizador>): void {
    this.estado = { ...this.estado, ...cambios };
    for (const o of [...this.oyentes]) o(this.estado);
  }

  iniciar(): void {
    if (this.corriendo) return;
    this.corriendo = true;
    if (this.conectividad) {
      const actual = this.conectividad.estaEnLinea() ? "en_linea" : "sin_conexion";
      if (actual !== this.estado.conexion) this.cambioConectividad(actual === "en_linea", false);
      this.dejarConectividad = this.conectividad.suscribir((v) => this.cambioConectividad(v, true));
    }
    void this.refrescarConteos().catch(() => undefined);
    void this.sincronizar();
  }

  detener(): void {
    this.corriendo = false;
    this.dejarConectividad?.();
    this.dejarConectividad = null;
    this.quitarReintento();
    if (this.estado.reintentoEn !== null) this.publicar({ reintentoEn: null });
  }

  async encolar(tipo: TipoComando, payload: unknown, id?: string): Promise<Command> {
    const comando: Command = {
      id: id ?? this.nuevoId(),
      dispositivoId: this.dispositivoId,
      tipo,
      payload,
      creadoEn: new Date(this.reloj.ahora()).toISOString(),
    };
    const entrada = await this.almacen.agregarComando(comando);
    await this.refrescarConteos();
    if (this.corriendo) void this.sincronizar();
    return entrada.comando;
  }

  /** Inicia un ciclo, o pide una pasada más al que corre. Nunca corren dos ciclos a la vez. */
  sincronizar(): Promise<void> {
    if (this.ciclo) {
      this.otraPasada = true;
      return this.ciclo;
    }
    const ciclo = (async () => {
      try {
        do {
          this.otraPasada = false;
          await this.ejecutar();
        } while (this.otraPasada);
      } finally {
        this.ciclo = null;
      }
    })();
    this.ciclo = ciclo;
    return ciclo;
  }

  async listarRechazados(): Promise<EntradaCola[]> {
    return this.almacen.listarCola("rechazado");
  }

  async descartarRechazado(id: string): Promise<void> {
    await this.almacen.eliminarEntrada(id);
    await this.refrescarConteos();
  }

  async reintentarRechazado(id: string): Promise<void> {
    await this.almacen.actualizarEntrada(id, { estado: "pendiente", intentos: 0, error: null });
    await this.refrescarConteos();
    void this.sincronizar();
  }

  private quitarReintento(): void {
    this.cancelarReintento?.();
    this.cancelarReintento = null;
  }

  private cambioConectividad(enLinea: boolean, lanzar: boolean): void {
    if (enLinea) {
      this.publicar({ conexion: "en_linea" });
      this.fallas = 0;
      if (lanzar) void this.sincronizar();
    } else {
      this.quitarReintento();
      this.publicar({ conexion: "sin_conexion", reintentoEn: null });
    }
  }

  private async ejecutar(): Promise<void> {
    this.quitarReintento();
    if (this.estado.reintentoEn !== null) this.publicar({ reintentoEn: null });
    if (this.conectividad && !this.conectividad.estaEnLinea()) return;
    this.publicar({ sincronizando: true, error: null, requiereAtencion: false });
    try {
      await this.vaciarCola();
      this.fallas = 0;
      this.publicar({ ultimaSincronizacion: new Date(this.reloj.ahora()).toISOString() });
    } catch (falla) {
      this.alFallar(falla);
    } finally {
      this.publicar({ sincronizando: false });
      await this.refrescarConteos().catch(() => undefined);
    }
  }

  private async vaciarCola(): Promise<void> {
    // Un lote que el servicio no atiende por su tamaño se parte (a lo que el servicio dice que cabe,
    // o a la mitad) y se sigue en orden; los lotes siguientes de esta pasada usan ese tamaño.
    let tamano = this.tamanoLote;
    for (;;) {
      const lote = (await this.almacen.listarCola("pendiente")).slice(0, tamano);
      if (lote.length === 0) return;
      try {
        await this.enviarLote(lote);
      } catch (falla) {
        if (!(falla instanceof ErrorLoteGrande)) throw falla;
        if (lote.length > 1) {
          tamano = Math.min(lote.length - 1, falla.maximoComandos ?? Math.ceil(lote.length / 2));
          continue;
        }
        // Un comando solo que no cabe: el servicio no lo va a atender nunca.
        const solo = lote[0]!;
        await this.registrarResultado(solo, {
          id: solo.comando.id,
          estado: "rechazado",
          error: MENSAJE_LOTE_GRANDE,
        });
      }
      await this.refrescarConteos();
      await ceder();
    }
  }

  private async enviarLote(lote: EntradaCola[]): Promise<void> {
    let resultados: ResultadoComando[];
    try {
      resultados = await this.transporte.enviarComandos(lote.map((e) => e.comando));
    } catch (falla) {
      if (!(falla instanceof ErrorLoteGrande))
        for (const e of lote)
          await this.almacen.actualizarEntrada(e.comando.id, { intentos: e.intentos + 1 });
      throw falla;
    }
    const porId = new Map<string, ResultadoComando>();
    for (const r of resultados) if (!porId.has(r.id)) porId.set(r.id, r);
    let quedoPendiente = false;
    for (const e of lote) {
      const r = porId.get(e.comando.id);
      if (r && r.estado !== "reintentar") {
        await this.registrarResultado(e, r);
      } else {
        quedoPendiente = true;
        await this.almacen.actualizarEntrada(e.comando.id, { intentos: e.intentos + 1 });
      }
    }
    if (quedoPendiente) throw new ErrorTransporte(MENSAJE_NO_CONFIRMADO, true);
  }

  private async registrarResultado(e: EntradaCola, r: ResultadoComando): Promise<void> {
    if (r.estado === "rechazado") {
      await this.almacen.actualizarEntrada(e.comando.id, {
        estado: "rechazado",
        error: r.error || MENSAJE_RECHAZO,
      });
      return;
    }
    if (r.aviso && this.alAviso)
      try {
        await this.alAviso(e.comando, r.aviso);
      } catch {
        // el aviso se pierde; el comando no, que ya está aplicado
      }
    if (this.conservarEnviados) {
      await this.almacen.actualizarEntrada(e.comando.id, { estado: r.estado as "aplicado" | "duplicado" });
    } else {
      await this.almacen.eliminarEntrada(e.comando.id);
    }
  }

  private alFallar(falla: unknown): void {
    const mensaje = falla instanceof Error && falla.message ? falla.message : MENSAJE_DESCONOCIDO;
    if (falla instanceof ErrorTransporte && !falla.recuperable) {
      this.publicar({ error: mensaje, requiereAtencion: true });
      return;
    }
    this.fallas += 1;
    const espera = Math.min(this.esperaMaxMs, this.esperaBaseMs * 2 ** Math.min(this.fallas - 1, 30));
    this.publicar({ error: mensaje, reintentoEn: this.reloj.ahora() + espera });
    if (this.corriendo) {
      this.quitarReintento();
      this.cancelarReintento = this.reloj.programar(() => {
        this.cancelarReintento = null;
        void this.sincronizar();
      }, espera);
    }
  }

  private async refrescarConteos(): Promise<void> {
    const c = await this.almacen.contarPorEstado();
    if (c.pendiente !== this.estado.pendientes || c.rechazado !== this.estado.rechazados)
      this.publicar({ pendientes: c.pendiente, rechazados: c.rechazado });
  }
}
