// Validadores compilados de definiciones de entidad: la definición se serializa y se ordena una
// sola vez por contenido, y se guardan los de hasta 64 definiciones distintas (la más vieja sale).
import {
  camposVisibles,
  validarEntidad,
  valoresIniciales,
  type ResultadoEntidad,
} from "../nucleo/plantillas";
import type { CampoEntidad, DefinicionEntidad, DefinicionEntidadEntrada } from "../nucleo/registros.tipos";

export type Definicion = DefinicionEntidad | DefinicionEntidadEntrada;
export type Valores = Record<string, unknown>;

export interface ValidadorCompilado {
  readonly clave: string;
  readonly campos: readonly CampoEntidad[];
  /** Claves de los campos visibles con estos valores, en orden de definición. */
  visibles(valores: Valores): string[];
  /** Valida solo los campos visibles; los ocultos no se validan ni salen en `datos`. */
  validar(valores: Valores): ResultadoEntidad;
  iniciales(dados?: Valores): Valores;
}

export const MAXIMO_VALIDADORES = 64;
const cache = new Map<string, ValidadorCompilado>();

function compilar(clave: string, entidad: Definicion): ValidadorCompilado {
  const campos = entidad.campos.map((c) => ({ obligatorio: false, ...c })) as CampoEntidad[];
  // Sin visibleSi en ningún campo, la visibilidad no depende de los valores.
  const todos = campos.map((c) => c.clave);
  const dependiente = campos.some((c) => c.visibleSi);
  return {
    clave,
    campos,
    visibles: (v) => (dependiente ? camposVisibles(entidad, v) : todos),
    validar: (v) => validarEntidad(entidad, v),
    iniciales: (d = {}) => valoresIniciales(entidad, d),
  };
}

/** El validador compilado de la definición, del caché si ya se compiló una igual. */
export function validadorDe(entidad: Definicion): ValidadorCompilado {
  const clave = JSON.stringify(entidad);
  const hallado = cache.get(clave);
  if (hallado) {
    // Reinsertar lo deja como el más reciente.
    cache.delete(clave);
    cache.set(clave, hallado);
    return hallado;
  }
  const nuevo = compilar(clave, entidad);
  cache.set(clave, nuevo);
  while (cache.size > MAXIMO_VALIDADORES) cache.delete(cache.keys().next().value as string);
  return nuevo;
}

/** Cuántas definiciones hay compiladas (para las pruebas del caché). */
export const validadoresEnCache = (): number => cache.size;
