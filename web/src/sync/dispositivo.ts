// Registro del dispositivo (identificador y serie de numeración), numeración local de ventas y
// memoria de la bodega principal, en el almacenamiento clave-valor del navegador.
import type { AlmacenLocal } from "./almacen";

/** Lo mínimo del almacenamiento clave-valor (localStorage) que se usa aquí. */
export interface AlmacenClaveValor {
  getItem(clave: string): string | null;
  setItem(clave: string, valor: string): void;
}

export interface Dispositivo {
  id: string;
  serie: string;
}

export const CLAVE_DISPOSITIVO = "tolvena.dispositivo";
export const claveBodegaPrincipal = (empresaId: string): string => `tolvena.bodega-principal.${empresaId}`;

function leerJson(almacen: AlmacenClaveValor, clave: string): unknown {
  try {
    const t = almacen.getItem(clave);
    return t === null ? undefined : (JSON.parse(t) as unknown);
  } catch {
    return undefined;
  }
}

function escribirJson(almacen: AlmacenClaveValor, clave: string, valor: unknown): boolean {
  try {
    almacen.setItem(clave, JSON.stringify(valor));
    return true;
  } catch {
    return false;
  }
}

function esDispositivo(v: unknown): v is Dispositivo {
  if (typeof v !== "object" || v === null) return false;
  const d = v as Record<string, unknown>;
  return (
    typeof d.id === "string" &&
    d.id.length >= 1 &&
    typeof d.serie === "string" &&
    d.serie.length >= 1 &&
    d.serie.length <= 8
  );
}

/**
 * El registro guardado, o uno nuevo {id: "web-" + nuevoId, serie: "CAJA"} que se intenta guardar.
 * Si el navegador no deja guardarlo, la próxima lectura hace otro: el programa sigue con el nuevo.
 */
export function leerDispositivo(almacen: AlmacenClaveValor, nuevoId: () => string): Dispositivo {
  const guardado = leerJson(almacen, CLAVE_DISPOSITIVO);
  if (esDispositivo(guardado)) return { id: guardado.id, serie: guardado.serie };
  const nuevo: Dispositivo = { id: `web-${nuevoId()}`, serie: "CAJA" };
  escribirJson(almacen, CLAVE_DISPOSITIVO, nuevo);
  return nuevo;
}

export const MENSAJE_SERIE_INVALIDA = "Usa solo letras y números, hasta 8 caracteres.";
export const mensajeSerieGuardada = (serie: string): string =>
  `Serie ${serie} guardada. Recarga la página para usarla.`;
export const AYUDA_SERIE =
  "Cada caja necesita una serie distinta (CAJA1, CAJA2 o MOSTRADOR) para que los números de venta no se crucen.";

/** Recorta y pone en mayúsculas; guarda y devuelve la serie, o null si no cumple ^[A-Z0-9]{1,8}$. */
export function cambiarSerie(
  texto: string,
  almacen: AlmacenClaveValor,
  nuevoId: () => string,
): string | null {
  const serie = texto.trim().toUpperCase();
  if (!/^[A-Z0-9]{1,8}$/.test(serie)) return null;
  const actual = leerDispositivo(almacen, nuevoId);
  escribirJson(almacen, CLAVE_DISPOSITIVO, { id: actual.id, serie });
  return serie;
}

export interface Numerador {
  /** El siguiente número local: "{serie}-{n con 6 dígitos}". */
  siguiente(): Promise<string>;
  /**
   * Un número definitivo que el servicio dio a una venta de esta serie ("CAJA-000012"): los números
   * locales siguientes van después de él, así un dispositivo nuevo no repite los que ya se usaron.
   */
  alcanzar(definitivo: string): Promise<void>;
}

export function crearNumerador(almacen: AlmacenLocal, serie: string): Numerador {
  return {
    async siguiente() {
      const n = await almacen.siguienteContador(`serie:${serie}`);
      return `${serie}-${String(n).padStart(6, "0")}`;
    },
    async alcanzar(definitivo: string) {
      const m = /^([A-Z0-9]{1,8})-(\d{1,12})$/.exec(definitivo);
      if (!m || m[1] !== serie) return;
      await almacen.alcanzarContador(`serie:${serie}`, Number(m[2]));
    },
  };
}

export function leerMemoBodega(almacen: AlmacenClaveValor, empresaId: string): string | null {
  const v = leerJson(almacen, claveBodegaPrincipal(empresaId));
  return typeof v === "string" && v.length >= 1 ? v : null;
}

export function guardarMemoBodega(almacen: AlmacenClaveValor, empresaId: string, bodegaId: string): void {
  escribirJson(almacen, claveBodegaPrincipal(empresaId), bodegaId);
}

/** Un almacenamiento en memoria para cuando el navegador no ofrece uno. */
export function almacenEnMemoria(): AlmacenClaveValor {
  const m = new Map<string, string>();
  return { getItem: (c) => m.get(c) ?? null, setItem: (c, v) => void m.set(c, v) };
}
