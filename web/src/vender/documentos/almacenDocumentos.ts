// Configuración de documentos e historial de emitidos de una empresa, en el dispositivo
// (tolvena.documentos.{empresaId}), con lo que falta subir al servicio.
import type { ConfiguracionDocumentos, DocumentoGenerado } from "../../nucleo/documentos";
import type { DocumentoEmitido } from "../../nucleo/registros";

export const MAXIMO_HISTORIAL = 200;

export interface DatosAlmacenDocumentos {
  config: ConfiguracionDocumentos;
  configPendiente: boolean;
  historial: DocumentoEmitido[];
  pendientes: string[];
}

export const claveDocumentos = (empresaId: string) => `tolvena.documentos.${empresaId}`;
const vacio = (): DatosAlmacenDocumentos => ({
  config: {},
  configPendiente: false,
  historial: [],
  pendientes: [],
});

export function leerDocumentos(empresaId: string, kv: Storage = localStorage): DatosAlmacenDocumentos {
  try {
    const v = JSON.parse(
      kv.getItem(claveDocumentos(empresaId)) ?? "null",
    ) as Partial<DatosAlmacenDocumentos> | null;
    if (!v || typeof v !== "object") return vacio();
    return {
      config: typeof v.config === "object" && v.config !== null ? v.config : {},
      configPendiente: v.configPendiente === true,
      historial: Array.isArray(v.historial) ? v.historial.slice(0, MAXIMO_HISTORIAL) : [],
      pendientes: Array.isArray(v.pendientes) ? v.pendientes.filter((x) => typeof x === "string") : [],
    };
  } catch {
    return vacio();
  }
}

function guardar(empresaId: string, d: DatosAlmacenDocumentos, kv: Storage) {
  kv.setItem(claveDocumentos(empresaId), JSON.stringify(d));
}

/** Pone el documento primero en el historial (reemplaza el del mismo id) y lo deja por subir. */
export function registrarEmitido(empresaId: string, doc: DocumentoEmitido, kv: Storage = localStorage) {
  const d = leerDocumentos(empresaId, kv);
  d.historial = [doc, ...d.historial.filter((h) => h.id !== doc.id)].slice(0, MAXIMO_HISTORIAL);
  if (!d.pendientes.includes(doc.id)) d.pendientes.push(doc.id);
  guardar(empresaId, d, kv);
}

/** Sube los emitidos pendientes; los que el servicio acepta salen de la lista. Las fallas quedan para después. */
export async function subirPendientes(
  empresaId: string,
  subir: (doc: DocumentoEmitido) => Promise<unknown>,
  kv: Storage = localStorage,
): Promise<void> {
  const d = leerDocumentos(empresaId, kv);
  for (const id of [...d.pendientes]) {
    const doc = d.historial.find((h) => h.id === id);
    try {
      if (doc) await subir(doc);
      const actual = leerDocumentos(empresaId, kv);
      actual.pendientes = actual.pendientes.filter((p) => p !== id);
      guardar(empresaId, actual, kv);
    } catch {
      return;
    }
  }
}

/** El último documento de esta ejecución, para reimprimir. */
let ultimo: DocumentoGenerado | null = null;
export const fijarUltimoDocumento = (d: DocumentoGenerado | null) => {
  ultimo = d;
};
export const ultimoDocumento = () => ultimo;
