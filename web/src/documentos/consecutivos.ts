// Numeración local de los documentos antes de cobrar (pre-cuenta, cotización, orden de servicio):
// por empresa, en `tolvena.consecutivos.{empresaId}`, el último número usado de cada tipo. Sobrevive
// a los reinicios. Abrir un documento no gasta número: solo lo gasta usarlo (imprimir, descargar o
// compartir), y el guardado nunca retrocede.
import type { TipoDocumento } from "../nucleo/registros";

export type AlmacenConsecutivos = Pick<Storage, "getItem" | "setItem">;

/** Prefijo de cada tipo numerado; los demás tipos antes de cobrar no gastan numeración. */
export const PREFIJOS: Partial<Record<TipoDocumento, string>> = {
  precuenta: "PC",
  cotizacion: "COT",
  orden_servicio: "OS",
};

export const claveConsecutivos = (empresaId: string | null | undefined) =>
  `tolvena.consecutivos.${empresaId || "sin-empresa"}`;

/** Último número usado por tipo; un valor guardado que no es un entero positivo cuenta como 0. */
export function leerConsecutivos(
  empresaId: string | null | undefined,
  kv: AlmacenConsecutivos | null,
): Record<string, number> {
  let crudo: unknown = null;
  try {
    crudo = JSON.parse(kv?.getItem(claveConsecutivos(empresaId)) ?? "null");
  } catch {
    return {};
  }
  if (typeof crudo !== "object" || crudo === null || Array.isArray(crudo)) return {};
  const r: Record<string, number> = {};
  for (const [tipo, n] of Object.entries(crudo))
    if (Number.isSafeInteger(n) && (n as number) > 0) r[tipo] = n;
  return r;
}

/** "{prefijo}-{n}" con n en seis dígitos. */
export const numeroLocal = (prefijo: string, n: number) => `${prefijo}-${String(n).padStart(6, "0")}`;

export interface Consecutivo {
  tipo: TipoDocumento;
  n: number;
  numero: string;
}

/** El número que tocaría ahora a un tipo (último usado + 1), sin gastarlo; null si el tipo no se numera. */
export function siguienteConsecutivo(
  empresaId: string | null | undefined,
  tipo: TipoDocumento,
  kv: AlmacenConsecutivos | null,
): Consecutivo | null {
  const prefijo = PREFIJOS[tipo];
  if (!prefijo) return null;
  const n = (leerConsecutivos(empresaId, kv)[tipo] ?? 0) + 1;
  return { tipo, n, numero: numeroLocal(prefijo, n) };
}

/** Marca un número como usado: lo guardado pasa a ser el mayor entre lo guardado y el usado. */
export function registrarUsado(
  empresaId: string | null | undefined,
  c: Pick<Consecutivo, "tipo" | "n">,
  kv: AlmacenConsecutivos | null,
) {
  if (!kv || !PREFIJOS[c.tipo]) return;
  const actuales = leerConsecutivos(empresaId, kv);
  if ((actuales[c.tipo] ?? 0) >= c.n) return;
  try {
    kv.setItem(claveConsecutivos(empresaId), JSON.stringify({ ...actuales, [c.tipo]: c.n }));
  } catch {
    // Almacenamiento lleno o bloqueado: el documento ya salió; el número se volverá a ofrecer.
  }
}
