// Cliente de analítica cargado solo con permiso: envía los eventos por lotes al origen de ingesta,
// captura clics sin texto (nada dentro de `data-sin-grabar`) y la salida de la página. Guarda su
// identificador anónimo en el dispositivo. Sus fallas son silenciosas.
import type { ClienteAnalitica, ConfigAnalitica } from "./analitica";

const CLAVE_ID = "tolvena:analitica-id";
const LOTE = 20;

function idAnonimo(): string {
  try {
    const v = localStorage.getItem(CLAVE_ID);
    if (v) return v;
    const nuevo = crypto.randomUUID();
    localStorage.setItem(CLAVE_ID, nuevo);
    return nuevo;
  } catch {
    return crypto.randomUUID();
  }
}

/** Describe el elemento tocado sin su texto: etiqueta, rol y objetivo de recorrido. */
function describir(e: Element): Record<string, unknown> | null {
  if (e.closest("[data-sin-grabar]")) return null;
  const el = e.closest("button, a, [role], input, select, textarea, [data-tour]") ?? e;
  return {
    etiqueta: el.tagName.toLowerCase(),
    rol: el.getAttribute("role"),
    objetivo: el.closest("[data-tour]")?.getAttribute("data-tour") ?? null,
  };
}

export default function cargarCliente(config: ConfigAnalitica): ClienteAnalitica {
  let distinto = idAnonimo();
  let capturando = true;
  const grupos: Record<string, string> = {};
  let cola: Record<string, unknown>[] = [];

  const enviar = (salida = false) => {
    if (!cola.length) return;
    const cuerpo = JSON.stringify({ api_key: config.clave, batch: cola });
    cola = [];
    const url = `${config.origen}/batch/`;
    try {
      if (salida && navigator.sendBeacon) navigator.sendBeacon(url, cuerpo);
      else void fetch(url, { method: "POST", body: cuerpo, keepalive: true }).catch(() => undefined);
    } catch {
      // silenciosa
    }
  };
  let temporizador: number | undefined;
  const capturar = (evento: string, propiedades: Record<string, unknown>) => {
    if (!capturando) return;
    cola.push({
      event: evento,
      distinct_id: distinto,
      properties: { ...propiedades, grupos: { ...grupos } },
      timestamp: new Date().toISOString(),
    });
    if (cola.length >= LOTE) enviar();
    else {
      window.clearTimeout(temporizador);
      temporizador = window.setTimeout(() => enviar(), 2000);
    }
  };
  document.addEventListener(
    "click",
    (ev) => {
      const d = ev.target instanceof Element ? describir(ev.target) : null;
      if (d)
        capturar("clic", {
          ...d,
          ruta: location.pathname,
          app_version: config.version,
          plataforma: config.plataforma,
        });
    },
    true,
  );
  window.addEventListener("pagehide", () => {
    capturar("pagina_salida", {
      ruta: location.pathname,
      app_version: config.version,
      plataforma: config.plataforma,
    });
    enviar(true);
  });
  return {
    capturar,
    identificar(id, propiedades) {
      distinto = id;
      capturar("identificar", propiedades);
    },
    grupo(tipo, id, propiedades) {
      grupos[tipo] = id;
      capturar("grupo", { ...propiedades, tipo_grupo: tipo, id_grupo: id });
    },
    reiniciar() {
      cola = [];
      for (const k of Object.keys(grupos)) delete grupos[k];
      try {
        localStorage.removeItem(CLAVE_ID);
      } catch {
        // sin almacenamiento
      }
      distinto = idAnonimo();
    },
    grabar() {
      // La grabación de la sesión todavía no se envía: no hay grabador en este cliente.
    },
    capturando(si) {
      capturando = si;
      if (!si) cola = [];
    },
  };
}
