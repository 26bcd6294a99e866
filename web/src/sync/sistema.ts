// El sistema de sincronización de un marco con sesión: ensambla la base local perezosa, el
// transporte, el enviador, el catálogo, el canal de eventos con su procesador, la proyección de
// pendientes y la numeración local; lo arranca, lo detiene y responde la bodega principal.
import {
  abrirAlmacen,
  crearAlmacenPerezoso,
  nombreBaseDatos,
  pedirPersistencia,
  type AlmacenLocal,
} from "./almacen";
import { crearClienteApi, ErrorApi, listarTodo, type ClienteApi, type Esquema } from "./api";
import { CanalEventos, type Entidad } from "./canal";
import { Catalogo, MAXIMO_PARA_VENDER, type ProductoParaVender } from "./catalogo";
import { sumarLista } from "../nucleo/dinero";
import type { RegistroCatalogo } from "./tipos";
import { conectividadNavegador, type Conectividad } from "./conectividad";
import {
  almacenEnMemoria,
  cambiarSerie,
  crearNumerador,
  guardarMemoBodega,
  leerDispositivo,
  leerMemoBodega,
  type AlmacenClaveValor,
  type Dispositivo,
  type Numerador,
} from "./dispositivo";
import { AvisosEntrega } from "./avisosEntrega";
import { Pendientes, seguirEnviador } from "./pendientes";
import { ProcesadorCambios } from "./procesador";
import { relojSistema, type Reloj } from "./reloj";
import { Sincronizador } from "./sincronizador";
import { crearTransporteSync, type ValidadorLista } from "./transporte";
import {
  bodegaPrincipal,
  kCodigoSinBodega,
  kMensajeSinBodega,
  nuevoId as nuevoIdNucleo,
  validarExistencia,
  validarLista,
  validarProducto,
  type Bodega,
} from "../nucleo/registros";

/** Lo que el motor necesita de la sesión. */
export interface SesionSync {
  obtenerToken(): string | null | undefined;
  renovarSesion(): Promise<boolean>;
  tokenVigente(): Promise<string | null | undefined>;
}

export interface OpcionesSistemaSync {
  urlBase: string;
  sesion: SesionSync;
  /** La empresa de la sesión al crear el sistema; null para una cuenta sin empresa. */
  empresaId: string | null;
  almacenClaveValor?: AlmacenClaveValor;
  conectividad?: Conectividad;
  reloj?: Reloj;
  aleatorio?: () => number;
  fetch?: typeof fetch;
  nuevoId?: () => string;
  abrir?: (nombre: string) => Promise<AlmacenLocal>;
  /** Marca como viejos los datos en caché cuya clave empieza por esta. */
  invalidar?: (clave: string) => void;
  validarProductos?: ValidadorLista;
  validarTerceros?: ValidadorLista;
  validarBodegas?: Esquema<Bodega[]>;
  /** Documento cuya visibilidad pausa y reanuda el canal. */
  documento?: Pick<Document, "hidden" | "addEventListener" | "removeEventListener">;
}

export const MENSAJE_SIN_BODEGA = kMensajeSinBodega;

/** La lista de bodegas (GET /bodegas) validada entera por el núcleo. */
export const bodegasDelServicio: Esquema<Bodega[]> = (v) =>
  Array.isArray(v)
    ? validarLista("Bodega", v)
    : { ok: false, fallas: [{ campo: "", mensaje: "Debe ser una lista" }] };

function almacenNavegador(): AlmacenClaveValor {
  try {
    if (globalThis.localStorage) return globalThis.localStorage;
  } catch {
    // el navegador puede negar el acceso (modo privado estricto)
  }
  return almacenEnMemoria();
}

export class SistemaSync {
  readonly dispositivo: Dispositivo;
  readonly serie: string;
  readonly empresaId: string;
  readonly almacen: AlmacenLocal;
  readonly sincronizador: Sincronizador;
  readonly catalogo: Catalogo;
  readonly eventos: CanalEventos;
  readonly procesador: ProcesadorCambios;
  readonly pendientes: Pendientes;
  /** Lo que el servicio avisó al aplicar comandos de la cola, hasta que el usuario lo da por visto. */
  readonly avisos: AvisosEntrega;
  readonly numerador: Numerador;
  readonly api: ClienteApi;
  readonly conectividad: Conectividad;

