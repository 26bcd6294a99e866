// Cómo el trabajador atiende un pedido: corre la lectura o el procesamiento del núcleo, reenvía su
// progreso y responde una vez. Guarda la última lectura para procesar sus hojas sin que las filas
// vuelvan a cruzar entre hilos. Separado del trabajador para probarlo sin hilo aparte.
import { ErrorImportacion, leer, procesar, type ResultadoLectura } from "../../nucleo/importar";
import { MENSAJE_ARCHIVO_CORRUPTO, type PedidoTrabajador, type RespuestaTrabajador } from "./mensajes";

export type Atencion = (pedido: PedidoTrabajador, responder: (r: RespuestaTrabajador) => void) => void;

/** Un atendedor con su propia lectura guardada: uno por trabajador. */
export function crearAtencion(): Atencion {
  let guardada: { id: number; lectura: ResultadoLectura } | null = null;
  return (pedido, responder) => {
    const { id } = pedido;
    const progreso = (p: { fase: string; hecho: number; total: number }) =>
      responder({ id, tipo: "progreso", progreso: { fase: p.fase, hecho: p.hecho, total: p.total } });
    try {
      if (pedido.tipo === "leer") {
        guardada = null;
        const lectura = leer(pedido.bytes, progreso);
        guardada = { id, lectura };
        responder({ id, tipo: "leido", resultado: lectura });
      } else if (pedido.tipo === "procesar") {
        responder({ id, tipo: "procesado", resultado: procesar(pedido.entrada, progreso) });
      } else {
        const hoja = guardada?.id === pedido.lectura ? guardada.lectura.hojas[pedido.hoja] : undefined;
        // El cliente solo pide esto para la lectura que este trabajador respondió; si no está, es
        // un error del programa, no del archivo, pero se responde igual para no dejar nada colgado.
        if (!hoja) throw new Error("lectura no guardada");
        const entrada = { ...pedido.entrada, filas: hoja.filas, filasOriginales: hoja.filasOriginales };
        responder({ id, tipo: "procesado", resultado: procesar(entrada, progreso) });
      }
    } catch (falla) {
      if (falla instanceof ErrorImportacion)
        responder({ id, tipo: "error", codigo: falla.codigo, mensaje: falla.message });
      else responder({ id, tipo: "error", codigo: "archivo_corrupto", mensaje: MENSAJE_ARCHIVO_CORRUPTO });
    }
  };
}
