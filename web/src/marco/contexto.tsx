// Contextos de la aplicación: la sesión, y lo que el marco entrega a cada vista.
import { createContext, useContext, useSyncExternalStore, type ReactNode } from "react";
import type { ServicioSesion } from "../sesion/sesion";
import type { EstadoSesion } from "../sesion/tipos";
import type { SistemaSync } from "../sync/sistema";
import type { PuenteEscritorio } from "./puenteEscritorio";

/** Crea el sistema de sincronización de la sesión activa (uno por montaje del diseño). */
export type FabricaSync = (sesion: ServicioSesion) => SistemaSync;

export interface ContextoAplicacion {
  urlApi: string;
  fabricaSync?: FabricaSync;
  puenteEscritorio: PuenteEscritorio | null;
}

const Sesion = createContext<ServicioSesion | null>(null);
const Aplicacion = createContext<ContextoAplicacion | null>(null);

export function ProveedorSesion({
  sesion,
  contexto,
  children,
}: {
  sesion: ServicioSesion;
  contexto: ContextoAplicacion;
  children: ReactNode;
}) {
  return (
    <Aplicacion.Provider value={contexto}>
      <Sesion.Provider value={sesion}>{children}</Sesion.Provider>
    </Aplicacion.Provider>
  );
}

export function useSesion(): ServicioSesion {
  const s = useContext(Sesion);
  if (!s) throw new Error("useSesion fuera de ProveedorSesion");
  return s;
}

export function useEstadoSesion(): EstadoSesion {
  const s = useSesion();
  return useSyncExternalStore(s.suscribir, s.obtenerEstado);
}

export function useAplicacion(): ContextoAplicacion {
  const c = useContext(Aplicacion);
  if (!c) throw new Error("useAplicacion fuera de ProveedorSesion");
  return c;
}
