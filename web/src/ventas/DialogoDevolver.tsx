// Devolver una venta: toda o por productos, con el medio del reintegro y el estimado (con lo que baja
// la deuda de una venta fiada y lo que se entrega). Se registra directo en el servicio; si falla,
// nada queda registrado y el formulario sigue lleno.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import { useMemo, useState } from "react";
import {
  cantidadSimple,
  disponiblesDevolucion,
  revisarDevolucion,
  type MedioReintegro,
} from "../nucleo/devoluciones";
import { comparar, formatearPesos } from "../nucleo/dinero";
import { nuevoIdAleatorio, validarDevolucion } from "../nucleo/registros";
import type { DetalleVenta, Devolucion } from "../nucleo/registros.tipos";
import { mensajeDeError } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { fechaCorta, numeroDeVenta, usarDetalleVenta, usarDevoluciones } from "./consultas";

const MEDIOS: { valor: MedioReintegro; etiqueta: string }[] = [
  { valor: "como_pago", etiqueta: "Como pagó" },
  { valor: "efectivo", etiqueta: "Efectivo" },
  { valor: "transferencia", etiqueta: "Transferencia" },
  { valor: "tarjeta", etiqueta: "Tarjeta" },
];

/** Claves que cambian con una devolución registrada. */
const TRAS_DEVOLVER = [
  "venta",
  "devoluciones",
  "productos",
  "bodega",
  "cuentas",
  "resumen",
  "caja",
  "ventas-devolver",
];

function Formulario({
  sistema,
  venta,
  devoluciones,
  cerrar,
}: {
  sistema: SistemaSync;
  venta: DetalleVenta;
  devoluciones: Devolucion[];
  cerrar: () => void;
}) {
  const cache = useQueryClient();
  const credito = venta.metodoPago === "credito";
  const saldo = venta.saldoPendiente ?? "0";
  const debe = comparar(saldo, "0") > 0;
  const [toda, setToda] = useState(true);
  const [cantidades, setCantidades] = useState<Record<string, string>>({});
  const [motivo, setMotivo] = useState("");
  const [medio, setMedio] = useState<MedioReintegro>(credito ? "efectivo" : "como_pago");
  const [error, setError] = useState<string | null>(null);
  // Un id por formulario: reintentar después de una falla de red no duplica la devolución.
  const [id] = useState(() => nuevoIdAleatorio());
  const { ocupado, ejecutar } = usarAccionUnica();
  const disponibles = useMemo(() => disponiblesDevolucion(venta.lineas, devoluciones), [venta, devoluciones]);
  const disponible = (lineaId: string) =>
    disponibles.lineas.find((d) => d.lineaId === lineaId)?.disponible ?? "0";
  const revision = revisarDevolucion({
    todaLaVenta: toda,
    lineas: venta.lineas.map((l) => ({
      lineaId: l.id,
      descripcion: l.descripcion,
      precioUnitario: l.precioUnitario,
      disponible: disponible(l.id),
      cantidad: cantidades[l.id] ?? "",
    })),
    motivo,
    medio,
    credito,
    saldoPendiente: saldo,
  });

  const registrar = () =>
    ejecutar(async () => {
      if (revision.error) return setError(revision.error);
      setError(null);
      const cuerpo: Record<string, unknown> = { id, motivo: revision.motivo, lineas: revision.lineas };
      if (revision.reembolsoMetodo) cuerpo.reembolsoMetodo = revision.reembolsoMetodo;
      try {
        const d = await sistema.api.pedir(`/ventas/${venta.id}/devoluciones`, {
          metodo: "POST",
          cuerpo,
          esquema: validarDevolucion,
        });
        avisar(`Devolución ${numeroDeVenta(d)} registrada`);
        for (const clave of TRAS_DEVOLVER) void cache.invalidateQueries({ queryKey: [clave] });
        cerrar();
      } catch (e) {
        setError(mensajeDeError(e));
      }
    });

  if (disponibles.completa) return <p>Esta venta ya se devolvió por completo.</p>;
  return (
    <form
      className="ventas__formulario"
      onSubmit={(e) => {
        e.preventDefault();
        void registrar();
      }}
    >
      <fieldset className="ventas__opciones">
        <legend>Qué se devuelve</legend>
        <label>
          <input type="radio" name="alcance" checked={toda} onChange={() => setToda(true)} />
          Toda la venta
        </label>
        <label>
          <input type="radio" name="alcance" checked={!toda} onChange={() => setToda(false)} />
          Por productos
        </label>
      </fieldset>
      {venta.lineas.map((l) => {
        const d = cantidadSimple(disponible(l.id));
        return (
          <label key={l.id}>
            {`${l.descripcion} (disponible ${d})`}
            <input
              type="number"
              inputMode="decimal"
              min={0}
              step="any"
              disabled={toda}
              value={toda ? d : (cantidades[l.id] ?? "")}
              onChange={(e) => setCantidades((c) => ({ ...c, [l.id]: e.target.value }))}
            />
          </label>
        );
      })}
      <label>
        Motivo
        <input value={motivo} onChange={(e) => setMotivo(e.target.value)} />
      </label>
      <p className="texto-suave">
        {debe
          ? `Esta venta aún debe ${formatearPesos(saldo)}. Lo devuelto baja primero esa deuda y solo el resto se entrega al cliente.`
          : credito
            ? "Esta venta fue a crédito y ya está pagada: lo devuelto se entrega por el medio que elijas."
            : "Por defecto el dinero vuelve por el mismo medio con que se pagó. Elige otro si el cliente lo recibe distinto."}
      </p>
      <label>
        Medio del reintegro
        <select value={medio} onChange={(e) => setMedio(e.target.value as MedioReintegro)}>
          {MEDIOS.filter((m) => !(credito && m.valor === "como_pago")).map((m) => (
            <option key={m.valor} value={m.valor}>
              {m.etiqueta}
            </option>
          ))}
        </select>
      </label>
      <p className="ventas__estimado">{`A reintegrar ${formatearPesos(revision.estimado)}`}</p>
      {debe && comparar(revision.estimado, "0") > 0 && (
        <p>
          {comparar(revision.entrega, "0") > 0
            ? `De eso, ${formatearPesos(revision.bajaDeuda)} bajan la deuda y ${formatearPesos(revision.entrega)} se entregan al cliente.`
            : "Todo baja la deuda: no se entrega dinero."}
        </p>
      )}
      {error && (
        <p className="tono-peligro" role="alert">
          {error}
        </p>
      )}
      <div className="ventas__botones">
        <button type="submit" className="boton boton--principal" disabled={ocupado}>
          Registrar devolución
        </button>
      </div>
    </form>
  );
}

