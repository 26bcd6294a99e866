// Plantillas de negocio y el motor de formularios genéricos del núcleo (validarEntidad).
// Los tipos (Plantilla, DefinicionEntidad, CampoEntidad…) los genera el núcleo en registros.tipos.ts.
import { enlaces, valor, type FallaNucleo } from "./modulo";
import type { CampoEntidad, DefinicionEntidad, DefinicionEntidadEntrada, Plantilla } from "./registros.tipos";

type T = string | FallaNucleo;
interface EnlacesPlantillas {
  plantillas(): T;
  plantillaPorClave(clave: string): T;
  camposDeEntidad(entidad: string): T;
  reglaPlantilla(clave: string): string | null;
  etiquetaDeClave(clave: string): string;
  validarEntidad(definicion: string, valores: string): T;
  camposVisibles(definicion: string, valores: string): T;
  valoresIniciales(definicion: string, valores: string): T;
}
const m = () => enlaces<EnlacesPlantillas>();
const json = <R>(t: T): R => JSON.parse(valor(t)) as R;

export type ClavePlantilla =
  "comercio-y-tienda" | "servicios-y-taller" | "distribucion" | "restaurante-y-cafe";
export const PLANTILLA_POR_OMISION: ClavePlantilla = "comercio-y-tienda";

export interface ErrorCampo {
  clave: string;
  mensaje: string;
}
export interface ResultadoEntidad {
  /** Valores convertidos de los campos visibles (números, textos decimales, booleanos…). */
  datos: Record<string, unknown>;
  errores: ErrorCampo[];
}

let cache: Plantilla[] | null = null;
/** Las cuatro plantillas, validadas contra su forma al cargarlas (comercio-y-tienda primero). */
export function plantillas(): Plantilla[] {
  cache ??= json<Plantilla[]>(m().plantillas());
  return cache;
}
export const plantillaPorClave = (clave: string): Plantilla | undefined =>
  plantillas().find((p) => p.clave === clave);
/** "Elige una plantilla." cuando la clave no es de las cuatro; null si lo es. */
export const reglaPlantilla = (clave: string): string | null => m().reglaPlantilla(clave);
/** Campos de una entidad de comercio-y-tienda; vacío si no existe (p. ej. cliente_extra). */
export const camposDeEntidad = (entidad: string): CampoEntidad[] =>
  json<CampoEntidad[]>(m().camposDeEntidad(entidad));
export const etiquetaDeClave = (clave: string): string => m().etiquetaDeClave(clave);

type Definicion = DefinicionEntidad | DefinicionEntidadEntrada;
/** Valida los valores de un formulario contra la definición de la entidad. */
export const validarEntidad = (entidad: Definicion, valores: Record<string, unknown>): ResultadoEntidad =>
  json<ResultadoEntidad>(m().validarEntidad(JSON.stringify(entidad), JSON.stringify(valores)));
/** Claves de los campos visibles con estos valores, en orden de definición. */
export const camposVisibles = (entidad: Definicion, valores: Record<string, unknown>): string[] =>
  json<string[]>(m().camposVisibles(JSON.stringify(entidad), JSON.stringify(valores)));
/** El valor inicial de cada campo: el dado, o false para si_no y "" para los demás. */
export const valoresIniciales = (
  entidad: Definicion,
  iniciales: Record<string, unknown> = {},
): Record<string, unknown> =>
  json<Record<string, unknown>>(m().valoresIniciales(JSON.stringify(entidad), JSON.stringify(iniciales)));
