// Los mensajes entre la interfaz y el trabajador de importación: cada pedido lleva un número que
// elige el cliente; el trabajador responde con ese número avisos de progreso y una respuesta final.
// La lectura y su limpieza se quedan en el trabajador: a la interfaz le llegan resúmenes, y los
// archivos de descarga y los bloques para el servicio, en bytes, cuando los pide.
import type {
  DetalleImportacion,
  EntradaGuardada,
  EnvioImportacion,
  Mapeo,
  Progreso,
  ResumenLectura,
  ResumenProcesamiento,
} from "../../nucleo/importar";

/** Los bloques de una corrida: los ítems y, para productos, sus existencias iniciales derivadas. */
export interface EnvioCorrida {
  salida: EnvioImportacion;
  existencias: EnvioImportacion | null;
}

export type PedidoTrabajador =
  | { id: number; tipo: "leer"; bytes: Uint8Array }
  // Procesa la hoja `hoja` de la lectura que respondió el pedido `lectura`, guardada en el
  // trabajador: las filas nunca cruzan entre hilos.
  | { id: number; tipo: "procesar"; lectura: number; hoja: number; entrada: EntradaGuardada }
  | { id: number; tipo: "csvErrores" | "xlsxErrores"; encabezados: string[]; mapeo: Mapeo }
  | { id: number; tipo: "csvReporte"; detalle: DetalleImportacion[] }
  | { id: number; tipo: "envio"; politica: string; tamano: number };

export type RespuestaTrabajador =
  | { id: number; tipo: "progreso"; progreso: Progreso }
  | { id: number; tipo: "leido"; resultado: ResumenLectura }
  | { id: number; tipo: "procesado"; resultado: ResumenProcesamiento }
  | { id: number; tipo: "bytes"; resultado: Uint8Array }
  | { id: number; tipo: "envio"; resultado: EnvioCorrida }
  | { id: number; tipo: "error"; codigo: string; mensaje: string };

export const MENSAJE_ARCHIVO_CORRUPTO =
  "No se pudo leer el archivo: está dañado o no es una hoja de cálculo válida";
export const MENSAJE_CANCELADA = "Importación cancelada";
export const MENSAJE_LECTURA_PERDIDA = "El archivo ya no está cargado: vuelve a elegirlo.";
