// Imprimir, descargar o compartir un documento generado. El tipo y el ancho salen del modelo.
import {
  ajustarPaginaAlContenido,
  resumenTiquete,
  usaTiqueteSimple,
  type ConfiguracionDocumentos,
  type DocumentoGenerado,
} from "../nucleo/documentos";
import type { ResumenTiquete } from "../nucleo/caja";
import { imprimirPagina, imprimirTiquete } from "../ui/impresion";

/**
 * Lo que el cascarón de escritorio ofrece para imprimir. El marco, que conoce el puente, lo fija al
 * arrancar; sin fijarlo no hay cascarón y el tiquete simple se imprime desde la página.
 */
export interface ImpresionEscritorio {
  hayPuente: () => boolean;
  imprimirSimple: (resumen: ResumenTiquete) => Promise<void>;
}
let escritorio: ImpresionEscritorio = { hayPuente: () => false, imprimirSimple: imprimirTiquete };
export function fijarImpresionEscritorio(e: ImpresionEscritorio): void {
  escritorio = e;
}

export function imprimirDocumento(
  doc: DocumentoGenerado,
  config: ConfiguracionDocumentos,
  hayPuente: boolean = escritorio.hayPuente(),
): Promise<void> {
  // En el escritorio el tiquete de 80 mm sale por la impresora simple.
  if (usaTiqueteSimple(doc.modelo.tipo, doc.modelo.ancho, hayPuente))
    return escritorio.imprimirSimple(resumenTiquete(doc.datos, config));
  return imprimirPagina(doc.html, document, ajustarPaginaAlContenido);
}

/** Guarda el texto del documento como "{numero}.txt". */
export function descargarTexto(doc: DocumentoGenerado) {
  const url = URL.createObjectURL(new Blob([doc.texto], { type: "text/plain;charset=utf-8" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = `${doc.modelo.numero}.txt`;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

/** Enlace de WhatsApp con el texto del documento ya escrito; el cliente elige a quién mandarlo. */
export const enlaceWhatsApp = (doc: DocumentoGenerado) =>
  `https://wa.me/?text=${encodeURIComponent(doc.texto)}`;

/** Enlace de correo con el título del documento de asunto y su texto de cuerpo. */
export const enlaceCorreo = (doc: DocumentoGenerado) =>
  `mailto:?subject=${encodeURIComponent(doc.modelo.titulo)}&body=${encodeURIComponent(doc.texto)}`;

export function enviarWhatsApp(doc: DocumentoGenerado, ventana: Window = window) {
  ventana.open(enlaceWhatsApp(doc), "_blank", "noopener");
}

export function enviarCorreo(doc: DocumentoGenerado, ventana: Window = window) {
  ventana.location.href = enlaceCorreo(doc);
}
