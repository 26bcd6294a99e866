// La analítica y el consentimiento de esta página: una sola instancia, armada al arrancar el marco.
import { claveAnalitica, origenAnalitica } from "../configuracion";
import { crearAnalitica, medirWebVitals, type Analitica, type Plataforma } from "./analitica";
import { crearConsentimiento, type ServicioConsentimiento } from "./consentimiento";

declare const __VERSION_TOLVENA__: string | undefined;

function almacenLocal(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export const consentimiento: ServicioConsentimiento = crearConsentimiento(almacenLocal());

let instancia: Analitica | null = null;

/** La analítica de la página (apagada hasta que el marco la arranca). */
export const analitica = (): Analitica | null => instancia;

export function arrancarAnalitica(plataforma: Plataforma): Analitica {
  if (instancia) return instancia;
  const a = crearAnalitica({
    config: {
      origen: origenAnalitica,
      clave: claveAnalitica,
      version: typeof __VERSION_TOLVENA__ === "string" ? __VERSION_TOLVENA__ : "dev",
      plataforma,
    },
    consentimiento,
    cargar: (c) => import("./clienteHttp").then((m) => m.default(c)),
  });
  instancia = a;
  a.iniciar();
  const ruta = () => window.location.pathname;
  window.addEventListener("error", (e) =>
    a.error(e.error ?? e.message, { origen: "ventana", ruta: ruta(), estado: null }),
  );
  window.addEventListener("unhandledrejection", (e) =>
    a.error(e.reason, { origen: "promesa", ruta: ruta(), estado: null }),
  );
  medirWebVitals((m, v) => a.rendimiento(m, v));
  return a;
}

/** Cada decisión del aviso se guarda y se informa (si quedó permitido medir). */
export function decidir(via: "todo" | "minimo" | "configurar", analiticaSi: boolean, grabacion: boolean) {
  consentimiento.configurar(analiticaSi, grabacion);
  const c = consentimiento.estado();
  instancia?.evento("consentimiento_decidido", { via, analitica: c.analitica, grabacion: c.grabacion });
}
