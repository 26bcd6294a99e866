// El sistema de sincronización del diseño, o null fuera de él (una prueba que monta solo la vista).
import { usarSistemaSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";

export function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}
