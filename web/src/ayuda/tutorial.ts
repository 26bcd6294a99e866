// Avance de los recorridos por usuario, guardado en el dispositivo, y lo que se deriva de él según
// lo que el usuario puede abrir. Un paso con ruta cuenta solo si el usuario puede abrir esa ruta y
// su vista ya existe; un recorrido sin pasos permitidos no corre ni se ofrece.
import type { Rol } from "../sesion/tipos";
import { bienvenidaDe, RECORRIDOS, recorridoPorId, type PasoRecorrido, type Recorrido } from "./catalogo";
import type { IdRuta } from "../marco/rutas";

export interface Posicion {
  tour: string;
  paso: number;
}

export interface AvanceTutorial {
  vistos: string[];
  ofrecido: boolean;
  activo: Posicion | null;
  pausado: Posicion | null;
}

export const AVANCE_INICIAL: AvanceTutorial = { vistos: [], ofrecido: false, activo: null, pausado: null };

export const claveTutorial = (usuarioId: string | undefined) => `tolvena.tutorial.${usuarioId || "anonimo"}`;

const esPosicion = (v: unknown): v is Posicion =>
  typeof v === "object" &&
  v !== null &&
  typeof (v as Posicion).tour === "string" &&
  Number.isInteger((v as Posicion).paso) &&
  (v as Posicion).paso >= 0;

/** Lee el avance; un registro ilegible o con campos raros vale lo inicial (campo por campo). */
export function leerAvance(texto: string | null): AvanceTutorial {
  if (!texto) return AVANCE_INICIAL;
  let v: unknown;
  try {
    v = JSON.parse(texto);
  } catch {
    return AVANCE_INICIAL;
  }
  if (typeof v !== "object" || v === null) return AVANCE_INICIAL;
  const o = v as Record<string, unknown>;
  return {
    vistos: Array.isArray(o.vistos) ? o.vistos.filter((x): x is string => typeof x === "string") : [],
    ofrecido: o.ofrecido === true,
    activo: esPosicion(o.activo) ? o.activo : null,
    pausado: esPosicion(o.pausado) ? o.pausado : null,
  };
}

export interface Permisos {
  rol: Rol | undefined;
  /** Si el usuario puede abrir la ruta y su vista existe. */
  abre: (ruta: IdRuta) => boolean;
}

export const pasosPermitidos = (r: Recorrido, p: Permisos): PasoRecorrido[] =>
  r.pasos.filter((s) => !s.ruta || p.abre(s.ruta));

export interface Derivados {
  activo: { recorrido: Recorrido; pasos: PasoRecorrido[]; indice: number } | null;
  disponibles: Recorrido[];
  pausado: Recorrido | null;
  vistos: string[];
  ofertaPendiente: boolean;
  bienvenida: Recorrido | undefined;
}

export function derivar(a: AvanceTutorial, p: Permisos): Derivados {
  const bienvenida = bienvenidaDe(p.rol);
  const conPasos = (id: string | undefined) => {
    const r = id ? recorridoPorId(id) : undefined;
    if (!r) return null;
    const pasos = pasosPermitidos(r, p);
    return pasos.length ? { recorrido: r, pasos } : null;
  };
  const corriendo = conPasos(a.activo?.tour);
  const disponibles = [
    ...(bienvenida && conPasos(bienvenida.id) ? [bienvenida] : []),
    ...RECORRIDOS.filter((r) => r.pantalla && p.abre(r.pantalla) && conPasos(r.id)),
  ];
  return {
    activo: corriendo ? { ...corriendo, indice: Math.min(a.activo!.paso, corriendo.pasos.length - 1) } : null,
    disponibles,
    pausado: conPasos(a.pausado?.tour)?.recorrido ?? null,
    vistos: a.vistos,
    ofertaPendiente: !a.ofrecido && !corriendo && bienvenida !== undefined,
    bienvenida,
  };
}

/** Las operaciones sobre el avance: cada una devuelve el registro nuevo. */
export const operaciones = {
  iniciar: (a: AvanceTutorial, tour: string): AvanceTutorial => ({
    ...a,
    activo: { tour, paso: 0 },
    pausado: null,
    ofrecido: true,
  }),
  continuar: (a: AvanceTutorial): AvanceTutorial =>
    a.pausado ? { ...a, activo: a.pausado, pausado: null, ofrecido: true } : a,
  siguiente: (a: AvanceTutorial, total: number): AvanceTutorial => {
    if (!a.activo) return a;
    const paso = Math.min(a.activo.paso, total - 1) + 1;
    if (paso < total) return { ...a, activo: { ...a.activo, paso } };
    const vistos = a.vistos.includes(a.activo.tour) ? a.vistos : [...a.vistos, a.activo.tour];
    return { ...a, vistos, activo: null };
  },
  anterior: (a: AvanceTutorial, total: number): AvanceTutorial =>
    a.activo
      ? { ...a, activo: { ...a.activo, paso: Math.max(0, Math.min(a.activo.paso, total - 1) - 1) } }
      : a,
  salir: (a: AvanceTutorial, total: number): AvanceTutorial =>
    a.activo
      ? {
          ...a,
          activo: null,
          pausado: { ...a.activo, paso: Math.min(a.activo.paso, Math.max(0, total - 1)) },
        }
      : a,
  descartarOferta: (a: AvanceTutorial): AvanceTutorial => ({ ...a, ofrecido: true }),
};

type Almacen = Pick<Storage, "getItem" | "setItem">;

/** El avance de un usuario en el dispositivo, escrito de vuelta en cada cambio. */
export function crearTutorial(almacen: Almacen | undefined, usuarioId: string | undefined) {
  const clave = claveTutorial(usuarioId);
  let avance = (() => {
    try {
      return leerAvance(almacen?.getItem(clave) ?? null);
    } catch {
      return AVANCE_INICIAL;
    }
  })();
  const oyentes = new Set<() => void>();
  return {
    obtener: () => avance,
    suscribir(o: () => void) {
      oyentes.add(o);
      return () => void oyentes.delete(o);
    },
    cambiar(f: (a: AvanceTutorial) => AvanceTutorial) {
      const nuevo = f(avance);
      if (nuevo === avance) return;
      avance = nuevo;
      try {
        almacen?.setItem(clave, JSON.stringify(avance));
      } catch {
        // sin espacio o sin almacenamiento: el avance sigue en memoria
      }
      oyentes.forEach((o) => o());
    },
  };
}
export type AlmacenTutorial = ReturnType<typeof crearTutorial>;
