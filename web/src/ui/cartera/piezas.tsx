// Piezas de cartera que comparten el tablero, la lista de clientes y la ficha "Por cobrar".
import { useSyncExternalStore } from "react";
import { usarSistemaSync } from "../../sync/contexto";
import type { SistemaSync } from "../../sync/sistema";
import { recordatorio } from "../../nucleo/cartera";
import { avisar } from "../avisos";
import type { CuentaVista } from "./consultas";
import "../ficha.css";
import "./cartera.css";

/** El sistema de sincronización del diseño, o null mientras el diseño todavía no lo tiene. */
export function usarSistemaOpcional(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}

export function Avatar({ nombre, tono }: { nombre: string; tono: number }) {
  const iniciales = nombre
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((p) => p[0]?.toUpperCase())
    .join("");
  return (
    <span className={`avatar-cartera tono-${tono}`} aria-hidden="true">
      {iniciales || "?"}
    </span>
  );
}

// La marca de "recordada" vive en memoria mientras corre el programa; se pierde al recargar.
let recordadas: ReadonlySet<string> = new Set();
const oyentes = new Set<() => void>();
const suscribir = (o: () => void) => {
  oyentes.add(o);
  return () => oyentes.delete(o);
};
const marcarRecordada = (id: string) => {
  recordadas = new Set(recordadas).add(id);
  for (const o of [...oyentes]) o();
};

export function usarRecordadas(): { recordada: (id: string) => boolean; marcar: (id: string) => void } {
  const actuales = useSyncExternalStore(suscribir, () => recordadas);
  return { recordada: (id) => actuales.has(id), marcar: marcarRecordada };
}

/** Abre WhatsApp en una ventana nueva con el recordatorio escrito y avisa qué pasó. */
export function abrirRecordatorio(c: CuentaVista, negocio: string, marcar: (id: string) => void) {
  const r = recordatorio(c.cliente, negocio, c.monto, c.diasParaVencer, c.telefono);
  window.open(r.enlace, "_blank", "noopener,noreferrer");
  marcar(c.id);
  avisar(
    r.numero
      ? `Abrimos WhatsApp con el mensaje para ${c.cliente}. Solo falta enviarlo.`
      : `${c.cliente} no tiene un celular válido: elige el contacto en WhatsApp.`,
  );
}
