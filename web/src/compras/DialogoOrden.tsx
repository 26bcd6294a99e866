// Diálogo "Orden {numero}": proveedor y estado, las líneas con lo pedido, recibido y facturado, el
// total y las acciones que admite su estado. "Confirmar" actúa en el acto; recibir, facturar y
// anular abren su formulario debajo. Mientras una acción corre, todos los botones esperan.
import * as Dialogo from "@radix-ui/react-dialog";
import { useId, useMemo, useState } from "react";
import {
  lineasARecibir,
  motivoAnulacionValido,
  numeroFacturaValido,
  numeroSimple,
  type AccionCompra,
  type VistaOrden,
} from "../nucleo/compras";
import { formatearPesos } from "../nucleo/dinero";
import type { OrdenCompra } from "../nucleo/registros.tipos";
import { mensajeDeError } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { numeroDeOrden } from "./busqueda";
import { usarAccionesOrden } from "./consultas";
import "../ui/dialogo.css";
import "../ui/ficha.css";
import "../ui/formulario.css";
import "./compras.css";

const ETIQUETAS: Record<AccionCompra, string> = {
  confirmar: "Confirmar",
  recibir: "Recibir",
  facturar: "Registrar factura",
  anular: "Anular",
};

type Abierto = Exclude<AccionCompra, "confirmar"> | null;

