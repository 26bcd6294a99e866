// Reglas de la clave y nivel de fuerza, compartidos por el cambio obligado, el registro y el restablecimiento.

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

const LETRA = /[A-Za-z]/;
const DIGITO = /[0-9]/;

export interface EstadoRegla {
  id: IdRegla;
  texto: string;
  cumplida: boolean;
}

/** Las reglas evaluadas; sin `actual` (páginas que no la tienen) la regla `distinta` no se incluye. */
export function evaluarReglas(clave: string, actual?: string): EstadoRegla[] {
  const reglas: [IdRegla, boolean][] = [
    ["largo", [...clave].length >= 8],
    ["letra", LETRA.test(clave)],
    ["numero", DIGITO.test(clave)],
  ];
  if (actual !== undefined) reglas.push(["distinta", clave.length > 0 && clave !== actual]);
  return reglas.map(([id, cumplida]) => ({ id, texto: TEXTO_REGLA[id], cumplida }));
}

export function nivelClave(clave: string, actual?: string): NivelClave {
  if (clave.length === 0) return "vacia";
  if (evaluarReglas(clave, actual).some((r) => !r.cumplida)) return "debil";
  const fuerte =
    [...clave].length >= 12 && /[a-z]/.test(clave) && /[A-Z]/.test(clave) && /[^A-Za-z0-9]/.test(clave);
  return fuerte ? "fuerte" : "media";
}

export const cumpleReglas = (clave: string, actual?: string) =>
  evaluarReglas(clave, actual).every((r) => r.cumplida);
