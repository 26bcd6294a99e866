// Avisos breves ("toasts"): a lo sumo tres a la vez; cada uno se va solo a los 2600 ms, o a los
// 7000 ms cuando trae una acción.
export const MAXIMO_AVISOS = 3;
export const DURACION_MS = 2600;
export const DURACION_CON_ACCION_MS = 7000;

export interface AccionAviso {
  etiqueta: string;
  alAccionar: () => void;
}
export interface Aviso {
  id: number;
  texto: string;
  accion?: AccionAviso;
}

type Oyente = () => void;

type Temporizar = (f: () => void, ms: number) => unknown;
type Cancelar = (r: unknown) => void;

export function crearAvisos(
  temporizar: Temporizar = (f, ms) => setTimeout(f, ms),
  cancelar: Cancelar = (r) => clearTimeout(r as ReturnType<typeof setTimeout>),
) {
  let lista: readonly Aviso[] = [];
  let siguiente = 1;
  const relojes = new Map<number, unknown>();
  const oyentes = new Set<Oyente>();
  const emitir = () => oyentes.forEach((o) => o());

  function quitar(id: number) {
    const r = relojes.get(id);
    if (r !== undefined) cancelar(r);
    relojes.delete(id);
    if (!lista.some((a) => a.id === id)) return;
    lista = lista.filter((a) => a.id !== id);
    emitir();
  }

  function avisar(texto: string, accion?: AccionAviso): number {
    const id = siguiente++;
    const nuevo: Aviso = accion ? { id, texto, accion } : { id, texto };
    const todos = [...lista, nuevo];
    for (const viejo of todos.slice(0, Math.max(0, todos.length - MAXIMO_AVISOS))) {
      const r = relojes.get(viejo.id);
      if (r !== undefined) cancelar(r);
      relojes.delete(viejo.id);
    }
    lista = todos.slice(-MAXIMO_AVISOS);
    relojes.set(
      id,
      temporizar(() => quitar(id), accion ? DURACION_CON_ACCION_MS : DURACION_MS),
    );
    emitir();
    return id;
  }

  function accionar(id: number) {
    const a = lista.find((x) => x.id === id);
    quitar(id);
    a?.accion?.alAccionar();
  }

  return {
    avisar,
    quitar,
    accionar,
    obtener: () => lista,
    suscribir(o: Oyente) {
      oyentes.add(o);
      return () => oyentes.delete(o);
    },
  };
}

export type Avisos = ReturnType<typeof crearAvisos>;

/** Avisos de toda la aplicación. */
export const avisos = crearAvisos();
export const avisar = (texto: string, accion?: AccionAviso) => avisos.avisar(texto, accion);
