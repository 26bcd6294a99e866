// El sistema de sincronización del diseño con sesión; null fuera de él (la vista muestra la carga).
import { usarSistemaSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";

export function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}
