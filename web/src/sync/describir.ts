// Cómo se nombra un comando de la cola ante el usuario: en la lista de rechazados, en la de avisos
// del servicio y en el aviso breve que llega con la entrega.
import { formatearPesos } from "../nucleo/dinero";
import { resumirVentaPendiente } from "../nucleo/pendientes";
import type { AvisoEntrega } from "./avisosEntrega";
import { ETIQUETA_COMANDO, type Command, type EntradaCola } from "./tipos";

const formatoFecha = new Intl.DateTimeFormat("es-CO", { dateStyle: "medium", timeStyle: "short" });

export function fechaCorta(iso: string): string {
  const t = Date.parse(iso);
  return Number.isNaN(t) ? iso : formatoFecha.format(new Date(t));
}

interface ComandoDescrito {
  id: string;
  titulo: string;
  detalle: string;
  total: string | null;
}

/** Título, detalle y total de un comando de la cola, como los muestran las listas. */
export function describirComando(c: Command): ComandoDescrito {
  const etiqueta = ETIQUETA_COMANDO[c.tipo] ?? c.tipo;
  const fecha = fechaCorta(c.creadoEn);
  const venta = c.tipo === "venta.crear" ? resumirVentaPendiente(c.payload, 0) : null;
  if (venta) {
    const p = c.payload as { serie?: unknown; numeroLocal?: unknown };
    const numero =
      typeof p.numeroLocal === "string" ? p.numeroLocal : typeof p.serie === "string" ? p.serie : "";
    return {
      id: c.id,
      titulo: `${etiqueta} ${numero}`.trimEnd(),
      detalle: `${venta.lineas.length} ${venta.lineas.length === 1 ? "producto" : "productos"} · ${fecha}`,
      total: formatearPesos(venta.total),
    };
  }
  return { id: c.id, titulo: etiqueta, detalle: fecha, total: null };
}

/** Título, detalle y total de una entrada rechazada, con su motivo. */
export function describirRechazo(e: EntradaCola): ComandoDescrito & { error: string } {
  return { ...describirComando(e.comando), error: e.error || "El servidor lo rechazó." };
}

/** El aviso breve de un comando aplicado con aviso: de qué se trata y qué dijo el servicio. */
export const textoAvisoEntrega = (a: AvisoEntrega): string =>
  `${describirComando(a.comando).titulo}: ${a.aviso}`;
