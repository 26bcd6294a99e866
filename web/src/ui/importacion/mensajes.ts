// Los mensajes entre la interfaz y el trabajador de importación: cada pedido lleva un número que
// elige el cliente; el trabajador responde con ese número avisos de progreso y una respuesta final.
import type {
  EntradaProcesamiento,
  Progreso,
  ResultadoLectura,
  ResultadoProcesamiento,
} from "../../nucleo/importar";

/** Lo que se procesa sin las filas: esas ya las tiene el trabajador de una lectura anterior. */
export type EntradaSinFilas = Omit<EntradaProcesamiento, "filas" | "filasOriginales">;

export type PedidoTrabajador =
  | { id: number; tipo: "leer"; bytes: Uint8Array }
  | { id: number; tipo: "procesar"; entrada: EntradaProcesamiento }
  // Procesa la hoja `hoja` de la lectura que respondió el pedido `lectura`, guardada en el
  // trabajador: las filas no vuelven a cruzar entre hilos.
  | { id: number; tipo: "procesarLeida"; lectura: number; hoja: number; entrada: EntradaSinFilas };

export type RespuestaTrabajador =
  | { id: number; tipo: "progreso"; progreso: Progreso }
  | { id: number; tipo: "leido"; resultado: ResultadoLectura }
  | { id: number; tipo: "procesado"; resultado: ResultadoProcesamiento }
  | { id: number; tipo: "error"; codigo: string; mensaje: string };

export const MENSAJE_ARCHIVO_CORRUPTO =
  "No se pudo leer el archivo: está dañado o no es una hoja de cálculo válida";
export const MENSAJE_CANCELADA = "Importación cancelada";
