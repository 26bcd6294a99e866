// El último cierre guardado en el dispositivo (tolvena.caja.ultimoCierre). Un valor ilegible cuenta
// como ausente; al leerlo se conservan solo los campos que se guardan.
import type { RegistroCierre } from "../nucleo/caja";

export const CLAVE_ULTIMO_CIERRE = "tolvena.caja.ultimoCierre";
const CAMPOS = [
  "caja",
  "cerradoEn",
  "inicial",
  "ventasEfectivo",
  "ingresos",
  "retiros",
  "gastos",
  "esperado",
  "contado",
  "diferencia",
  "nota",
] as const;

export function leerUltimoCierre(almacen: Storage = localStorage): RegistroCierre | null {
  try {
    const crudo = almacen.getItem(CLAVE_ULTIMO_CIERRE);
    if (!crudo) return null;
    const v = JSON.parse(crudo) as Record<string, unknown>;
    if (typeof v !== "object" || v === null) return null;
    const r: Record<string, unknown> = {};
    for (const c of CAMPOS) {
      if (typeof v[c] !== "string") return null;
      r[c] = v[c];
    }
    const propinas: Record<string, string> = {};
    if (typeof v.propinas === "object" && v.propinas !== null)
      for (const [k, x] of Object.entries(v.propinas)) if (typeof x === "string") propinas[k] = x;
    return { ...(r as Omit<RegistroCierre, "propinas">), propinas };
  } catch {
    return null;
  }
}

/**
 * Guarda el cierre con los campos listados (el id del turno, el redondeo, las ventas por otros medios y
 * los movimientos viven solo en memoria). Devuelve false si el navegador no lo dejó guardar (almacenamiento
 * lleno o negado): el cierre ya quedó en la cola y se sigue mostrando; solo no sobrevive a una recarga.
 */
export function guardarUltimoCierre(cierre: RegistroCierre, almacen: Storage = localStorage): boolean {
  const r: Record<string, unknown> = { propinas: cierre.propinas };
  for (const c of CAMPOS) r[c] = cierre[c];
  try {
    almacen.setItem(CLAVE_ULTIMO_CIERRE, JSON.stringify(r));
    return true;
  } catch {
    return false;
  }
}

export function olvidarUltimoCierre(almacen: Storage = localStorage): void {
  try {
    almacen.removeItem(CLAVE_ULTIMO_CIERRE);
  } catch {
    // sin acceso al almacenamiento no hay cierre guardado que olvidar
  }
}