export function DialogoDevolver({
  sistema,
  ventaId,
  cerrar,
}: {
  sistema: SistemaSync;
  ventaId: string;
  cerrar: () => void;
}) {
  const venta = usarDetalleVenta(sistema, ventaId);
  const devoluciones = usarDevoluciones(sistema, ventaId);
  const fallida = venta.isError ? venta : devoluciones.isError ? devoluciones : null;
  const v = venta.data;
  const hechas = devoluciones.data;
  return (
    <Dialogo.Root open onOpenChange={(a) => !a && cerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="ventas__velo" />
        <Dialogo.Content className="ventas__dialogo" aria-describedby={undefined}>
          <Dialogo.Title>Devolver venta</Dialogo.Title>
          {fallida ? (
            <ErrorConsulta error={fallida.error} reintentar={() => void fallida.refetch()} />
          ) : !v || !hechas ? (
            <MarcadorCarga texto="Cargando la venta" />
          ) : (
            <>
              <p>{`Venta ${numeroDeVenta(v)} · ${formatearPesos(v.total)}`}</p>
              <Formulario sistema={sistema} venta={v} devoluciones={hechas} cerrar={cerrar} />
              <section className="ventas__historial" aria-label="Historial">
                <h3>Historial</h3>
                {hechas.length === 0 ? (
                  <p className="texto-suave">Sin devoluciones todavía.</p>
                ) : (
                  <ul>
                    {hechas.map((d) => (
                      <li key={d.id}>
                        {`${fechaCorta(d.creadoEn)} · ${numeroDeVenta(d)} · ${formatearPesos(d.total)} · ${d.motivo ?? ""}`}
                      </li>
                    ))}
                  </ul>
                )}
              </section>
            </>
          )}
          <Dialogo.Close className="ventas__cerrar" aria-label="Cerrar">
            ×
          </Dialogo.Close>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
