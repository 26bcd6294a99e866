// Imprimir, descargar o compartir un documento generado.
import {
  resumenTiquete,
  usaTiqueteSimple,
  type ConfiguracionDocumentos,
  type DocumentoGenerado,
} from "../../nucleo/documentos";
import { ajustarPaginaAlContenido } from "../../nucleo/documentos";
import { imprimirPagina, imprimirTiquete } from "../../ui/impresion";

export function imprimirDocumento(
  doc: DocumentoGenerado,
  config: ConfiguracionDocumentos,
  tipo: string,
  ancho: string,
  hayPuente: boolean,
): Promise<void> {
  // En el escritorio el tiquete de 80 mm sale por la impresora simple.
  if (usaTiqueteSimple(tipo, ancho as "58" | "80" | "a4", hayPuente))
    return imprimirTiquete(resumenTiquete(doc.datos, config));
  return imprimirPagina(doc.html, document, ajustarPaginaAlContenido);
}

export function descargarTexto(doc: DocumentoGenerado, numero: string) {
  const url = URL.createObjectURL(new Blob([doc.texto], { type: "text/plain;charset=utf-8" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = `${numero}.txt`;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}
