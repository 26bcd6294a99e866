// Reimprimir el último documento: el del bloque posventa de esta ejecución o, si todavía no hay,
// la entrada más nueva del historial de la empresa, regenerada desde sus datos con la configuración
// guardada. Lo usan el botón "Reimprimir último", la tecla F4 en la vista de venta y el atajo del
// escritorio.
import {
  generarDocumento,
  type ConfiguracionDocumentos,
  type DatosDocumento,
  type DocumentoGenerado,
} from "../nucleo/documentos";
import { avisar } from "../ui/avisos";
import { ultimoDocumento, type DatosAlmacenDocumentos } from "./almacenDocumentos";
import { imprimirDocumento } from "./imprimirDocumento";

export const MENSAJE_IMPRESO = "Mandamos el documento a imprimir";
export const MENSAJE_SIN_DOCUMENTO = "Todavía no hay un documento para reimprimir.";
export const mensajeFallaImpresion = (e: unknown) =>
  `No pudimos imprimir el documento: ${e instanceof Error ? e.message : String(e)}`;

export interface Reimpresion {
  doc: DocumentoGenerado;
  config: ConfiguracionDocumentos;
}

/** De dónde salen la configuración y el historial de la empresa (el almacén de documentos). */
export interface FuenteDocumentos {
  leer: () => Pick<DatosAlmacenDocumentos, "config" | "historial">;
}

/** El documento que se reimprimiría ahora; null si no hay ninguno o la entrada guardada no sirve. */
export function documentoParaReimprimir(documentos: FuenteDocumentos): Reimpresion | null {
  const { config, historial } = documentos.leer();
  const ultimo = ultimoDocumento();
  if (ultimo) return { doc: ultimo, config };
  const entrada = historial[0];
  if (!entrada || typeof entrada.datos !== "object" || entrada.datos === null) return null;
  try {
    return {
      doc: generarDocumento(entrada.datos as unknown as DatosDocumento, { config, tipo: entrada.tipo }),
      config,
    };
  } catch {
    return null;
  }
}

/**
 * Imprime el último documento y lo avisa; sin documento avisa que no hay. Devuelve si imprimió.
 * `hayPuente` dice si corre dentro del cascarón (sin darlo se detecta en la ventana).
 */
export async function reimprimirUltimo(documentos: FuenteDocumentos, hayPuente?: boolean): Promise<boolean> {
  const r = documentoParaReimprimir(documentos);
  if (!r) {
    avisar(MENSAJE_SIN_DOCUMENTO);
    return false;
  }
  avisar(MENSAJE_IMPRESO);
  try {
    await imprimirDocumento(r.doc, r.config, hayPuente);
    return true;
  } catch (e) {
    avisar(mensajeFallaImpresion(e));
    return false;
  }
}
