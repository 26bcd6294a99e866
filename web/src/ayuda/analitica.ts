// Analítica de uso detrás del consentimiento. Sin clave de proyecto no hace nada en absoluto; sin
// permiso no carga el cliente ni envía nada. Mientras el cliente carga se guardan hasta 100 acciones.
import type { ServicioConsentimiento } from "./consentimiento";
import { filtrarPropiedades, mensajeDeError } from "./privacidad";

export type Plataforma = "web" | "escritorio" | "movil";

export interface ConfigAnalitica {
  origen: string;
  /** Clave pública del proyecto (48 caracteres); null apaga la analítica. */
  clave: string | null;
  version: string;
  plataforma: Plataforma;
}

/** Lo que el cliente cargado sabe hacer. */
export interface ClienteAnalitica {
  capturar(evento: string, propiedades: Record<string, unknown>): void;
  identificar(id: string, propiedades: Record<string, unknown>): void;
  grupo(tipo: string, id: string, propiedades: Record<string, unknown>): void;
  reiniciar(): void;
  grabar(si: boolean): void;
  /** Deja de capturar (consentimiento retirado) o vuelve a hacerlo. */
  capturando(si: boolean): void;
}

export const MAX_PENDIENTES = 100;
export const ERROR_REPETIDO_MS = 10_000;

export const claveValida = (c: string | null | undefined): c is string =>
  typeof c === "string" && /^[A-Za-z0-9_]{48}$/.test(c);

type Accion = (c: ClienteAnalitica) => void;

export function crearAnalitica(o: {
  config: ConfigAnalitica;
  consentimiento: ServicioConsentimiento;
  cargar: (config: ConfigAnalitica) => Promise<ClienteAnalitica>;
  ahora?: () => number;
}) {
  const ahora = o.ahora ?? Date.now;
  const activa = claveValida(o.config.clave);
  let cliente: ClienteAnalitica | null = null;
  let cargando = false;
  let pendientes: Accion[] = [];
  const ultimosErrores = new Map<string, number>();
  let identidad: { usuario?: [string, string]; empresa?: [string, string] } = {};
  let grabacionEnRuta = false;

  const permitida = () => activa && o.consentimiento.estado().analitica;
  const etiquetas = { app_version: o.config.version, plataforma: o.config.plataforma };

  function hacer(a: Accion) {
    if (!permitida()) return;
    if (cliente) return a(cliente);
    if (pendientes.length < MAX_PENDIENTES) pendientes.push(a);
    iniciar();
  }

  function aplicarIdentidad(c: ClienteAnalitica) {
    if (identidad.usuario) c.identificar(identidad.usuario[0], { rol: identidad.usuario[1] });
    if (identidad.empresa) c.grupo("empresa", identidad.empresa[0], { tipo_negocio: identidad.empresa[1] });
    c.grabar(grabacionEnRuta && o.consentimiento.estado().grabacion);
  }

  function iniciar() {
    if (!permitida() || cliente || cargando) return;
    cargando = true;
    o.cargar(o.config).then(
      (c) => {
        cargando = false;
        if (!permitida()) {
          pendientes = [];
          return;
        }
        cliente = c;
        aplicarIdentidad(c);
        const cola = pendientes;
        pendientes = [];
        for (const a of cola) a(c);
      },
      () => {
        // Una falla de carga es silenciosa y vacía la cola.
        cargando = false;
        pendientes = [];
      },
    );
  }

  o.consentimiento.suscribir((c) => {
    if (!activa) return;
    if (!c.analitica) {
      pendientes = [];
      cliente?.capturando(false);
      cliente?.grabar(false);
      cliente?.reiniciar();
      return;
    }
    if (cliente) {
      cliente.capturando(true);
      aplicarIdentidad(cliente);
    } else iniciar();
  });

  const evento = (nombre: string, propiedades?: Record<string, unknown>) =>
    hacer((c) => c.capturar(nombre, { ...filtrarPropiedades(propiedades), ...etiquetas }));

  return {
    iniciar,
    evento,
    identificarUsuario(id: string, rol: string) {
      identidad = { ...identidad, usuario: [id, rol] };
      hacer((c) => c.identificar(id, { rol }));
    },
    identificarEmpresa(id: string, tipo: string) {
      identidad = { ...identidad, empresa: [id, tipo] };
      hacer((c) => c.grupo("empresa", id, { tipo_negocio: tipo }));
    },
    olvidar() {
      identidad = {};
      hacer((c) => c.reiniciar());
    },
    pagina: (ruta: string) => evento("pagina_vista", { ruta }),
    error(error: unknown, contexto: Record<string, unknown> = {}) {
      if (!permitida()) return;
      const { mensaje, pila } = mensajeDeError(error);
      const t = ahora();
      const antes = ultimosErrores.get(mensaje);
      if (antes !== undefined && t - antes < ERROR_REPETIDO_MS) return;
      ultimosErrores.set(mensaje, t);
      evento("error", { ...contexto, mensaje, ...(pila ? { pila } : {}) });
    },
    rendimiento: (metrica: string, valor: number) => evento("rendimiento_web", { metrica, valor }),
    permitirGrabacion(si: boolean) {
      grabacionEnRuta = si;
      hacer((c) => c.grabar(si && o.consentimiento.estado().grabacion));
    },
    /** Acciones en espera (para verificar la cola). */
    pendientes: () => pendientes.length,
  };
}
export type Analitica = ReturnType<typeof crearAnalitica>;

/** Mide LCP, CLS e INP y los informa una sola vez, la primera vez que la página queda oculta. */
export function medirWebVitals(reportar: (metrica: string, valor: number) => void) {
  if (typeof PerformanceObserver === "undefined") return;
  let lcp = 0;
  let cls = 0;
  let inp = 0;
  const observar = (tipo: string, f: (e: PerformanceEntry) => void, extra: Record<string, unknown> = {}) => {
    try {
      new PerformanceObserver((l) => l.getEntries().forEach(f)).observe({
        type: tipo,
        buffered: true,
        ...extra,
      });
    } catch {
      // el navegador no mide este tipo
    }
  };
  observar("largest-contentful-paint", (e) => (lcp = e.startTime));
  observar("layout-shift", (e) => {
    const s = e as PerformanceEntry & { value: number; hadRecentInput: boolean };
    if (!s.hadRecentInput) cls += s.value;
  });
  observar("event", (e) => (inp = Math.max(inp, e.duration)), { durationThreshold: 40 });
  let enviado = false;
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState !== "hidden" || enviado) return;
    enviado = true;
    if (lcp > 0) reportar("LCP", Math.round(lcp));
    reportar("CLS", Math.round(cls * 1000) / 1000);
    if (inp > 0) reportar("INP", Math.round(inp));
  });
}
