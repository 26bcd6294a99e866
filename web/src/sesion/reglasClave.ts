// Reglas de la clave y nivel de fuerza, compartidos por el cambio obligado, el registro y el restablecimiento.
// Las calcula el núcleo (el mismo código que revisa la clave en el servicio).
import { enlaces } from "../nucleo/modulo";

export type IdRegla = "largo" | "letra" | "numero" | "distinta";
export type NivelClave = "vacia" | "debil" | "media" | "fuerte";

export const TEXTO_REGLA: Record<IdRegla, string> = {
  largo: "Al menos 8 caracteres",
  letra: "Una letra",
  numero: "Un número",
  distinta: "Distinta a la clave actual",
};

export const ETIQUETA_NIVEL: Record<NivelClave, string> = {
  vacia: "Escribe una clave nueva",
  debil: "Clave débil",
  media: "Clave aceptable",
  fuerte: "Clave fuerte",
};

export const RANGO_NIVEL: Record<NivelClave, number> = { vacia: 0, debil: 1, media: 2, fuerte: 3 };

interface EnlacesClave {
  reglasClave(clave: string, actual: string): Record<IdRegla, boolean>;
  fuerzaClave(clave: string, actual: string): NivelClave;
}
const nucleo = () => enlaces<EnlacesClave>();

export interface EstadoRegla {
  id: IdRegla;
  texto: string;
  cumplida: boolean;
}

/** Las reglas evaluadas; sin `actual` (páginas que no la tienen) la regla `distinta` no se incluye. */
export function evaluarReglas(clave: string, actual?: string): EstadoRegla[] {
  const cumplidas = nucleo().reglasClave(clave, actual ?? "");
  const ids: IdRegla[] = ["largo", "letra", "numero"];
  if (actual !== undefined) ids.push("distinta");
  return ids.map((id) => ({ id, texto: TEXTO_REGLA[id], cumplida: cumplidas[id] }));
}

/** El nivel que calcula el núcleo (sin `actual`, la regla `distinta` solo pide una clave no vacía). */
export const nivelClave = (clave: string, actual?: string): NivelClave =>
  nucleo().fuerzaClave(clave, actual ?? "");

export const cumpleReglas = (clave: string, actual?: string) =>
  evaluarReglas(clave, actual).every((r) => r.cumplida);
