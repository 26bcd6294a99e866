// Temas de la interfaz: claro, oscuro y el de la empresa (su color de marca como acento).
// Se aplican sobre las fichas de diseño con un atributo en <html> y variables CSS.

export type Tema = "light" | "dark" | "empresa";
export const CLAVE_TEMA = "tolvena.tema";
export const claveMarca = (empresaId: string) => `tolvena.marca.${empresaId}`;

export interface Marca {
  color?: string;
  logo?: string;
}

const COLOR = /^(#[0-9a-fA-F]{6}|--[a-z][a-z0-9-]*)$/;

type Lector = Pick<Storage, "getItem">;

function leerJson(almacen: Lector | undefined, clave: string): unknown {
  try {
    const t = almacen?.getItem(clave);
    return t == null ? undefined : (JSON.parse(t) as unknown);
  } catch {
    return undefined;
  }
}

function almacenLocal(): Lector | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

/** El tema guardado; un valor ilegible o desconocido cuenta como ausente (claro). */
export function leerTema(almacen: Lector | undefined = almacenLocal()): Tema {
  const v = leerJson(almacen, CLAVE_TEMA);
  return v === "dark" || v === "empresa" || v === "light" ? v : "light";
}

/** La marca guardada para la empresa, solo con los campos válidos. */
export function leerMarca(empresaId: string, almacen: Lector | undefined = almacenLocal()): Marca {
  const v = leerJson(almacen, claveMarca(empresaId));
  if (typeof v !== "object" || v === null) return {};
  const o = v as Record<string, unknown>;
  const marca: Marca = {};
  if (typeof o.color === "string" && COLOR.test(o.color)) marca.color = o.color;
  if (typeof o.logo === "string" && /^(data:image\/|https?:\/\/|\/)/.test(o.logo)) marca.logo = o.logo;
  return marca;
}

/** Color primario: el de la marca guardada, si no el `colorPrimario` de la empresa. */
export function colorPrimario(marca: Marca, colorEmpresa: string | undefined): string | undefined {
  const c = marca.color ?? colorEmpresa;
  return c && COLOR.test(c) ? c : undefined;
}

/** Valor CSS de un color: hexadecimal tal cual, o la ficha nombrada. */
export const valorCss = (color: string) => (color.startsWith("--") ? `var(${color})` : color);

/** Aplica el tema al documento. Con tema de empresa y color, el acento pasa a ser ese color. */
export function aplicarTema(
  tema: Tema,
  primario: string | undefined,
  raiz: HTMLElement = document.documentElement,
) {
  raiz.dataset.tema = tema === "dark" ? "oscuro" : tema === "empresa" ? "empresa" : "claro";
  if (tema === "empresa" && primario) {
    raiz.style.setProperty("--color-acento", valorCss(primario));
    raiz.style.setProperty("--color-acento-fuerte", `color-mix(in srgb, ${valorCss(primario)} 80%, black)`);
  } else {
    raiz.style.removeProperty("--color-acento");
    raiz.style.removeProperty("--color-acento-fuerte");
  }
}

/** Evento con que quien guarda el tema o la marca en esta misma página pide aplicarlos de nuevo. */
export const EVENTO_TEMA = "tolvena:tema";
export const avisarCambioTema = () => window.dispatchEvent(new Event(EVENTO_TEMA));
