// Registro del trabajador de servicio en el navegador y su versión nueva en espera. El trabajador
// deja la aplicación lista para arrancar sin red; cuando se publica otra versión, la nueva se instala y
// espera hasta que el usuario la acepta desde la paleta: solo entonces toma el control y la página se
// recarga (el carrito en curso se restaura al volver). Dentro del cascarón de escritorio no se
// registra: allí los archivos ya vienen incorporados y el cascarón tiene su propio actualizador.
import { Workbox } from "workbox-window";

export interface ActualizacionDisponible {
  version: string;
  /** Activa la versión nueva; la página se recarga cuando esta toma el control. */
  instalar(): Promise<void>;
}

type Oyente = () => void;

/** Lo que el registro necesita del trabajador (workbox-window en el navegador; otro en las pruebas). */
export interface TrabajadorRegistrable {
  addEventListener(tipo: "waiting" | "controlling", f: (e: { isExternal?: boolean }) => void): void;
  messageSW(datos: object): Promise<unknown>;
  register(): Promise<unknown>;
}

export function crearActualizacionWeb(trabajador: TrabajadorRegistrable, recargar: () => void) {
  let disponible: ActualizacionDisponible | null = null;
  let aceptada = false;
  const oyentes = new Set<Oyente>();
  const fijar = (a: ActualizacionDisponible | null) => {
    disponible = a;
    for (const o of [...oyentes]) o();
  };

  trabajador.addEventListener("waiting", () => {
    void trabajador
      .messageSW({ tipo: "version" })
      .then((v) => (typeof v === "string" && v ? v : "nueva"))
      .catch(() => "nueva")
      .then((version) =>
        fijar({
          version,
          instalar: async () => {
            aceptada = true;
            await trabajador.messageSW({ tipo: "activar" }).catch(() => undefined);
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