function Contenido({
  sistema,
  orden,
  vista,
  proveedor,
  alTerminar,
}: {
  sistema: SistemaSync;
  orden: OrdenCompra;
  vista: VistaOrden;
  proveedor: string;
  alTerminar: () => void;
}) {
  const acciones = usarAccionesOrden(sistema);
  const { ocupado, ejecutar } = usarAccionUnica();
  const [abierto, setAbierto] = useState<Abierto>(null);
  const [falla, setFalla] = useState<string | null>(null);
  const [recibo, setRecibo] = useState<string[]>(() => vista.pendientes.map(numeroSimple));
  const [numeroFactura, setNumeroFactura] = useState("");
  const [vencimiento, setVencimiento] = useState("");
  const [motivo, setMotivo] = useState("");
  const id = useId();
  const aRecibir = useMemo(
    () => lineasARecibir(orden.lineas.map((l, i) => ({ lineaId: l.id, cantidad: (recibo[i] ?? "").trim() }))),
    [orden.lineas, recibo],
  );

  const correr = (accion: () => Promise<OrdenCompra>, exito: (o: OrdenCompra) => string) =>
    void ejecutar(async () => {
      setFalla(null);
      try {
        const o = await accion();
        avisar(exito(o));
        alTerminar();
      } catch (e) {
        setFalla(mensajeDeError(e));
      }
    });

  const tocar = (a: AccionCompra) => {
    if (a === "confirmar")
      correr(
        () => acciones.confirmar(orden),
        (o) => `Orden ${numeroDeOrden(o)} confirmada`,
      );
    else setAbierto((x) => (x === a ? null : a));
  };

  return (
    <>
      <div className="dialogo-orden__cabeza">
        <span>{proveedor}</span>
        <span className={`compras-insignia tono-${vista.tono}`}>{vista.etiqueta}</span>
      </div>
      <div className="dialogo-orden__tabla">
        <table aria-label="Líneas de la orden">
          <thead>
            <tr>
              <th scope="col">Producto</th>
              <th scope="col">Pedido</th>
              <th scope="col">Recibido</th>
              <th scope="col">Facturado</th>
              <th scope="col">Total</th>
            </tr>
          </thead>
          <tbody>
            {orden.lineas.map((l) => (
              <tr key={l.id}>
                <td>{l.descripcion}</td>
                <td>{numeroSimple(l.cantidad)}</td>
                <td>{numeroSimple(l.cantidadRecibida)}</td>
                <td>{numeroSimple(l.cantidadFacturada)}</td>
                <td>{formatearPesos(l.total)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <strong className="dialogo-orden__total">{`Total ${formatearPesos(orden.total)}`}</strong>
      {vista.acciones.length > 0 && (
        <div className="compras-acciones compras-acciones--inicio">
          {vista.acciones.map((a) => (
            <button
              key={a}
              type="button"
              className={`boton${a === "anular" ? " boton--peligro" : ""}`}
              aria-expanded={a === "confirmar" ? undefined : abierto === a}
              disabled={ocupado}
              onClick={() => tocar(a)}
            >
              {ETIQUETAS[a]}
            </button>
          ))}
        </div>
      )}
      {abierto === "recibir" && (
        <form
          className="dialogo-orden__formulario"
          aria-label="Recibir mercancía"
          onSubmit={(e) => {
            e.preventDefault();
            if (aRecibir.length === 0) return;
            correr(
              () => acciones.recibir(orden, aRecibir),
              (o) => `Mercancía recibida en ${numeroDeOrden(o)}`,
            );
          }}
        >
          {orden.lineas.map((l, i) => (
            <label key={l.id} htmlFor={`${id}-r${i}`} className="compras-campo">
              {`${l.descripcion} (pendiente ${numeroSimple(vista.pendientes[i] ?? "0")})`}
              <input
                id={`${id}-r${i}`}
                className="entrada"
                inputMode="decimal"
                value={recibo[i] ?? ""}
                onChange={(e) => setRecibo((r) => r.map((x, j) => (j === i ? e.target.value : x)))}
              />
            </label>
          ))}
          <button
            type="submit"
            className="boton boton--principal"
            disabled={ocupado || aRecibir.length === 0}
          >
            Recibir mercancía
          </button>
        </form>
      )}
      {abierto === "facturar" && (
        <form
          className="dialogo-orden__formulario"
          aria-label="Registrar la factura"
          onSubmit={(e) => {
            e.preventDefault();
            if (!numeroFacturaValido(numeroFactura)) return;
            correr(
              () => acciones.facturar(orden, numeroFactura, vencimiento),
              (o) => `Factura registrada en ${numeroDeOrden(o)}`,
            );
          }}
        >
          <label htmlFor={`${id}-f`} className="compras-campo">
            Número de la factura del proveedor
            <input
              id={`${id}-f`}
              className="entrada"
              value={numeroFactura}
              onChange={(e) => setNumeroFactura(e.target.value)}
            />
          </label>
          <label htmlFor={`${id}-v`} className="compras-campo">
            Vencimiento (opcional)
            <input
              id={`${id}-v`}
              className="entrada"
              type="date"
              value={vencimiento}
              onChange={(e) => setVencimiento(e.target.value)}
            />
          </label>
          <button
            type="submit"
            className="boton boton--principal"
            disabled={ocupado || !numeroFacturaValido(numeroFactura)}
          >
            Registrar factura
          </button>
        </form>
      )}
      {abierto === "anular" && (
        <form
          className="dialogo-orden__formulario"
          aria-label="Anular la orden"
          onSubmit={(e) => {
            e.preventDefault();
            if (!motivoAnulacionValido(motivo)) return;
            correr(
              () => acciones.anular(orden, motivo),
              (o) => `Orden ${numeroDeOrden(o)} anulada`,
            );
          }}
        >
          <p className="texto-suave">Una orden con mercancía recibida ya no se puede anular.</p>
          <label htmlFor={`${id}-m`} className="compras-campo">
            Motivo de la anulación
            <input
              id={`${id}-m`}
              className="entrada"
              value={motivo}
              onChange={(e) => setMotivo(e.target.value)}
            />
          </label>
          <button
            type="submit"
            className="boton boton--peligro"
            disabled={ocupado || !motivoAnulacionValido(motivo)}
          >
            Anular orden
          </button>
        </form>
      )}
      {falla && (
        <p className="campo-gestion__error" role="alert">
          {falla}
        </p>
      )}
    </>
  );
}

export function DialogoOrden({
  orden,
  vista,
  proveedor,
  sistema,
  alCerrar,
}: {
  orden: OrdenCompra | null;
  vista: VistaOrden | null;
  proveedor: string;
  sistema: SistemaSync;
  alCerrar: () => void;
}) {
  return (
    <Dialogo.Root open={orden !== null} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--ancho" aria-describedby={undefined}>
          <Dialogo.Title>{orden ? `Orden ${numeroDeOrden(orden)}` : "Orden"}</Dialogo.Title>
          {orden && vista && (
            <Contenido
              key={orden.id}
              sistema={sistema}
              orden={orden}
              vista={vista}
              proveedor={proveedor}
              alTerminar={alCerrar}
            />
          )}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
