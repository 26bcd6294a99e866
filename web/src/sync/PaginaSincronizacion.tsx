// Vista de sincronización: estado del envío, avisos del servidor sobre lo ya aplicado y revisión de lo
// que el servidor rechazó.
import { useCallback, useEffect, useState, useSyncExternalStore } from "react";
import { mensajeDeError } from "./api";
import { usarEstadoSync, usarSistemaSync } from "./contexto";
import { describirComando, describirRechazo } from "./describir";
import type { EntradaCola } from "./tipos";
import "./sincronizacion.css";

export { describirRechazo, fechaCorta } from "./describir";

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

  useSyncExternalStore(
    (o) => sistema.avisos.suscribir(o),
    () => sistema.avisos.version(),
  );
  const avisos = sistema.avisos.obtener();
  useEffect(() => {
    void sistema.avisos.cargar().catch(() => undefined);
  }, [sistema]);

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
      {avisos.length > 0 && (
        <>
          <h2>Avisos del servidor</h2>
          <p>Se guardaron, pero conviene revisarlos.</p>
          <ul className="sincronizacion__lista" aria-label="Avisos del servidor">
            {avisos.map((a) => {
              const c = describirComando(a.comando);
              return (
                <li key={c.id} className="sincronizacion__rechazo">
                  <div className="sincronizacion__titulo">
                    <strong>{c.titulo}</strong>
                    {c.total && <span>{c.total}</span>}
                  </div>
                  <p>{c.detalle}</p>
                  <p className="sincronizacion__nota">{a.aviso}</p>
                  <div className="sincronizacion__acciones">
                    <button
                      className="boton"
                      type="button"
                      onClick={() => void sistema.avisos.descartar(c.id).catch(() => undefined)}
                    >
                      Entendido
                    </button>
                  </div>
                </li>
              );
            })}
          </ul>
        </>
      )}
      <h2 data-tour="sync-rechazados">Rechazados por el servidor</h2>
      {falla && (
        <div role="alert">
          <p>{falla}</p>
          <button className="boton" type="button" onClick={() => void leer()}>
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
                  <button className="boton" type="button" onClick={() => void accion(r.id, true)}>
                    Reintentar
                  </button>
                  <button className="boton" type="button" onClick={() => void accion(r.id, false)}>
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
