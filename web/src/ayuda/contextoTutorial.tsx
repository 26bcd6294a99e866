// El tutorial del usuario de la sesión, con sus operaciones, para el diseño, la paleta y la ayuda.
import { createContext, useContext, useMemo, useState, useSyncExternalStore, type ReactNode } from "react";
import type { Rol } from "../sesion/tipos";
import type { IdRuta } from "../marco/rutas";
import { crearTutorial, derivar, operaciones, type Derivados } from "./tutorial";

export interface Tutorial extends Derivados {
  iniciar: (tourId: string) => void;
  continuar: () => void;
  repetir: () => void;
  siguiente: () => void;
  anterior: () => void;
  salir: () => void;
  descartarOferta: () => void;
}

const Contexto = createContext<Tutorial | null>(null);

function almacenLocal(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export function ProveedorTutorial({
  usuarioId,
  rol,
  abre,
  children,
}: {
  usuarioId: string | undefined;
  rol: Rol | undefined;
  abre: (ruta: IdRuta) => boolean;
  children: ReactNode;
}) {
  const [almacen] = useState(() => new Map<string, ReturnType<typeof crearTutorial>>());
  const clave = usuarioId ?? "";
  if (!almacen.has(clave)) almacen.set(clave, crearTutorial(almacenLocal(), usuarioId));
  const registro = almacen.get(clave)!;
  const avance = useSyncExternalStore(registro.suscribir, registro.obtener);
  const valor = useMemo<Tutorial>(() => {
    const d = derivar(avance, { rol, abre });
    const total = d.activo?.pasos.length ?? 0;
    return {
      ...d,
      iniciar: (id) => registro.cambiar((a) => operaciones.iniciar(a, id)),
      continuar: () => registro.cambiar(operaciones.continuar),
      repetir: () => {
        if (d.bienvenida) registro.cambiar((a) => operaciones.iniciar(a, d.bienvenida!.id));
      },
      siguiente: () => registro.cambiar((a) => operaciones.siguiente(a, total)),
      anterior: () => registro.cambiar((a) => operaciones.anterior(a, total)),
      salir: () => registro.cambiar((a) => operaciones.salir(a, total)),
      descartarOferta: () => registro.cambiar(operaciones.descartarOferta),
    };
  }, [avance, rol, abre, registro]);
  return <Contexto.Provider value={valor}>{children}</Contexto.Provider>;
}

export function useTutorial(): Tutorial {
  const t = useContext(Contexto);
  if (!t) throw new Error("useTutorial fuera de ProveedorTutorial");
  return t;
}
