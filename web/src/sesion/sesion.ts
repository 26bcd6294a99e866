// Servicio de sesión: quién ingresó, el token de acceso con su renovación en segundo plano, la
// credencial de renovación, la restauración al arrancar, el acceso de soporte y la salida.
// Todo corre en el único hilo de la interfaz; la concurrencia es entre peticiones pendientes.
import { crearClienteSesion, esSinRed, type OpcionesPedidoSesion, type PedirSesion } from "./clienteSesion";
import {
  leerCorreoVerificado,
  leerEmpresa,
  leerOk,
  leerPrimeraBodega,
  leerProveedores,
  leerRespuestaToken,
  leerYo,
} from "./lectura";
import { claveBodegaPrincipal } from "../sync/dispositivo";
import type {
  CredencialProveedor,
  DatosRegistro,
  Empresa,
  EstadoSesion,
  Proveedor,
  ProveedorDisponible,
  RespuestaToken,
} from "./tipos";

/** Renovar este tanto antes del vencimiento. */
export const MARGEN_RENOVACION_MS = 60_000;
/** El temporizador de renovación nunca dispara antes de esto. */
export const TEMPORIZADOR_MINIMO_MS = 5_000;
/** Reintento de renovación tras una falla de red. */
export const REINTENTO_SIN_RED_MS = 60_000;

export const MARCA_SESION_PREVIA = "tolvena.sesion-previa";
/**
 * Quién ingresó por última vez en este dispositivo (usuario, empresa y cuenta, nunca tokens): con
 * ella, un arranque sin red abre la sesión que había para seguir vendiendo, y la renovación espera a
 * que vuelva la conexión.
 */
export const SESION_DEL_DISPOSITIVO = "tolvena.sesion-dispositivo";
export const FRAGMENTO_SOPORTE = "#sesion-soporte=";

export const MOTIVO_VENCIDA = "Tu sesión venció. Ingresa de nuevo para continuar.";
export const SOPORTE_NO_VALIDO = "El acceso de soporte venció o no es válido.";
export const SOPORTE_TERMINO = "Terminó el acceso de soporte.";
export const SOPORTE_REVOCADO = "El acceso de soporte venció o fue revocado.";

/** Dónde vive la credencial de renovación (el llavero del cascarón). Sin almacén, vive en la cookie del servicio. */
export interface AlmacenRefresco {
  leer(): Promise<string | null>;
  guardar(valor: string): Promise<void>;
  borrar(): Promise<void>;
}

/** La dirección de la página, para leer y quitar el fragmento de soporte. */
export interface UbicacionPagina {
  fragmento(): string;
  quitarFragmento(): void;
}

export interface OpcionesSesion {
  urlApi: string;
  almacen?: AlmacenRefresco | null;
  tipoCliente?: "escritorio" | null;
  /** Reemplaza el transporte HTTP (pruebas). */
  fetch?: typeof fetch;
  ubicacion?: UbicacionPagina;
  almacenLocal?: Pick<Storage, "getItem" | "setItem" | "removeItem">;
  /** Las respuestas se leen después de esto (la carga del núcleo que valida los registros). */
  antesDeLeer?: Promise<unknown>;
  /** Aviso de que volvió la red (por omisión, el evento "online" de la ventana). */
  alVolverLaRed?: (f: () => void) => () => void;
}

interface SesionGuardada {
  usuario: EstadoSesion["usuario"];
  empresa: Empresa;
  cuenta: EstadoSesion["cuenta"];
}

function leerSesionGuardada(crudo: string | null): SesionGuardada | null {
  if (!crudo) return null;
  try {
    const v = JSON.parse(crudo) as Partial<SesionGuardada> | null;
    const u = v?.usuario;
    const e = v?.empresa;
    const c = v?.cuenta;
    if (!u || typeof u.id !== "string" || typeof u.empresaId !== "string" || typeof u.rol !== "string")
      return null;
    if (!e || typeof e.id !== "string" || e.id !== u.empresaId || !Array.isArray(e.modulos)) return null;
    if (!c || c.onboardingCompleto !== true || typeof c.correoVerificado !== "boolean") return null;
    return { usuario: u, empresa: e, cuenta: c };
  } catch {
    return null;
  }
}

