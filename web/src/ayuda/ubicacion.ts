// Dónde va el resalte y la tarjeta de un paso del recorrido, según el objetivo y la ventana.

export interface Rect {
  x: number;
  y: number;
  ancho: number;
  alto: number;
}

export interface Ventana {
  ancho: number;
  alto: number;
}

const AGRANDAR = 8;
const MARGEN = 12;
const SEPARACION = 16;
export const ANCHO_ACOPLE = 700;

/** El rectángulo del objetivo recortado a la ventana y agrandado 8 px por lado; null si queda fuera. */
export function resalte(r: Rect, v: Ventana): Rect | null {
  const x0 = Math.max(0, r.x);
  const y0 = Math.max(0, r.y);
  const x1 = Math.min(v.ancho, r.x + r.ancho);
  const y1 = Math.min(v.alto, r.y + r.alto);
  if (x1 < x0 || y1 < y0) return null;
  return {
    x: x0 - AGRANDAR,
    y: y0 - AGRANDAR,
    ancho: x1 - x0 + 2 * AGRANDAR,
    alto: y1 - y0 + 2 * AGRANDAR,
  };
}

export type Ubicacion =
  | { tipo: "acoplada"; borde: "arriba" | "abajo" }
  | { tipo: "flotante"; x: number; y: number }
  | { tipo: "centrada" };

const limitar = (v: number, min: number, max: number) => Math.max(min, Math.min(v, max));

/** Ubica la tarjeta (de tamaño `t`) respecto del objetivo `o`. */
export function ubicarTarjeta(o: Rect | null, t: { ancho: number; alto: number }, v: Ventana): Ubicacion {
  if (v.ancho <= ANCHO_ACOPLE) {
    const centro = o ? o.y + o.alto / 2 : 0;
    return { tipo: "acoplada", borde: o && centro > v.alto / 2 ? "arriba" : "abajo" };
  }
  if (!o) return { tipo: "centrada" };
  const xCentrada = limitar(o.x + o.ancho / 2 - t.ancho / 2, MARGEN, v.ancho - MARGEN - t.ancho);
  const yLado = limitar(o.y, MARGEN, v.alto - MARGEN - t.alto);
  const abajo = o.y + o.alto + SEPARACION;
  if (abajo + t.alto <= v.alto - MARGEN) return { tipo: "flotante", x: xCentrada, y: abajo };
  const arriba = o.y - SEPARACION - t.alto;
  if (arriba >= MARGEN) return { tipo: "flotante", x: xCentrada, y: arriba };
  const derecha = o.x + o.ancho + SEPARACION;
  if (derecha + t.ancho <= v.ancho - MARGEN) return { tipo: "flotante", x: derecha, y: yLado };
  const izquierda = o.x - SEPARACION - t.ancho;
  if (izquierda >= MARGEN) return { tipo: "flotante", x: izquierda, y: yLado };
  return { tipo: "flotante", x: (v.ancho - t.ancho) / 2, y: v.alto - 24 - t.alto };
}
