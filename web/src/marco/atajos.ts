// Teclas del diseño y acciones de los atajos globales del cascarón. Toda navegación pasa por las
// guardas de ruta como cualquier otra.
import type { IdRuta } from "./rutas";

export type EfectoAtajo = { ir: IdRuta } | { paleta: "alternar" | "abrir" } | { reimprimir: "ultimo" } | null;

interface Tecla {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}

export function efectoDeTecla(t: Tecla): EfectoAtajo {
  const sinModificador = !t.ctrlKey && !t.altKey && !t.metaKey;
  if (t.key === "F2" && sinModificador) return { ir: "vender" };
  if (t.key === "F3" && sinModificador) return { ir: "caja" };
  if ((t.ctrlKey || t.metaKey) && !t.altKey && t.key.toLowerCase() === "k") return { paleta: "alternar" };
  return null;
}

/** Acciones que manda el cascarón; las desconocidas se ignoran. */
export function efectoDeAccion(accion: string): EfectoAtajo {
  switch (accion) {
    case "nueva_venta":
      return { ir: "vender" };
    case "abrir_caja":
      return { ir: "caja" };
    case "buscar":
      return { paleta: "abrir" };
    case "imprimir_ultimo":
      return { reimprimir: "ultimo" };
    default:
      return null;
  }
}
