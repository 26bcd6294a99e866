// Contextos de la aplicación: la sesión, y lo que el marco entrega a cada vista.
import { createContext, useContext, useMemo, useSyncExternalStore, type ReactNode } from "react";
import { servicioIdentidad, type ServicioIdentidad } from "../sesion/identidad";
import { crearServicioOnboarding, type ServicioOnboarding } from "../sesion/onboarding";
import type { ServicioSesion } from "../sesion/sesion";
import type { EstadoSesion, Soporte } from "../sesion/tipos";
import type { SistemaSync } from "../sync/sistema";
import type { PuenteEscritorio } from "./puenteEscritorio";

/** Crea el sistema de sincronización de la sesión activa (uno por montaje del diseño). */
export type FabricaSync = (sesion: ServicioSesion) => SistemaSync;

export interface ContextoAplicacion {
  urlApi: string;
  fabricaSync?: FabricaSync;
  puenteEscritorio: PuenteEscritorio | null;
  /** La sesión de soporte en curso (quién entra, si solo mira y hasta cuándo), o null. */
  soporte: Soporte | null;
  /** El avance del asistente de una empresa nueva en el servicio. */
  onboarding: ServicioOnboarding;
  /** La credencial de identidad de Google, Microsoft o Apple. */
  identidad: ServicioIdentidad;
}

/**
 * Lo que da quien arranca la aplicación: `soporte` sale del estado de la sesión, y `onboarding` e
 * `identidad` tienen los de verdad por omisión (una prueba puede poner los suyos).
 */
export type ContextoDado = Omit<ContextoAplicacion, "soporte" | "onboarding" | "identidad"> &
  Partial<Pick<ContextoAplicacion, "onboarding" | "identidad">>;

const Sesion = createContext<ServicioSesion | null>(null);
const Aplicacion = createContext<ContextoAplicacion | null>(null);

export function ProveedorSesion({
  sesion,
  contexto,
  children,
}: {
  sesion: ServicioSesion;
  contexto: ContextoDado;
  children: ReactNode;
}) {
  const { urlApi, fabricaSync, puenteEscritorio, onboarding, identidad } = contexto;
  const soporte = useSyncExternalStore(sesion.suscribir, () => sesion.obtenerEstado().soporte ?? null);
  const servicioOnboarding = useMemo(
    () => onboarding ?? crearServicioOnboarding(urlApi, sesion),
    [onboarding, urlApi, sesion],
  );
  const valor = useMemo<ContextoAplicacion>(
    () => ({
      urlApi,
      ...(fabricaSync ? { fabricaSync } : {}),
      puenteEscritorio,
      soporte,
      onboarding: servicioOnboarding,
      identidad: identidad ?? servicioIdentidad,
    }),
    [urlApi, fabricaSync, puenteEscritorio, soporte, servicioOnboarding, identidad],
  );
  return (
    <Aplicacion.Provider value={valor}>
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