  private readonly kv: AlmacenClaveValor;
  private readonly oyentesCambios = new Set<(e: ReadonlySet<Entidad>) => void>();
  private readonly validarBodegas: Esquema<Bodega[]>;
  private readonly documento: OpcionesSistemaSync["documento"];
  private limpiezas: (() => void)[] = [];
  private iniciado = false;

  constructor(o: OpcionesSistemaSync) {
    const reloj = o.reloj ?? relojSistema;
    const nuevoId = o.nuevoId ?? (() => nuevoIdNucleo(reloj.ahora()));
    this.kv = o.almacenClaveValor ?? almacenNavegador();
    this.nuevoIdDispositivo = nuevoId;
    this.dispositivo = leerDispositivo(this.kv, nuevoId);
    this.serie = this.dispositivo.serie;
    this.empresaId = o.empresaId || "sin-empresa";
    const nombre = nombreBaseDatos(o.empresaId);
    const abrir = o.abrir ?? abrirAlmacen;
    this.almacen = crearAlmacenPerezoso(() => abrir(nombre));
    this.conectividad = o.conectividad ?? conectividadNavegador();
    this.validarBodegas = o.validarBodegas ?? bodegasDelServicio;
    this.documento = o.documento ?? (typeof document === "undefined" ? undefined : document);

    const transporte = crearTransporteSync({
      urlBase: o.urlBase,
      dispositivoId: this.dispositivo.id,
      tokenVigente: () => o.sesion.tokenVigente(),
      ...(o.fetch ? { fetch: o.fetch } : {}),
      ...(o.validarProductos ? { validarProductos: o.validarProductos } : {}),
      ...(o.validarTerceros ? { validarTerceros: o.validarTerceros } : {}),
    });
    this.api = crearClienteApi({
      urlBase: o.urlBase,
      obtenerToken: () => o.sesion.obtenerToken(),
      renovarSesion: () => o.sesion.renovarSesion(),
      dispositivoId: this.dispositivo.id,
      ...(o.fetch ? { fetch: o.fetch } : {}),
    });
    this.sincronizador = new Sincronizador({
      almacen: this.almacen,
      transporte,
      dispositivoId: this.dispositivo.id,
      conectividad: this.conectividad,
      tamanoLote: 20,
      esperaBaseMs: 1000,
      esperaMaxMs: 60_000,
      reloj,
      nuevoId,
      alAviso: (comando, aviso) => this.avisos.agregar(comando, aviso),
    });
    this.catalogo = new Catalogo(this.almacen, transporte, () => this.productosDelServicio());
    this.procesador = new ProcesadorCambios({
      descargar: () => this.catalogo.descargar(),
      alCambiar: (e) => {
        for (const l of [...this.oyentesCambios]) l(e);
      },
      reloj,
    });
    this.eventos = new CanalEventos({
      urlBase: o.urlBase,
      dispositivoId: this.dispositivo.id,
      tokenVigente: () => o.sesion.tokenVigente(),
      conectividad: this.conectividad,
      reloj,
      ...(o.fetch ? { fetch: o.fetch } : {}),
      ...(o.aleatorio ? { aleatorio: o.aleatorio } : {}),
      alAviso: (e) => this.procesador.recibir(e),
      alResincronizar: () => void this.procesador.resincronizar(),
      alReconectar: () => void this.procesador.resincronizar(),
    });
    this.pendientes = new Pendientes(this.almacen);
    this.avisos = new AvisosEntrega(this.almacen);
    this.numerador = crearNumerador(this.almacen, this.serie);
    this.invalidar = o.invalidar ?? (() => undefined);
    this.conEmpresa = Boolean(o.empresaId);
  }

  private readonly conEmpresa: boolean;
  private readonly nuevoIdDispositivo: () => string;

  /**
   * Guarda una serie nueva para este dispositivo (en mayúsculas); la usan los números de venta
   * desde la próxima carga. null si no son solo letras y números, hasta 8.
   */
  cambiarSerie(texto: string): string | null {
    return cambiarSerie(texto, this.kv, this.nuevoIdDispositivo);
  }
  private readonly complementos: (() => () => void)[] = [];

  /** Si el sistema pertenece a una empresa (sin ella no hay nada que converger por empresa). */
  get tieneEmpresa(): boolean {
    return this.conEmpresa;
  }

  /**
   * Suma un complemento que arranca y se detiene con el sistema (p. ej. los documentos de la
   * empresa, que viven en una capa de arriba y se inyectan aquí). Si el sistema ya corre, arranca
   * en el acto.
   */
  sumarComplemento(arrancar: () => () => void): void {
    this.complementos.push(arrancar);
    if (this.iniciado) this.limpiezas.push(arrancar());
  }

