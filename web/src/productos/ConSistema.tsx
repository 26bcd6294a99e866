// Envoltorio de las rutas que necesitan empresa y el sistema de sincronización del diseño: mientras
// el diseño todavía no lo ofrece, la vista espera con el marcador de carga.
import type { ReactNode } from "react";
import { useEstadoSesion } from "../marco/contexto";
import { usarSistemaSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";
import { MarcadorCarga } from "../ui/piezas";

function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}

export function ConSistema({ children }: { children: (sistema: SistemaSync) => ReactNode }) {
  const { empresa } = useEstadoSesion();
  const sistema = usarSistemaDelDiseno();
  if (!empresa || !sistema) return <MarcadorCarga />;
  return <>{children(sistema)}</>;
}
