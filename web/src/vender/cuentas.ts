// Cuentas de restaurante en espera, guardadas en el dispositivo bajo `tolvena.cuentas-abiertas`.
// Una lista que no pasa la validación se lee como vacía (nunca rompe la vista).
import { esModo } from "./reglas";
import type { Cantidades, Contexto, CuentaAbierta, Extras, ItemLibre, ModoVenta } from "./tipos";

export const CLAVE_CUENTAS = "tolvena.cuentas-abiertas";

const esObjeto = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && !Array.isArray(v);
const esTexto = (v: unknown): v is string => typeof v === "string";
const textoONulo = (v: unknown) => v === null || esTexto(v);
const mapaDe = (v: unknown, regla: (x: unknown) => boolean) => esObjeto(v) && Object.values(v).every(regla);

const esLibre = (v: unknown): v is ItemLibre =>
  esObjeto(v) && esTexto(v.id) && esTexto(v.descripcion) && esTexto(v.precio) && v.ivaPorcentaje === "0";

export function esExtras(v: unknown): v is Extras {
  return (
    esObjeto(v) &&
    mapaDe(v.descuentos, esTexto) &&
    mapaDe(v.notas, esTexto) &&
    Array.isArray(v.libres) &&
    v.libres.every(esLibre) &&
    esTexto(v.descuentoGlobal) &&
    textoONulo(v.propinaPorcentaje) &&
    textoONulo(v.propinaValor) &&
    typeof v.propinaQuitada === "boolean" &&
    textoONulo(v.clienteId)
  );
}

export const esCantidades = (v: unknown): v is Cantidades =>
  mapaDe(v, (n) => typeof n === "number" && Number.isFinite(n) && n > 0);

function esCuenta(v: unknown): v is CuentaAbierta {
  return (
    esObjeto(v) &&
    esTexto(v.id) &&
    v.id.length > 0 &&
    esTexto(v.etiqueta) &&
    esTexto(v.creadoEn) &&
    !Number.isNaN(Date.parse(v.creadoEn)) &&
    esCantidades(v.cantidades) &&
    esExtras(v.extras) &&
    esModo(v.modo) &&
    mapaDe(v.contexto, esTexto)
  );
}

export function leerCuentas(kv: Pick<Storage, "getItem"> | null): CuentaAbierta[] {
  try {
    const crudo = kv?.getItem(CLAVE_CUENTAS);
    if (crudo == null) return [];
    const v: unknown = JSON.parse(crudo);
    return Array.isArray(v) && v.every(esCuenta) ? v : [];
  } catch {
    return [];
  }
}

export function guardarCuentas(kv: Pick<Storage, "setItem"> | null, cuentas: readonly CuentaAbierta[]): void {
  try {
    kv?.setItem(CLAVE_CUENTAS, JSON.stringify(cuentas));
  } catch {
    // almacenamiento lleno o negado: la cuenta queda solo en memoria de esta lista
  }
}

/** La cuenta nueva al final: "Mesa {mesa}" con mesa escrita, si no "Cuenta {n}" (n = en espera + 1). */
export function ponerEnEspera(
  cuentas: readonly CuentaAbierta[],
  venta: { cantidades: Cantidades; extras: Extras; modo: ModoVenta; contexto: Contexto },
  id: string,
  ahora: Date,
): CuentaAbierta[] {
  const mesa = venta.contexto.mesa?.trim();
  const etiqueta = mesa ? `Mesa ${mesa}` : `Cuenta ${cuentas.length + 1}`;
  return [
    ...cuentas,
    {
      id,
      etiqueta,
      creadoEn: ahora.toISOString(),
      cantidades: { ...venta.cantidades },
      extras: structuredClone(venta.extras),
      modo: venta.modo,
      contexto: { ...venta.contexto },
    },
  ];
}
