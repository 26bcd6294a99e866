// Impresión por un marco oculto: la página se carga como documento propio del marco, se abre el
// diálogo de impresión del sistema y el marco se quita. Sirve al tiquete simple y a los documentos.
import { ajustarPaginaAlContenido, FICHAS_TIQUETE, leerFichas, paginaTiquete } from "../nucleo/documentos";
import type { ResumenTiquete } from "../nucleo/caja";

/** `preparar` corre sobre el documento del marco ya cargado, antes de imprimir (ajustar el alto del papel). */
export function imprimirPagina(
  html: string,
  documento: Document = document,
  preparar?: (doc: Document) => void,
): Promise<void> {
  return new Promise((listo) => {
    const marco = documento.createElement("iframe");
    marco.setAttribute("aria-hidden", "true");
    marco.style.cssText = "position:fixed;width:0;height:0;border:0;right:0;bottom:0;visibility:hidden";
    marco.onload = () => {
      const ventana = marco.contentWindow;
      try {
        if (preparar && marco.contentDocument) preparar(marco.contentDocument);
        ventana?.focus();
        ventana?.print();
      } finally {
        marco.remove();
        listo();
      }
    };
    marco.srcdoc = html;
    documento.body.appendChild(marco);
  });
}

/** La impresora simple de tiquetes de 80 mm, con las fichas de estilo actuales de la aplicación. */
export function imprimirTiquete(resumen: ResumenTiquete): Promise<void> {
  const fichas = leerFichas(FICHAS_TIQUETE, document.documentElement);
  // El rollo se corta al alto del contenido, no al alto de respaldo de la página.
  return imprimirPagina(paginaTiquete(resumen, fichas), document, ajustarPaginaAlContenido);
}