function escucharRed(f: () => void): () => void {
  if (typeof window === "undefined") return () => undefined;
  window.addEventListener("online", f);
  return () => window.removeEventListener("online", f);
}

const ESTADO_INICIAL: EstadoSesion = {
  fase: "iniciando",
  usuario: null,
  empresa: null,
  motivo: null,
  debeCambiarClave: false,
  cuenta: { onboardingCompleto: true, correoVerificado: true },
};

const ubicacionDelNavegador: UbicacionPagina = {
  fragmento: () => window.location.hash,
  quitarFragmento: () =>
    window.history.replaceState(window.history.state, "", window.location.pathname + window.location.search),
};

function almacenLocalSeguro(): OpcionesSesion["almacenLocal"] {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

/** Lee la parte central de un token de soporte (base64url con JSON). */
export function leerTokenSoporte(
  token: string,
): { actor: string; soloLectura: boolean; venceEn: number } | null {
  try {
    const medio = token.split(".")[1];
    if (!medio) return null;
    const b64 = medio
      .replace(/-/g, "+")
      .replace(/_/g, "/")
      .padEnd(Math.ceil(medio.length / 4) * 4, "=");
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const datos = JSON.parse(new TextDecoder().decode(bytes)) as {
      act?: unknown;
      exp?: unknown;
      ro?: unknown;
    };
    if (typeof datos.act !== "string" || typeof datos.exp !== "number" || !Number.isFinite(datos.exp))
      return null;
    return { actor: datos.act, soloLectura: datos.ro === true, venceEn: datos.exp * 1000 };
  } catch {
    return null;
  }
}

export type ServicioSesion = ReturnType<typeof crearSesion>;

export function crearSesion(opciones: OpcionesSesion) {
  const almacen = opciones.almacen ?? null;
  const ubicacion = opciones.ubicacion ?? ubicacionDelNavegador;
  const local = opciones.almacenLocal ?? almacenLocalSeguro();

  let estado: EstadoSesion = ESTADO_INICIAL;
  const oyentes = new Set<() => void>();
  let token: string | null = null;
  let venceEn = 0;
  let temporizador: ReturnType<typeof setTimeout> | null = null;
  let renovacion: Promise<boolean> | null = null;
  let restauracion: Promise<void> | null = null;
  /** `undefined` mientras no se haya leído del almacén. */
  let credencial: string | null | undefined = undefined;
  /** Cambia con cada apertura o descarte: una respuesta vieja no pisa una sesión nueva. */
  let generacion = 0;
  /** La última renovación falló por falta de red. */
  let sinRedAlRenovar = false;
  let dejarDeEsperarRed: (() => void) | null = null;

  const pedir: PedirSesion = crearClienteSesion({
    urlBase: opciones.urlApi,
    obtenerToken: () => token,
    cabeceras: opciones.tipoCliente ? { "x-tolvena-cliente": opciones.tipoCliente } : undefined,
    fetch: opciones.fetch,
    antesDeLeer: opciones.antesDeLeer,
  });
  const post = <T>(ruta: string, cuerpo: unknown, leer: (v: unknown) => T, extra?: OpcionesPedidoSesion) =>
    pedir(ruta, { metodo: "POST", cuerpo, ...extra }, leer);

  function fijar(nuevo: EstadoSesion) {
    estado = nuevo;
    recordarSesion(nuevo);
    for (const o of [...oyentes]) o();
  }

  /** Guarda la sesión completa (no la de soporte ni la que debe cambiar la clave) para arrancar sin red. */
  function recordarSesion(e: EstadoSesion) {
    if (e.fase !== "activa" || e.soporte || e.debeCambiarClave || !e.empresa || !e.usuario) return;
    if (!e.cuenta.onboardingCompleto) return;
    local_.poner(
      SESION_DEL_DISPOSITIVO,
      JSON.stringify({ usuario: e.usuario, empresa: e.empresa, cuenta: e.cuenta }),
    );
  }

  const local_ = {
    leer: (k: string) => {
      try {
        return local?.getItem(k) ?? null;
      } catch {
        return null;
      }
    },
    poner: (k: string, v: string) => {
      try {
        local?.setItem(k, v);
      } catch {
        // almacenamiento lleno o bloqueado: la marca es solo una pista
      }
    },
    quitar: (k: string) => {
      try {
        local?.removeItem(k);
      } catch {
        // igual
      }
    },
  };

  async function leerCredencial(): Promise<string | null> {
    if (credencial !== undefined) return credencial;
    if (!almacen) return (credencial = null);
    try {
      const v = await almacen.leer();
      credencial = typeof v === "string" && v.length > 0 ? v : null;
    } catch {
      credencial = null;
    }
    return credencial;
  }

  async function olvidarCredencial() {
    credencial = null;
    local_.quitar(MARCA_SESION_PREVIA);
    local_.quitar(SESION_DEL_DISPOSITIVO);
    if (!almacen) return;
    try {
      await almacen.borrar();
    } catch {
      // un fallo al borrar se ignora
    }
  }

  const cabeceraRefresco = (c: string | null) => (c ? { "x-tolvena-refresh": c } : undefined);

  function detenerTemporizador() {
    if (temporizador !== null) clearTimeout(temporizador);
    temporizador = null;
  }

  function programar(ms: number, accion: () => void) {
    detenerTemporizador();
    temporizador = setTimeout(() => {
      temporizador = null;
      accion();
    }, ms);
  }

  function guardarToken(r: RespuestaToken) {
    token = r.accessToken;
    venceEn = Date.now() + r.expiraEnSegundos * 1000;
    programar(Math.max(r.expiraEnSegundos * 1000 - MARGEN_RENOVACION_MS, TEMPORIZADOR_MINIMO_MS), () => {
      void renovar();
    });
    if (r.refresco) {
      credencial = r.refresco;
      if (almacen) almacen.guardar(r.refresco).catch(() => undefined);
    }
    local_.poner(MARCA_SESION_PREVIA, "1");
  }

  function descartar(motivo: string | null, fase: "anonima" | "expirada" = "anonima") {
    generacion++;
    token = null;
    venceEn = 0;
    detenerTemporizador();
    dejarDeEsperarRed?.();
    dejarDeEsperarRed = null;
    fijar({ ...ESTADO_INICIAL, fase, motivo });
  }

  async function leerVerificado(anterior: boolean): Promise<boolean> {
    try {
      return await pedir("/auth/yo", {}, leerCorreoVerificado);
    } catch {
      return anterior;
    }
  }

  async function recordarBodega(empresaId: string) {
    try {
      const id = await pedir("/bodegas", {}, leerPrimeraBodega);
      if (id) local_.poner(claveBodegaPrincipal(empresaId), JSON.stringify(id));
    } catch {
      // la bodega principal es una comodidad
    }
  }

  async function activar(r: RespuestaToken) {
    const gen = generacion;
    if (r.debeCambiarClave) {
      fijar({
        fase: "activa",
        usuario: r.usuario,
        empresa: null,
        motivo: null,
        debeCambiarClave: true,
        cuenta: { onboardingCompleto: true, correoVerificado: true },
      });
      return;
    }
    const [empresa, verificado] = await Promise.all([
      pedir("/empresas/actual", {}, leerEmpresa),
      leerVerificado(true),
      recordarBodega(r.usuario.empresaId),
    ]);
    if (gen !== generacion) return;
    fijar({
      fase: "activa",
      usuario: r.usuario,
      empresa,
      motivo: null,
      debeCambiarClave: false,
      cuenta: { onboardingCompleto: empresa.onboardingCompleto, correoVerificado: verificado },
    });
  }

  /** Abre la sesión con la respuesta de token de cualquier petición de ingreso. */
  async function abrir(respuesta: Promise<RespuestaToken>): Promise<void> {
    const r = await respuesta;
    generacion++;
    guardarToken(r);
    try {
      await activar(r);
    } catch (e) {
      descartar(null);
      throw e;
    }
  }

  async function hacerRenovacion(): Promise<boolean> {
    const gen = generacion;
    sinRedAlRenovar = false;
    const abiertaSinRed = estado.fase === "activa" && token === null;
    const c = await leerCredencial();
    let r: RespuestaToken;
    try {
      r = await post("/auth/refrescar", undefined, leerRespuestaToken, { cabeceras: cabeceraRefresco(c) });
    } catch (e) {
      if (gen !== generacion) return false;
      sinRedAlRenovar = esSinRed(e);
      const activa = estado.fase === "activa";
      if (activa && esSinRed(e)) {
        programar(REINTENTO_SIN_RED_MS, () => void renovar());
        return false;
      }
      if (!esSinRed(e)) await olvidarCredencial();
      token = null;
      venceEn = 0;
      detenerTemporizador();
      if (activa) descartar(MOTIVO_VENCIDA, "expirada");
      return false;
    }
    if (gen !== generacion) return false;
    guardarToken(r);
    if (estado.fase === "activa" && estado.empresa && !r.debeCambiarClave) {
      fijar({ ...estado, usuario: r.usuario, debeCambiarClave: false });
      // La empresa de una sesión abierta sin red es la guardada: se vuelve a leer ahora que hay red.
      if (abiertaSinRed) void servicio.refrescarCuenta().catch(() => undefined);
      return true;
    }
    try {
      await activar(r);
      return true;
    } catch {
      descartar(null);
      return false;
    }
  }

  /** Renueva ya; se une a una renovación en curso. Responde si se obtuvo un token nuevo. */
  function renovar(): Promise<boolean> {
    if (estado.soporte) return Promise.resolve(false);
    renovacion ??= hacerRenovacion().finally(() => {
      renovacion = null;
    });
    return renovacion;
  }

  async function restaurarSoporte(crudo: string) {
    const datos = leerTokenSoporte(crudo);
    if (!datos || datos.venceEn <= Date.now()) {
      fijar({ ...ESTADO_INICIAL, fase: "expirada", motivo: SOPORTE_NO_VALIDO });
      return;
    }
    token = crudo;
    venceEn = datos.venceEn;
    try {
      const [usuario, empresa] = await Promise.all([
        pedir("/auth/yo", {}, leerYo),
        pedir("/empresas/actual", {}, leerEmpresa),
      ]);
      fijar({
        fase: "activa",
        usuario,
        empresa,
        motivo: null,
        debeCambiarClave: false,
        cuenta: { onboardingCompleto: true, correoVerificado: true },
        soporte: datos,
      });
      programar(Math.max(datos.venceEn - Date.now(), TEMPORIZADOR_MINIMO_MS), () =>
        descartar(SOPORTE_TERMINO, "expirada"),
      );
    } catch {
      token = null;
      venceEn = 0;
      fijar({ ...ESTADO_INICIAL, fase: "expirada", motivo: SOPORTE_REVOCADO });
    }
  }

  async function hacerRestauracion() {
    const fragmento = ubicacion.fragmento();
    if (fragmento.startsWith(FRAGMENTO_SOPORTE)) {
      const crudo = fragmento.slice(FRAGMENTO_SOPORTE.length).trim();
      ubicacion.quitarFragmento();
      await restaurarSoporte(crudo);
      return;
    }
    const marca = local_.leer(MARCA_SESION_PREVIA) === "1";
    if (marca || (await leerCredencial())) await renovar();
    if (estado.fase === "iniciando" && sinRedAlRenovar) abrirSinRed();
    if (estado.fase === "iniciando") fijar({ ...ESTADO_INICIAL, fase: "anonima" });
  }

  /**
   * Arranque sin red con una sesión previa en este dispositivo: se abre con lo guardado y sin token
   * (lo que pida el servicio falla como sin conexión y las ventas van a la cola), y se renueva al volver
   * la red o en el reintento de siempre. Si el servicio rechaza entonces la credencial, la sesión vence.
   */
  function abrirSinRed() {
    const guardada = leerSesionGuardada(local_.leer(SESION_DEL_DISPOSITIVO));
    if (!guardada) return;
    fijar({ ...ESTADO_INICIAL, fase: "activa", ...guardada });
    programar(REINTENTO_SIN_RED_MS, () => void renovar());
    dejarDeEsperarRed?.();
    const dejar = (opciones.alVolverLaRed ?? escucharRed)(() => {
      if (estado.fase !== "activa" || token) return;
      void renovar().then((ok) => {
        if (ok || estado.fase !== "activa") dejar();
      });
    });
    dejarDeEsperarRed = dejar;
  }

  async function salir() {
    const soporte = !!estado.soporte;
    if (!soporte) {
      const c = await leerCredencial();
      try {
        await post("/auth/salir", undefined, leerOk, { cabeceras: cabeceraRefresco(c) });
      } catch {
        // salir nunca falla para el usuario
      }
      await olvidarCredencial();
    }
    descartar(null);
  }

  const servicio = {
    suscribir(oyente: () => void): () => void {
      oyentes.add(oyente);
      return () => oyentes.delete(oyente);
    },
    obtenerEstado: () => estado,
    obtenerToken: () => token,
    estaActiva: () => estado.fase === "activa",
    /** El token de acceso, renovado antes si vence dentro del margen. */
    async tokenVigente(): Promise<string | null> {
      // Sin token con la sesión activa: se abrió sin red y la renovación queda para cuando haya red.
      const renovable = estado.fase === "activa" && !estado.soporte;
      if (renovable && (!token || venceEn - Date.now() <= MARGEN_RENOVACION_MS)) await renovar();
      return token;
    },
    /** Restauración al arrancar: la primera llamada la inicia y todas reciben el mismo resultado. */
    restaurar(): Promise<void> {
      restauracion ??= hacerRestauracion();
      return restauracion;
    },
    renovar,
    /** Para el cliente general de la API: renovar tras un 401. */
    renovarSesion: () => renovar(),
    iniciar: (correo: string, clave: string) =>
      abrir(post("/auth/login", { correo, clave }, leerRespuestaToken)),
    registrar: (d: DatosRegistro) =>
      abrir(post("/auth/registro", { ...d, aceptaTerminos: true }, leerRespuestaToken)),
    iniciarConProveedor: (proveedor: Proveedor, c: CredencialProveedor) =>
      abrir(
        post(
          "/auth/oauth",
          { proveedor, idToken: c.idToken, nonce: c.nonce, ...(c.nombre ? { nombre: c.nombre } : {}) },
          leerRespuestaToken,
        ),
      ),
    cambiarClave: (actual: string, nueva: string) =>
      abrir(post("/auth/cambiar-clave", { claveActual: actual, claveNueva: nueva }, leerRespuestaToken)),
    async proveedores(): Promise<ProveedorDisponible[]> {
      try {
        return await pedir("/auth/proveedores", {}, leerProveedores);
      } catch {
        return [];
      }
    },
    recuperarClave: (correo: string) => post("/auth/recuperar", { correo }, leerOk),
    restablecerClave: (codigo: string, clave: string) =>
      post("/auth/restablecer", { token: codigo, clave }, leerOk),
    async verificarCorreo(codigo: string): Promise<void> {
      await post("/auth/verificar-correo", { token: codigo }, leerOk);
      if (estado.fase === "activa") await servicio.refrescarCuenta().catch(() => undefined);
    },
    reenviarVerificacion: () => post("/auth/reenviar-verificacion", undefined, leerOk),
    /** Vuelve a leer la empresa y el indicador de correo verificado. */
    async refrescarCuenta(): Promise<void> {
      const previo = estado.cuenta.correoVerificado;
      const [empresa, verificado] = await Promise.all([
        pedir("/empresas/actual", {}, leerEmpresa),
        leerVerificado(previo),
      ]);
      if (estado.fase !== "activa") return;
      fijar({
        ...estado,
        empresa,
        cuenta: { onboardingCompleto: empresa.onboardingCompleto, correoVerificado: verificado },
      });
    },
    actualizarEmpresa(empresa: Empresa) {
      if (estado.fase !== "activa") return;
      fijar({
        ...estado,
        empresa,
        cuenta: { ...estado.cuenta, onboardingCompleto: empresa.onboardingCompleto },
      });
    },
    salir,
  };
  return servicio;
}
