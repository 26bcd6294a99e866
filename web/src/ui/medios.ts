// Suscripciones pequeñas a estado del navegador que varias vistas leen.
import { useSyncExternalStore } from "react";
import type { Conectividad } from "../sync/conectividad";

/** Si la consulta de medios se cumple, al día con los cambios de tamaño. */
export function usarConsultaMedios(consulta: string): boolean {
  return useSyncExternalStore(
    (o) => {
      const m = globalThis.matchMedia?.(consulta);
      m?.addEventListener("change", o);
      return () => m?.removeEventListener("change", o);
    },
    () => globalThis.matchMedia?.(consulta).matches ?? false,
  );
}

export function usarEnLinea(c: Conectividad): boolean {
  return useSyncExternalStore(
    (o) => c.suscribir(o),
    () => c.estaEnLinea(),
  );
}
