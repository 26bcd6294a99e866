// Cómo el trabajador atiende un pedido: corre la lectura o el procesamiento del núcleo, reenvía su
// progreso y responde una vez. Separado del trabajador para probarlo sin hilo aparte.
import { ErrorImportacion, leer, procesar } from "../../nucleo/importar";
import { MENSAJE_ARCHIVO_CORRUPTO, type PedidoTrabajador, type RespuestaTrabajador } from "./mensajes";

export function atenderPedido(pedido: PedidoTrabajador, responder: (r: RespuestaTrabajador) => void): void {
  const { id } = pedido;
  const progreso = (p: { fase: string; hecho: number; total: number }) =>
    responder({ id, tipo: "progreso", progreso: { fase: p.fase, hecho: p.hecho, total: p.total } });
  try {
    if (pedido.tipo === "leer") responder({ id, tipo: "leido", resultado: leer(pedido.bytes, progreso) });
    else responder({ id, tipo: "procesado", resultado: procesar(pedido.entrada, progreso) });
  } catch (falla) {
    if (falla instanceof ErrorImportacion)
      responder({ id, tipo: "error", codigo: falla.codigo, mensaje: falla.message });
    else responder({ id, tipo: "error", codigo: "archivo_corrupto", mensaje: MENSAJE_ARCHIVO_CORRUPTO });
  }
}
