// Cómo el trabajador atiende un pedido: corre la lectura o el procesamiento del núcleo (que los
// guarda), reenvía su progreso y responde una vez. Separado del trabajador para probarlo sin hilo
// aparte (y para el respaldo en el mismo hilo).
import {
  csvErroresGuardado,
  csvReporteGuardado,
  envioGuardado,
  ErrorImportacion,
  descomprimirPartesXlsx,
  leerGuardando,
  procesarGuardada,
  xlsxErroresGuardado,
  type ParteInflada,
} from "../../nucleo/importar";
import {
  MENSAJE_ARCHIVO_CORRUPTO,
  MENSAJE_LECTURA_PERDIDA,
  type EnvioCorrida,
  type PedidoTrabajador,
  type RespuestaTrabajador,
} from "./mensajes";

export type Responder = (r: RespuestaTrabajador, transferir?: Transferable[]) => void;
export type Atencion = (pedido: PedidoTrabajador, responder: Responder) => void;

export interface OpcionesAtencion {
  /** Descomprimir las partes grandes de un XLSX con DecompressionStream antes de leerlo. */
  conFlujos?: boolean;
}

/**
 * Un atendedor que recuerda qué pedido hizo la lectura guardada en su núcleo: uno por trabajador.
 * Atiende en orden de llegada: mientras una lectura espera la descompresión de sus partes, los
 * pedidos que llegan esperan tras ella; sin espera, responde en la misma llamada.
 */
export function crearAtencion(opciones: OpcionesAtencion = {}): Atencion {
  let lectura: number | null = null;
  let espera: Promise<void> | null = null;

  const atender = (pedido: PedidoTrabajador, responder: Responder, partes: ParteInflada[] = []) => {
    const { id } = pedido;
    // Cada pedido queda en la línea de tiempo del navegador (performance.measure) para perfilarlo.
    const inicio = performance.now();
    const progreso = (p: { fase: string; hecho: number; total: number }) =>
      responder({ id, tipo: "progreso", progreso: { fase: p.fase, hecho: p.hecho, total: p.total } });
    try {
      switch (pedido.tipo) {
        case "leer":
          lectura = null;
          responder({ id, tipo: "leido", resultado: leerGuardando(pedido.bytes, progreso, partes) });
          lectura = id;
          break;
        case "procesar":
          // El cliente solo pide esto para la lectura que este trabajador respondió; si no es esa
          // (un trabajador nuevo), se responde con la falla en vez de procesar otra cosa.
          if (pedido.lectura !== lectura)
            throw new ErrorImportacion("lectura_perdida", MENSAJE_LECTURA_PERDIDA);
          responder({
            id,
            tipo: "procesado",
            resultado: procesarGuardada(pedido.hoja, pedido.entrada, progreso),
          });
          break;
        case "csvErrores":
          responder({ id, tipo: "bytes", resultado: csvErroresGuardado(pedido.encabezados, pedido.mapeo) });
          break;
        case "xlsxErrores":
          responder({ id, tipo: "bytes", resultado: xlsxErroresGuardado(pedido.encabezados, pedido.mapeo) });
          break;
        case "csvReporte":
          responder({ id, tipo: "bytes", resultado: csvReporteGuardado(pedido.detalle) });
          break;
        case "envio": {
          const salida = envioGuardado(false, pedido.politica, pedido.tamano);
          const derivadas =
            salida.entidad === "producto" ? envioGuardado(true, "omitir", pedido.tamano) : null;
          const envio: EnvioCorrida = {
            salida,
            existencias: derivadas && derivadas.total > 0 ? derivadas : null,
          };
          // Los bytes de cada bloque pasan al otro hilo sin copiarse.
          const bytes = [...salida.bloques, ...(envio.existencias?.bloques ?? [])].map((b) => b.items.buffer);
          responder({ id, tipo: "envio", resultado: envio }, bytes);
          break;
        }
      }
    } catch (falla) {
      if (falla instanceof ErrorImportacion)
        responder({ id, tipo: "error", codigo: falla.codigo, mensaje: falla.message });
      else responder({ id, tipo: "error", codigo: "archivo_corrupto", mensaje: MENSAJE_ARCHIVO_CORRUPTO });
    }
    performance.measure(`importación: ${pedido.tipo}`, { start: inicio });
  };
  // Si no sale, la lectura descomprime todo como siempre.
  const descomprimir = (bytes: Uint8Array): Promise<ParteInflada[]> => {
    const inicio = performance.now();
    return descomprimirPartesXlsx(bytes)
      .catch(() => [])
      .finally(() => performance.measure("importación: descomprimir", { start: inicio }));
  };
  return (pedido, responder) => {
    const bytes = opciones.conFlujos && pedido.tipo === "leer" ? pedido.bytes : null;
    if (!espera && !bytes) return atender(pedido, responder);
    const esta = (espera ?? Promise.resolve())
      .then(() => (bytes ? descomprimir(bytes) : []))
      .then((partes) => atender(pedido, responder, partes));
    espera = esta;
    void esta.finally(() => {
      if (espera === esta) espera = null;
    });
  };
}
