// Fuente de conectividad: el indicador en línea del navegador y sus eventos online/offline.

export interface Conectividad {
  estaEnLinea(): boolean;
  /** Llama al oyente con true/false en cada cambio; devuelve la función que lo quita. */
  suscribir(oyente: (enLinea: boolean) => void): () => void;
}

export function conectividadNavegador(ventana: Window = window): Conectividad {
  return {
    estaEnLinea: () => (typeof ventana.navigator?.onLine === "boolean" ? ventana.navigator.onLine : true),
    suscribir(oyente) {
      const enLinea = () => oyente(true);
      const fuera = () => oyente(false);
      ventana.addEventListener("online", enLinea);
      ventana.addEventListener("offline", fuera);
      return () => {
        ventana.removeEventListener("online", enLinea);
        ventana.removeEventListener("offline", fuera);
      };
    },
  };
}

/** Conectividad controlada a mano (pruebas y entornos sin navegador). */
export function conectividadManual(inicial = true): Conectividad & { cambiar(enLinea: boolean): void } {
  let valor = inicial;
  const oyentes = new Set<(v: boolean) => void>();
  return {
    estaEnLinea: () => valor,
    suscribir(o) {
      oyentes.add(o);
      return () => oyentes.delete(o);
    },
    cambiar(v) {
      valor = v;
      for (const o of [...oyentes]) o(v);
    },
  };
}
