// Registro del trabajador de servicio en el navegador y su versión nueva en espera. El trabajador
// deja la aplicación lista para arrancar sin red; cuando se publica otra versión, la nueva se instala y
// espera hasta que el usuario la acepta desde la paleta: solo entonces toma el control y la página se
// recarga (el carrito en curso se restaura al volver). Dentro del cascarón de escritorio no se
// registra: allí los archivos ya vienen incorporados y el cascarón tiene su propio actualizador.
import { messageSW, Workbox } from "workbox-window";

export interface ActualizacionDisponible {
  version: string;
  /** Activa la versión nueva; la página se recarga cuando esta toma el control. */
  instalar(): Promise<void>;
}

type Oyente = () => void;

/** Lo que el registro necesita del trabajador (workbox-window en el navegador; otro en las pruebas). */
export interface TrabajadorRegistrable {
  /** "waiting" trae el trabajador que espera. */
  addEventListener(tipo: "waiting" | "controlling", f: (e: { sw?: ServiceWorker }) => void): void;
  /** Pide al trabajador que espera que tome el control. */
  messageSkipWaiting(): void;
  register(): Promise<unknown>;
}

/** Pregunta algo a un trabajador y espera su respuesta. */
export type Preguntar = (sw: ServiceWorker, datos: object) => Promise<unknown>;

export function crearActualizacionWeb(
  trabajador: TrabajadorRegistrable,
  recargar: () => void,
  preguntar: Preguntar = messageSW,
) {
  let disponible: ActualizacionDisponible | null = null;
  let aceptada = false;
  const oyentes = new Set<Oyente>();
  const fijar = (a: ActualizacionDisponible | null) => {
    disponible = a;
    for (const o of [...oyentes]) o();
  };

  // La versión se le pregunta al que espera (no al que controla la página, que es la de antes).
  trabajador.addEventListener("waiting", (e) => {
    void (e.sw ? preguntar(e.sw, { tipo: "version" }) : Promise.resolve(null))
      .then((v) => (typeof v === "string" && v ? v : "nueva"))
      .catch(() => "nueva")
      .then((version) =>
        fijar({
          version,
          instalar: async () => {
            aceptada = true;
            trabajador.messageSkipWaiting();
          },
        }),
      );
  });
  // Solo se recarga cuando esta página aceptó la versión: la que tome el control porque otra pestaña
  // la aceptó sigue con el código que ya tiene cargado.
  trabajador.addEventListener("controlling", () => {
    if (aceptada) recargar();
  });

  return {
    registrar: () => trabajador.register(),
    obtener: () => disponible,
    suscribir(o: Oyente) {
      oyentes.add(o);
      return () => void oyentes.delete(o);
    },
  };
}

export type ActualizacionWeb = ReturnType<typeof crearActualizacionWeb>;

let actual: ActualizacionWeb | null = null;

/** La del navegador, o `null` si no hay trabajador (cascarón, desarrollo, navegador sin soporte). */
export const actualizacionWeb = (): ActualizacionWeb | null => actual;

export interface EntornoRegistro {
  /** Construcción de producción (en desarrollo Vite sirve los archivos y no hay trabajador). */
  produccion: boolean;
  navegador: Pick<Navigator, "serviceWorker"> | object;
  crear: (url: string) => TrabajadorRegistrable;
  recargar: () => void;
}

const entornoNavegador = (): EntornoRegistro => ({
  produccion: import.meta.env.PROD,
  navegador: navigator,
  crear: (url) => new Workbox(url, { scope: "/" }) as unknown as TrabajadorRegistrable,
  recargar: () => window.location.reload(),
});

export function registrarTrabajador(
  o: { conPuente: boolean },
  entorno: EntornoRegistro = entornoNavegador(),
) {
  actual = null;
  if (o.conPuente || !entorno.produccion || !("serviceWorker" in entorno.navegador)) return;
  actual = crearActualizacionWeb(entorno.crear("/sw.js"), entorno.recargar);
  // Un registro fallido deja la aplicación como sin trabajador: en línea funciona igual.
  actual.registrar().catch(() => undefined);
}
