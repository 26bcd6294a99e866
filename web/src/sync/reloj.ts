// Tiempo inyectable del motor de sincronización: la hora actual y los temporizadores. En la
// aplicación son los del navegador; en pruebas, los falsos de Vitest o uno propio.

export interface Reloj {
  /** Milisegundos desde 1970. */
  ahora(): number;
  /** Programa fn tras ms milisegundos; devuelve la función que lo cancela. */
  programar(fn: () => void, ms: number): () => void;
}

/** Usa las funciones globales en el momento de cada llamada (así también las falsas de Vitest). */
export const relojSistema: Reloj = {
  ahora: () => Date.now(),
  programar(fn, ms) {
    const id = setTimeout(fn, ms);
    return () => clearTimeout(id);
  },
};

/**
 * Cede el bucle de eventos una vez (entre lotes, para no acaparar la interfaz). Usa un mensaje de
 * MessageChannel: es una tarea nueva sin el mínimo de 4 ms de setTimeout anidado.
 */
export function ceder(): Promise<void> {
  if (typeof MessageChannel === "undefined") return new Promise((r) => setTimeout(r, 0));
  return new Promise((r) => {
    const canal = new MessageChannel();
    canal.port1.onmessage = () => {
      canal.port1.close();
      r();
    };
    canal.port2.postMessage(null);
  });
}
