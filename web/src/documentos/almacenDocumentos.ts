// Configuración de documentos e historial de emitidos de una empresa, en el dispositivo
// (tolvena.documentos.{empresaId}), con lo que falta subir al servicio. Todo el estado vive en el
// almacenamiento clave-valor; quien escribe por aquí avisa a los suscritos a esa empresa.
import type { ConfiguracionDocumentos, DocumentoGenerado } from "../nucleo/documentos";
import { nucleoCargado } from "../nucleo/modulo";
import { validarConfigDocumentos, type DocumentoEmitido } from "../nucleo/registros";

export const MAXIMO_HISTORIAL = 200;

export interface DatosAlmacenDocumentos {
  config: ConfiguracionDocumentos;
  /** La configuración local todavía no llegó al servicio. */
  pendienteConfig: boolean;
  /** Del más nuevo al más viejo, una entrada por id. */
  historial: DocumentoEmitido[];
  /** Ids de emitidos del historial que faltan por subir. */
  pendientes: string[];
}

/** Lo que el almacén usa del almacenamiento clave-valor. */
export type AlmacenamientoDocumentos = Pick<Storage, "getItem" | "setItem">;

export const claveDocumentos = (empresaId: string) => `tolvena.documentos.${empresaId}`;

const vacio = (): DatosAlmacenDocumentos => ({
  config: {},
  pendienteConfig: false,
  historial: [],
  pendientes: [],
});

/** El almacenamiento del navegador, o uno en memoria si el navegador lo niega. */
export function almacenamientoPorOmision(): AlmacenamientoDocumentos {
  try {
    if (globalThis.localStorage) return globalThis.localStorage;
  } catch {
    // modo privado estricto: sin localStorage
  }
  const m = new Map<string, string>();
  return { getItem: (k) => m.get(k) ?? null, setItem: (k, v) => void m.set(k, v) };
}

const esObjeto = (v: unknown): v is Record<string, unknown> =>
  typeof v === "object" && v !== null && !Array.isArray(v);

/** Una configuración guardada que no cumple las reglas del registro cuenta como ausente. */
function configLeida(v: unknown): ConfiguracionDocumentos {
  if (!esObjeto(v)) return {};
  // Sin el núcleo no se puede validar: se conserva tal cual en vez de perderla.
  if (!nucleoCargado()) return v as ConfiguracionDocumentos;
  const r = validarConfigDocumentos(v);
  return r.ok ? r.valor : {};
}

const esEmitido = (v: unknown): v is DocumentoEmitido =>
  esObjeto(v) && typeof v.id === "string" && typeof v.tipo === "string" && typeof v.numero === "string";

/** Interpreta el texto guardado; lo ilegible o inválido cuenta como ausente. */
export function interpretarDocumentos(texto: string | null): DatosAlmacenDocumentos {
  let v: unknown;
  try {
    v = JSON.parse(texto ?? "null");
  } catch {
    return vacio();
  }
  if (!esObjeto(v)) return vacio();
  const historial: DocumentoEmitido[] = [];
  const vistos = new Set<string>();
  for (const h of Array.isArray(v.historial) ? v.historial : []) {
    if (!esEmitido(h) || vistos.has(h.id)) continue;
    vistos.add(h.id);
    historial.push(h);
    if (historial.length === MAXIMO_HISTORIAL) break;
  }
  const pendientes = Array.isArray(v.pendientes)
    ? [...new Set(v.pendientes.filter((x): x is string => typeof x === "string"))]
    : [];
  return {
    config: configLeida(v.config),
    // Versiones anteriores guardaban la marca como configPendiente.
    pendienteConfig:
      v.pendienteConfig === true || (v.pendienteConfig === undefined && v.configPendiente === true),
    historial,
    pendientes,
  };
}

export function leerDocumentos(
  empresaId: string,
  kv: AlmacenamientoDocumentos = almacenamientoPorOmision(),
): DatosAlmacenDocumentos {
  try {
    return interpretarDocumentos(kv.getItem(claveDocumentos(empresaId)));
  } catch {
    return vacio();
  }
}

const oyentes = new Map<string, Set<() => void>>();

/** Avisa a `oyente` cada vez que se escribe el almacén de la empresa; devuelve cómo dejar de avisar. */
export function suscribirDocumentos(empresaId: string, oyente: () => void): () => void {
  const clave = claveDocumentos(empresaId);
  let conjunto = oyentes.get(clave);
  if (!conjunto) oyentes.set(clave, (conjunto = new Set()));
  conjunto.add(oyente);
  return () => {
    conjunto.delete(oyente);
    if (conjunto.size === 0 && oyentes.get(clave) === conjunto) oyentes.delete(clave);
  };
}

