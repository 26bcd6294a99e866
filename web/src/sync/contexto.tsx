// Borde React del motor: el proveedor que arranca el sistema al primer momento ocioso y lo
// detiene al desmontarse, y los ganchos que dan el sistema y su estado a las vistas.
import { createContext, useContext, useEffect, useRef, useSyncExternalStore, type ReactNode } from "react";
import type { EstadoCanal } from "./canal";
import type { Pendientes } from "./pendientes";
import { estadoSync, type EstadoSync } from "./estado";
import type { EstadoSincronizador } from "./sincronizador";
import { alQuedarOcioso, type SistemaSync } from "./sistema";

const ContextoSync = createContext<SistemaSync | null>(null);

export interface PropsSyncProvider {
  sistema: SistemaSync;
  children?: ReactNode;
  /** Cómo esperar el primer momento ocioso (inyectable en pruebas). */
  alOcio?: (fn: () => void) => () => void;
  /** Falso cuando quien monta el proveedor ya arranca y detiene el sistema por su cuenta. */
  gestionar?: boolean;
}

export function SyncProvider({
  sistema,
  children,
  alOcio = alQuedarOcioso,
  gestionar = true,
}: PropsSyncProvider) {
  useEffect(() => {
    if (!gestionar) return;
    const cancelar = alOcio(() => void sistema.iniciar());
    return () => {
      cancelar();
      sistema.detener();
    };
  }, [sistema, alOcio, gestionar]);
  return <ContextoSync.Provider value={sistema}>{children}</ContextoSync.Provider>;
}

export function usarSistemaSync(): SistemaSync {
  const s = useContext(ContextoSync);
  if (!s) throw new Error("useSistemaSync se usa dentro de SyncProvider");
  return s;
}

/** El estado de sincronización derivado, actualizado en cada cambio del enviador o del canal. */
export function usarEstadoSync(): EstadoSync {
  const sistema = usarSistemaSync();
  const cache = useRef<{ s: EstadoSincronizador; c: EstadoCanal; a: number; v: EstadoSync } | null>(null);
  const suscribir = (aviso: () => void) => {
    const a = sistema.sincronizador.suscribir(aviso);
    const b = sistema.eventos.suscribir(aviso);
    const c = sistema.avisos.suscribir(aviso);
    return () => {
      a();
      b();
      c();
    };
  };
  const leer = (): EstadoSync => {
    const s = sistema.sincronizador.obtenerEstado();
    const c = sistema.eventos.obtenerEstado();
    const a = sistema.avisos.version();
    const m = cache.current;
    if (m && m.s === s && m.c === c && m.a === a) return m.v;
    const v = estadoSync(s, c, sistema.avisos.obtener().length);
    cache.current = { s, c, a, v };
    return v;
  };
  return useSyncExternalStore(suscribir, leer, leer);
}

/** La proyección de pendientes; la vista se vuelve a pintar cuando cambia. */
export function usarPendientes(): Pendientes {
  const sistema = usarSistemaSync();
  const version = useRef(0);
  const suscribir = (aviso: () => void) =>
    sistema.pendientes.suscribir(() => {
      version.current++;
      aviso();
    });
  useSyncExternalStore(suscribir, () => version.current);
  return sistema.pendientes;
}
