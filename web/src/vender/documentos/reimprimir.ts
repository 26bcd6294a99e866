// Reimprimir el último documento: el del bloque posventa de esta ejecución o, si todavía no hay,
// la entrada más nueva del historial de la empresa, regenerada desde sus datos con la configuración
// guardada. Lo usan el botón "Reimprimir último", la tecla F4 en la vista de venta y el atajo del
// escritorio.
import {
  generarDocumento,
  type ConfiguracionDocumentos,
  type DatosDocumento,
  type DocumentoGenerado,
} from "../../nucleo/documentos";
import { avisar } from "../../ui/avisos";
import { leerDocumentos, ultimoDocumento } from "./almacenDocumentos";
import { imprimirDocumento } from "./imprimirDocumento";

export const MENSAJE_IMPRESO = "Mandamos el documento a imprimir";
export const MENSAJE_SIN_DOCUMENTO = "Todavía no hay un documento para reimprimir.";

export interface Reimpresion {
  doc: DocumentoGenerado;
  config: ConfiguracionDocumentos;
}

/** Si hay algo que reimprimir, sin regenerar nada (para mostrar el botón en cada dibujo). */
export function hayParaReimprimir(empresaId: string): boolean {
  return ultimoDocumento() !== null || leerDocumentos(empresaId).historial.length > 0;
}

/** El documento que se reimprimiría ahora; null si no hay ninguno o la entrada guardada no sirve. */
export function documentoParaReimprimir(empresaId: string): Reimpresion | null {
  const { config, historial } = leerDocumentos(empresaId);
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
export async function reimprimirUltimo(empresaId: string, hayPuente?: boolean): Promise<boolean> {
  const r = documentoParaReimprimir(empresaId);
  if (!r) {
    avisar(MENSAJE_SIN_DOCUMENTO);
    return false;
  }
  avisar(MENSAJE_IMPRESO);
  await imprimirDocumento(r.doc, r.config, hayPuente);
  return true;
}
