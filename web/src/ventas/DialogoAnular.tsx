// El detalle de una venta para anularla: su estado (anulada, anulación en cola, con devoluciones) y,
// cuando se puede, la confirmación con el motivo. Confirmar encola `venta.anular`; no necesita red.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { cantidadSimple } from "../nucleo/devoluciones";
import { formatearPesos } from "../nucleo/dinero";
import { validarAnularVenta } from "../nucleo/registros";
import type { SistemaSync } from "../sync/sistema";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { anulacionDeVenta } from "./anulacionPendiente";
import { fechaCorta, numeroDeVenta, usarDetalleVenta, usarDevoluciones } from "./consultas";

export const largoMotivo = (motivo: string): number => motivo.trim().length;

export function DialogoAnular({
  sistema,
  ventaId,
  pendiente,
  cerrar,
}: {
  sistema: SistemaSync;
  ventaId: string;
  pendiente: boolean;
  cerrar: () => void;
}) {
  const cache = useQueryClient();
  const venta = usarDetalleVenta(sistema, ventaId);
  const devoluciones = usarDevoluciones(sistema, ventaId);
  const [confirmando, setConfirmando] = useState(false);
  const [motivo, setMotivo] = useState("");
  const [error, setError] = useState<string | null>(null);
  const { ocupado, ejecutar } = usarAccionUnica();

  const anular = () =>
    ejecutar(async () => {
      const v = validarAnularVenta({ ventaId, motivo: motivo.trim() });
      if (!v.ok) return setError(v.fallas[0]?.mensaje ?? "No pudimos guardar la anulación.");
      const comando = await sistema.sincronizador.encolar("venta.anular", v.valor);
      if (venta.data) sistema.pendientes.agregarAnulacion(anulacionDeVenta(comando.id, venta.data));
      avisar("Anulación guardada. Se aplica sola al sincronizar");
      for (const clave of ["anulaciones-pendientes", "ventas-recientes", "caja", "productos", "resumen"])
        void cache.invalidateQueries({ queryKey: [clave] });
      cerrar();
    }).catch((e: unknown) => setError(e instanceof Error ? e.message : String(e)));

  const d = venta.data;
  const conDevoluciones = (devoluciones.data?.length ?? 0) > 0;
  const anulada = d?.estado === "anulado";
  const sePuede = d !== undefined && devoluciones.isSuccess && !anulada && !pendiente && !conDevoluciones;

  return (
    <Dialogo.Root open onOpenChange={(a) => !a && !ocupado && cerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="ventas__velo" />
        <Dialogo.Content className="ventas__dialogo" aria-describedby={undefined}>
          <Dialogo.Title>Anular venta</Dialogo.Title>
          {venta.isPending ? (
            <MarcadorCarga texto="Cargando la venta" />
          ) : venta.isError ? (
            <ErrorConsulta error={venta.error} reintentar={() => void venta.refetch()} />
          ) : (
            <>
              <p>{`${d!.cliente} · ${fechaCorta(d!.creadoEn)} · ${formatearPesos(d!.total)}`}</p>
              <ul className="ventas__lineas">
                {d!.lineas.map((l) => (
                  <li key={l.id}>
                    <span>{`${cantidadSimple(l.cantidad)} × ${l.descripcion}`}</span>
                    <span>{formatearPesos(l.total)}</span>
                  </li>
                ))}
              </ul>
              {anulada ? (
                <p>{`Venta anulada. Motivo: ${d!.motivoAnulacion || "sin motivo"}`}</p>
              ) : pendiente ? (
                <p>La anulación está guardada y se aplica al sincronizar.</p>
              ) : conDevoluciones ? (
                <p className="tono-peligro" role="alert">
                  Esta venta tiene devoluciones y ya no se puede anular completa. Revisa Devoluciones.
                </p>
              ) : devoluciones.isError ? (
                <ErrorConsulta error={devoluciones.error} reintentar={() => void devoluciones.refetch()} />
              ) : null}
              {sePuede && !confirmando && (
                <div className="ventas__botones">
                  <button type="button" className="boton boton--peligro" onClick={() => setConfirmando(true)}>
                    Anular esta venta
                  </button>
                </div>
              )}
              {sePuede && confirmando && (
                <section className="ventas__confirmacion" aria-label="Confirmar anulación">
                  <h3>{`¿Anular la venta ${numeroDeVenta(d!)}?`}</h3>
                  <p>
                    Vuelve el inventario a la bodega y se revierten la caja y la cartera. Nada se borra: queda
                    el registro con tu motivo. No se puede deshacer.
                  </p>
                  <label>
                    Motivo de la anulación
                    <textarea
                      autoFocus
                      maxLength={300}
                      value={motivo}
                      onChange={(e) => setMotivo(e.target.value)}
                    />
                  </label>
                  {error && (
                    <p className="tono-peligro" role="alert">
                      {error}
                    </p>
                  )}
                  <div className="ventas__botones">
                    <button
                      type="button"
                      className="boton"
                      disabled={ocupado}
                      onClick={() => setConfirmando(false)}
                    >
                      Volver
                    </button>
                    <button
                      type="button"
                      className="boton boton--peligro"
                      disabled={largoMotivo(motivo) < 3 || ocupado}
                      onClick={() => void anular()}
                    >
                      Sí, anular venta
                    </button>
                  </div>
                </section>
              )}
            </>
          )}
          <Dialogo.Close className="ventas__cerrar" aria-label="Cerrar" disabled={ocupado}>
            ×
          </Dialogo.Close>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
