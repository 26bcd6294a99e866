// Borde React del almacén de documentos: la vista se vuelve a pintar cuando cambia lo guardado
// (una configuración adoptada del servicio, un documento registrado o subido).
import { useSyncExternalStore } from "react";
import type { DatosAlmacenDocumentos } from "./almacenDocumentos";
import type { SincronizadorDocumentos } from "./sincronizadorDocumentos";

export function usarDocumentos(documentos: SincronizadorDocumentos): DatosAlmacenDocumentos {
  return useSyncExternalStore(documentos.suscribir, documentos.leer, documentos.leer);
}