  private readonly invalidar: (clave: string) => void;

  /** Registra un oyente de los conjuntos de cambios ya procesados; devuelve cómo quitarlo. */
  suscribirCambios(oyente: (entidades: ReadonlySet<Entidad>) => void): () => void {
    this.oyentesCambios.add(oyente);
    return () => this.oyentesCambios.delete(oyente);
  }

  /** Arranca: enviador, luego canal, luego catálogo y bodega principal a la vez (sus fallas se ignoran). */
  iniciar(): Promise<void> {
    if (this.iniciado) return Promise.resolve();
    this.iniciado = true;
    void pedirPersistencia();
    this.limpiezas.push(
      seguirEnviador(
        this.pendientes,
        (l) => this.sincronizador.suscribir(l),
        this.sincronizador.obtenerEstado(),
        this.invalidar,
      ),
    );
    this.sincronizador.iniciar();
    this.eventos.iniciar();
    for (const arrancar of this.complementos) this.limpiezas.push(arrancar());
    const doc = this.documento;
    if (doc) {
      const alCambiarVisibilidad = () => (doc.hidden ? this.eventos.pausar() : this.eventos.reanudar());
      doc.addEventListener("visibilitychange", alCambiarVisibilidad);
      this.limpiezas.push(() => doc.removeEventListener("visibilitychange", alCambiarVisibilidad));
      if (doc.hidden) this.eventos.pausar();
    }
    return Promise.all([
      this.pendientes.recargarPendientes().catch(() => undefined),
      this.avisos.cargar().catch(() => undefined),
      this.catalogo.descargar().catch(() => undefined),
      this.refrescarBodegaPrincipal().catch(() => undefined),
    ]).then(() => undefined);
  }

  /** Detiene el canal y luego el enviador. */
  detener(): void {
    this.iniciado = false;
    this.eventos.detener();
    this.procesador.detener();
    this.sincronizador.detener();
    for (const l of this.limpiezas.splice(0)) l();
  }

  /** Productos activos del servicio con su stock total sumado sobre todas las bodegas. */
  private async productosDelServicio(): Promise<ProductoParaVender[]> {
    const [productos, existencias] = await Promise.all([
      listarTodo(this.api, "/productos", validarProducto),
      listarTodo(this.api, "/inventario/existencias", validarExistencia),
    ]);
    const porProducto = new Map<string, string[]>();
    for (const e of existencias)
      porProducto.set(e.productoId, [...(porProducto.get(e.productoId) ?? []), e.existencia]);
    return productos
      .filter((p) => p.activo)
      .slice(0, MAXIMO_PARA_VENDER)
      .map((p) => ({ producto: p as RegistroCatalogo, stock: sumarLista(porProducto.get(p.id) ?? []) }));
  }

  /** La bodega principal: meta, luego la memoria del navegador, luego el servicio. */
  async bodegaPrincipal(): Promise<string> {
    const guardada = await this.almacen.leerMeta("bodega.principal");
    if (guardada) return guardada;
    const memo = leerMemoBodega(this.kv, this.empresaId);
    if (memo) return memo;
    return this.refrescarBodegaPrincipal();
  }

  /** Pregunta al servicio y guarda la respuesta en meta y en la memoria. */
  async refrescarBodegaPrincipal(): Promise<string> {
    const bodegas = await this.api.pedir("/bodegas", { esquema: this.validarBodegas });
    const b = bodegaPrincipal(bodegas);
    if (!b) throw new ErrorApi(MENSAJE_SIN_BODEGA, 404, kCodigoSinBodega);
    await this.almacen.escribirMeta("bodega.principal", b.id);
    guardarMemoBodega(this.kv, this.empresaId, b.id);
    return b.id;
  }
}

/** Llama a fn cuando la interfaz queda ociosa por primera vez, a más tardar en maxMs. */
export function alQuedarOcioso(fn: () => void, maxMs = 800): () => void {
  const g = globalThis as typeof globalThis & {
    requestIdleCallback?: (cb: () => void, o?: { timeout: number }) => number;
    cancelIdleCallback?: (id: number) => void;
  };
  if (g.requestIdleCallback && g.cancelIdleCallback) {
    const id = g.requestIdleCallback(fn, { timeout: maxMs });
    return () => g.cancelIdleCallback!(id);
  }
  const id = setTimeout(fn, 0);
  return () => clearTimeout(id);
}
