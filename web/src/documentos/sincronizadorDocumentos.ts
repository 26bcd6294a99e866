// Convergencia de la configuración y del historial de documentos de una empresa con el servicio.
// La copia del dispositivo manda hasta que el servicio la acepta: lo pendiente se sube (la
// configuración por PUT, cada emitido por POST) y, una vez por ejecución y solo cuando nada está
// pendiente, se trae la configuración del servicio y reemplaza la local. Las fallas son silenciosas:
// todo queda pendiente para el próximo cambio o la vuelta de la conexión.
import type { ConfiguracionDocumentos } from "../nucleo/documentos";
import {
  validarConfigDocumentos,
  validarRespuestaDocumentoEmitido,
  type DocumentoEmitido,
} from "../nucleo/registros";
import type { ClienteApi } from "../sync/api";
import type { Conectividad } from "../sync/conectividad";
import {
  almacenamientoPorOmision,
  cambiarDocumentos,
  claveDocumentos,
  versionDocumentos,
  guardarConfigDocumentos,
  interpretarDocumentos,
  registrarEmitido,
  subirPendientes,
  suscribirDocumentos,
  type AlmacenamientoDocumentos,
  type DatosAlmacenDocumentos,
} from "./almacenDocumentos";

export interface OpcionesSincronizadorDocumentos {
  empresaId: string;
  api: ClienteApi;
  conectividad: Conectividad;
  kv?: AlmacenamientoDocumentos;
  /** Ventana cuyos eventos storage avisan de escrituras de otras pestañas. */
  ventana?: Pick<Window, "addEventListener" | "removeEventListener">;
}

const igual = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

export class SincronizadorDocumentos {
  readonly empresaId: string;
  private readonly api: ClienteApi;
  private readonly conectividad: Conectividad;
  private readonly kv: AlmacenamientoDocumentos;
  private readonly ventana: OpcionesSincronizadorDocumentos["ventana"];
  private cache: { version: number; texto: string | null; datos: DatosAlmacenDocumentos } | null = null;
  private adoptada = false;
  private activo = false;
  private corriendo: Promise<void> | null = null;
  private otraVez = false;
  private limpiezas: (() => void)[] = [];

  constructor(o: OpcionesSincronizadorDocumentos) {
    this.empresaId = o.empresaId;
    this.api = o.api;
    this.conectividad = o.conectividad;
    this.kv = o.kv ?? almacenamientoPorOmision();
    this.ventana = o.ventana ?? (typeof window === "undefined" ? undefined : window);
  }

  // --- El almacén, para las vistas -------------------------------------------------------------

  /** El contenido actual; la misma referencia mientras no cambie lo guardado. */
  leer = (): DatosAlmacenDocumentos => {
    // Las vistas leen en cada dibujo: sin escrituras de por medio no se vuelve a leer el texto.
    const version = versionDocumentos();
    if (this.cache && this.cache.version === version) return this.cache.datos;
    let texto: string | null = null;
    try {
      texto = this.kv.getItem(claveDocumentos(this.empresaId));
    } catch {
      // almacenamiento inaccesible: cuenta como vacío
    }
    if (this.cache && this.cache.texto === texto) {
      this.cache.version = version;
      return this.cache.datos;
    }
    this.cache = { version, texto, datos: interpretarDocumentos(texto) };
    return this.cache.datos;
  };

  /** Avisa en cada escritura del almacén de la empresa (de esta pestaña o de otra). */
  suscribir = (oyente: () => void): (() => void) => {
    const dejar = suscribirDocumentos(this.empresaId, oyente);
    const alGuardarOtraPestana = (e: StorageEvent) => {
      if (e.key === null || e.key === claveDocumentos(this.empresaId)) oyente();
    };
    this.ventana?.addEventListener("storage", alGuardarOtraPestana as EventListener);
    return () => {
      dejar();
      this.ventana?.removeEventListener("storage", alGuardarOtraPestana as EventListener);
    };
  };

  /** Guarda la configuración y la deja por subir. */
  guardarConfig(config: ConfiguracionDocumentos): void {
    guardarConfigDocumentos(this.empresaId, config, this.kv);
  }

  /** Registra un documento emitido en el historial y lo deja por subir. */
  registrar(doc: DocumentoEmitido): void {
    registrarEmitido(this.empresaId, doc, this.kv);
  }

  // --- La sincronización ------------------------------------------------------------------------

  /** Arranca: una ronda ahora y otra en cada cambio del almacén o al volver la conexión. */
  iniciar(): () => void {
    if (this.activo) return () => this.detener();
    this.activo = true;
    this.limpiezas.push(this.suscribir(() => void this.sincronizar()));
    this.limpiezas.push(this.conectividad.suscribir((enLinea) => enLinea && void this.sincronizar()));
    void this.sincronizar();
    return () => this.detener();
  }

  detener(): void {
    this.activo = false;
    for (const l of this.limpiezas.splice(0)) l();
  }

  /**
   * Una ronda de sincronización; si llega otro cambio mientras corre, se repite al terminar. La
   * promesa se cumple cuando no queda nada por intentar en esta ronda (nunca se rechaza).
   */
  sincronizar(): Promise<void> {
    if (!this.activo || !this.conectividad.estaEnLinea()) return this.corriendo ?? Promise.resolve();
    if (this.corriendo) {
      this.otraVez = true;
      return this.corriendo;
    }
    this.corriendo = (async () => {
      try {
        do {
          this.otraVez = false;
          try {
            await this.ronda();
          } catch {
            // p. ej. el almacenamiento lleno: lo pendiente sigue pendiente
          }
        } while (this.otraVez && this.activo && this.conectividad.estaEnLinea());
      } finally {
        this.corriendo = null;
      }
    })();
    return this.corriendo;
  }

  /** Se cumple cuando termina la ronda en curso, o enseguida si no hay ninguna. */
  enCurso(): Promise<void> {
    return this.corriendo ?? Promise.resolve();
  }

  private async ronda(): Promise<void> {
    const d = this.leer();
    if (!this.adoptada && !d.pendienteConfig && d.pendientes.length === 0) await this.adoptar();
    if (d.pendienteConfig) await this.subirConfig(d.config);
    if (d.pendientes.length > 0)
      await subirPendientes(
        this.empresaId,
        (doc) =>
          this.api.pedir("/documentos/emitidos", {
            metodo: "POST",
            cuerpo: doc,
            esquema: validarRespuestaDocumentoEmitido,
          }),
        this.kv,
      );
  }

  /** Trae la configuración del servicio y reemplaza la local, salvo que entretanto haya algo por subir. */
  private async adoptar(): Promise<void> {
    let config: ConfiguracionDocumentos;
    try {
      config = await this.api.pedir("/documentos/config", { esquema: validarConfigDocumentos });
    } catch {
      return; // se reintenta en el próximo cambio
    }
    const actual = this.leer();
    if (actual.pendienteConfig) return;
    this.adoptada = true;
    if (igual(actual.config, config)) return;
    cambiarDocumentos(this.empresaId, (x) => void (x.config = config), this.kv);
  }

  private async subirConfig(config: ConfiguracionDocumentos): Promise<void> {
    try {
      await this.api.pedir("/documentos/config", {
        metodo: "PUT",
        cuerpo: config,
        esquema: validarConfigDocumentos,
      });
    } catch {
      return;
    }
    // Si se guardó otra configuración mientras subía esta, la nueva sigue pendiente.
    const actual = this.leer();
    if (actual.pendienteConfig && igual(actual.config, config))
      cambiarDocumentos(this.empresaId, (x) => void (x.pendienteConfig = false), this.kv);
  }
}