// Cuenta las escrituras de cualquier almacén de documentos: las de esta pestaña pasan por
// guardarDocumentos y las de otra llegan por el evento "storage". Con ella una vista sabe, sin
// volver a leer el texto guardado (el historial entero), si lo que ya leyó sigue vigente.
let escrituras = 0;
let escuchandoOtrasPestanas = false;

/** Cambia cada vez que se escribe algún almacén de documentos. */
export function versionDocumentos(): number {
  if (!escuchandoOtrasPestanas && typeof window !== "undefined") {
    escuchandoOtrasPestanas = true;
    window.addEventListener("storage", (e) => {
      if (e.key === null || e.key.startsWith("tolvena.documentos.")) escrituras++;
    });
  }
  return escrituras;
}

/** Guarda el almacén entero de la empresa y avisa a los suscritos. */
export function guardarDocumentos(
  empresaId: string,
  d: DatosAlmacenDocumentos,
  kv: AlmacenamientoDocumentos = almacenamientoPorOmision(),
) {
  escrituras++;
  kv.setItem(claveDocumentos(empresaId), JSON.stringify(d));
  for (const o of [...(oyentes.get(claveDocumentos(empresaId)) ?? [])]) o();
}

/** Lee, cambia y guarda en un paso. */
export function cambiarDocumentos(
  empresaId: string,
  cambio: (d: DatosAlmacenDocumentos) => void,
  kv: AlmacenamientoDocumentos = almacenamientoPorOmision(),
) {
  const d = leerDocumentos(empresaId, kv);
  cambio(d);
  guardarDocumentos(empresaId, d, kv);
}

/** Pone el documento primero en el historial (reemplaza el del mismo id) y lo deja por subir. */
export function registrarEmitido(
  empresaId: string,
  doc: DocumentoEmitido,
  kv: AlmacenamientoDocumentos = almacenamientoPorOmision(),
) {
  cambiarDocumentos(
    empresaId,
    (d) => {
      d.historial = [doc, ...d.historial.filter((h) => h.id !== doc.id)].slice(0, MAXIMO_HISTORIAL);
      if (!d.pendientes.includes(doc.id)) d.pendientes.push(doc.id);
    },
    kv,
  );
}

/** Guarda la configuración de la empresa y la deja por subir. */
export function guardarConfigDocumentos(
  empresaId: string,
  config: ConfiguracionDocumentos,
  kv: AlmacenamientoDocumentos = almacenamientoPorOmision(),
) {
  cambiarDocumentos(
    empresaId,
    (d) => {
      d.config = config;
      d.pendienteConfig = true;
    },
    kv,
  );
}

/**
 * Si una falla de subida vale la pena reintentarla más tarde antes de probar los siguientes: sin
 * red, sesión vencida, servicio caído. Un rechazo del servicio (4xx) solo deja pendiente ese
 * documento; los demás siguen.
 */
function detieneLaSubida(falla: unknown): boolean {
  if (!esObjeto(falla) || typeof falla.estado !== "number") return true;
  const estado = falla.estado;
  return estado === 0 || estado === 401 || estado === 408 || estado === 429 || estado >= 500;
}

/**
 * Sube los emitidos pendientes en orden; los que el servicio acepta salen de la lista. Las fallas
 * quedan para después; una de red o del servicio detiene la ronda.
 */
export async function subirPendientes(
  empresaId: string,
  subir: (doc: DocumentoEmitido) => Promise<unknown>,
  kv: AlmacenamientoDocumentos = almacenamientoPorOmision(),
): Promise<void> {
  const d = leerDocumentos(empresaId, kv);
  for (const id of [...d.pendientes]) {
    const doc = d.historial.find((h) => h.id === id);
    try {
      // Un pendiente que ya salió del historial no tiene qué subir.
      if (doc) await subir(doc);
    } catch (falla) {
      if (detieneLaSubida(falla)) return;
      continue;
    }
    cambiarDocumentos(
      empresaId,
      (actual) => {
        actual.pendientes = actual.pendientes.filter((p) => p !== id);
      },
      kv,
    );
  }
}

/** El último documento de esta ejecución, para reimprimir. */
let ultimo: DocumentoGenerado | null = null;
const oyentesUltimo = new Set<() => void>();
export const fijarUltimoDocumento = (d: DocumentoGenerado | null) => {
  if (d === ultimo) return;
  ultimo = d;
  for (const o of [...oyentesUltimo]) o();
};
export const ultimoDocumento = () => ultimo;
/** Avisa cada vez que cambia el último documento; devuelve cómo dejar de avisar. */
export function suscribirUltimoDocumento(oyente: () => void): () => void {
  oyentesUltimo.add(oyente);
  return () => void oyentesUltimo.delete(oyente);
}
