// Vista de sincronización: estado del envío y revisión de lo que el servidor rechazó.
import { useCallback, useEffect, useState } from "react";
import { formatearPesos } from "../nucleo/dinero";
import { resumirVentaPendiente } from "../nucleo/pendientes";
import { mensajeDeError } from "./api";
import { usarEstadoSync, usarSistemaSync } from "./contexto";
import { ETIQUETA_COMANDO, type EntradaCola } from "./tipos";
import "./sincronizacion.css";

const formatoFecha = new Intl.DateTimeFormat("es-CO", { dateStyle: "medium", timeStyle: "short" });

export function fechaCorta(iso: string): string {
  const t = Date.parse(iso);
  return Number.isNaN(t) ? iso : formatoFecha.format(new Date(t));
}

interface Rechazo {
  id: string;
  titulo: string;
  detalle: string;
  total: string | null;
  error: string;
}

/** Título, detalle y total de una entrada rechazada, como los muestra la lista. */
export function describirRechazo(e: EntradaCola): Rechazo {
  const c = e.comando;
  const etiqueta = ETIQUETA_COMANDO[c.tipo] ?? c.tipo;
  const fecha = fechaCorta(c.creadoEn);
  const venta = c.tipo === "venta.crear" ? resumirVentaPendiente(c.payload, 0) : null;
  const error = e.error || "El servidor lo rechazó.";
  if (venta) {
    const p = c.payload as { serie?: unknown };
    return {
      id: c.id,
      titulo: `${etiqueta} ${typeof p.serie === "string" ? p.serie : ""}`.trimEnd(),
      detalle: `${venta.lineas.length} productos · ${fecha}`,
      total: formatearPesos(venta.total),
      error,
    };
  }
  return { id: c.id, titulo: etiqueta, detalle: fecha, total: null, error };
}

export interface PropsPaginaSincronizacion {
  /** Aviso pasajero del marco (toast); sin él, el aviso se muestra en la misma vista. */
  avisar?: (texto: string) => void;
}

export default function PaginaSincronizacion({ avisar }: PropsPaginaSincronizacion) {
  const sistema = usarSistemaSync();
  const estado = usarEstadoSync();
  const [rechazados, setRechazados] = useState<EntradaCola[] | null>(null);
  const [falla, setFalla] = useState<string | null>(null);
  const [aviso, setAviso] = useState<string | null>(null);

  const leer = useCallback(async () => {
    try {
      setRechazados(await sistema.sincronizador.listarRechazados());
      setFalla(null);
    } catch (e) {
      setFalla(mensajeDeError(e));
    }
  }, [sistema]);

  useEffect(() => {
    void leer();
  }, [leer, estado.rechazados]);

  const decir = (texto: string) => (avisar ? avisar(texto) : setAviso(texto));

  const accion = async (id: string, reintentar: boolean) => {
    try {
      if (reintentar) await sistema.sincronizador.reintentarRechazado(id);
      else await sistema.sincronizador.descartarRechazado(id);
      decir(reintentar ? "Lo volvimos a poner en la cola" : "Descartado");
    } catch (e) {
      decir(mensajeDeError(e));
    }
    await leer();
  };

  return (
    <section className="sincronizacion">
      <header className="sincronizacion__cabecera">
        <h1>Sincronización</h1>
        <p>Lo que guardaste sin internet y cómo va su envío.</p>
      </header>
      <div className="sincronizacion__estado" role="status" data-tour="sync-estado">
        <p>{estado.descripcion}</p>
        <p>{estado.pendientes} pendientes de enviar.</p>
      </div>
      {aviso && (
        <p className="sincronizacion__aviso" role="status">
          {aviso}
        </p>
      )}
      <h2 data-tour="sync-rechazados">Rechazados por el servidor</h2>
      {falla && (
        <div role="alert">
          <p>{falla}</p>
          <button type="button" onClick={() => void leer()}>
            Reintentar
          </button>
        </div>
      )}
      {rechazados && rechazados.length === 0 && <p>No hay nada rechazado. Todo lo enviado fue aceptado.</p>}
      {rechazados && rechazados.length > 0 && (
        <ul className="sincronizacion__lista">
          {rechazados.map((e) => {
            const r = describirRechazo(e);
            return (
              <li key={r.id} className="sincronizacion__rechazo">
                <div className="sincronizacion__titulo">
                  <strong>{r.titulo}</strong>
                  {r.total && <span>{r.total}</span>}
                </div>
                <p>{r.detalle}</p>
                <p className="sincronizacion__error">{r.error}</p>
                <div className="sincronizacion__acciones">
                  <button type="button" onClick={() => void accion(r.id, true)}>
                    Reintentar
                  </button>
                  <button type="button" onClick={() => void accion(r.id, false)}>
                    Descartar
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
