// Las 30 últimas ventas confirmadas para devolver, y el diálogo de la que se abre.
import { useState } from "react";
import { useNavigate } from "react-router";
import { formatearPesos } from "../nucleo/dinero";
import type { SistemaSync } from "../sync/sistema";
import { EncabezadoPagina, ErrorConsulta, EstadoVacio, MarcadorCarga } from "../ui/piezas";
import { DialogoDevolver } from "./DialogoDevolver";
import { fechaCorta, numeroDeVenta, usarVentas } from "./consultas";
import "./ventas.css";

export function Devoluciones({ sistema, puedeAnular }: { sistema: SistemaSync; puedeAnular: boolean }) {
  const navegar = useNavigate();
  const [abierta, setAbierta] = useState<string | null>(null);
  const ventas = usarVentas(sistema, "ventas-devolver", {
    estado: "confirmado",
    limite: 30,
    conClientes: false,
  });
  return (
    <div className="ventas">
      <EncabezadoPagina
        titulo="Devoluciones"
        descripcion="Elige la venta, indica qué vuelve y reintegra el inventario y el dinero."
        acciones={
          puedeAnular && (
            <button type="button" className="boton" onClick={() => void navegar("/anular")}>
              Anular una venta
            </button>
          )
        }
      />
      {ventas.isPending ? (
        <MarcadorCarga texto="Cargando ventas" />
      ) : ventas.isError ? (
        <ErrorConsulta error={ventas.error} reintentar={() => void ventas.refetch()} />
      ) : ventas.data.length === 0 ? (
        <EstadoVacio titulo="No hay ventas recientes para devolver." />
      ) : (
        <ul className="ventas__lista" aria-label="Ventas">
          {ventas.data.map((v) => (
            <li key={v.id}>
              <button
                type="button"
                className="ventas__fila ventas__fila--corta"
                onClick={() => setAbierta(v.id)}
              >
                <span className="ventas__numero">{`Venta ${numeroDeVenta(v)}`}</span>
                <span className="ventas__fecha texto-suave">{fechaCorta(v.creadoEn)}</span>
                <span className="ventas__monto">{formatearPesos(v.total)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      {abierta && <DialogoDevolver sistema={sistema} ventaId={abierta} cerrar={() => setAbierta(null)} />}
    </div>
  );
}
