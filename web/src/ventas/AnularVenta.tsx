// La lista de ventas para anular: filtros por texto (sin tildes), fechas y estado sobre una página de
// 100 ventas del servicio, con la marca de las anulaciones que siguen en la cola.
import { useMemo, useState } from "react";
import { useNavigate } from "react-router";
import { formatearPesos } from "../nucleo/dinero";
import { normalizarBusqueda } from "../sync/almacen";
import type { SistemaSync } from "../sync/sistema";
import { EncabezadoPagina, ErrorConsulta, EstadoVacio, MarcadorCarga } from "../ui/piezas";
import { DialogoAnular } from "./DialogoAnular";
import {
  fechaCorta,
  numeroDeVenta,
  usarAnulacionesPendientes,
  usarPrecargaVenta,
  usarVentas,
} from "./consultas";
import "./ventas.css";

const DIA_MS = 86_400_000;

/** La fecha calendario UTC de hace siete días, `AAAA-MM-DD`. */
export const haceSieteDias = (ahora: number): string =>
  new Date(ahora - 7 * DIA_MS).toISOString().slice(0, 10);

export function AnularVenta({ sistema, ahora = Date.now }: { sistema: SistemaSync; ahora?: () => number }) {
  const navegar = useNavigate();
  const [busqueda, setBusqueda] = useState("");
  const [desde, setDesde] = useState(() => haceSieteDias(ahora()));
  const [hasta, setHasta] = useState("");
  const [estado, setEstado] = useState<"confirmado" | "anulado">("confirmado");
  const [abierta, setAbierta] = useState<string | null>(null);
  const ventas = usarVentas(sistema, "ventas-recientes", { estado, desde, hasta, limite: 100 });
  const pendientes = usarAnulacionesPendientes(sistema);
  const precargar = usarPrecargaVenta(sistema);
  const enCola = pendientes.data ?? new Set<string>();

  const visibles = useMemo(() => {
    const q = normalizarBusqueda(busqueda);
    return (ventas.data ?? []).filter((v) =>
      normalizarBusqueda(`${numeroDeVenta(v)} ${v.cliente}`).includes(q),
    );
  }, [ventas.data, busqueda]);

  return (
    <div className="ventas">
      <EncabezadoPagina
        titulo="Anular venta"
        descripcion="Busca la venta equivocada y anúlala con un motivo. El inventario y la caja se corrigen solos."
        acciones={
          <button type="button" className="boton" onClick={() => void navegar("/devoluciones")}>
            Mejor devolver productos
          </button>
        }
      />
      <div className="ventas__filtros">
        <input
          type="search"
          aria-label="Buscar por número o cliente"
          placeholder="Número o cliente"
          value={busqueda}
          onChange={(e) => setBusqueda(e.target.value)}
        />
        <label>
          Desde
          <input type="date" value={desde} onChange={(e) => setDesde(e.target.value)} />
        </label>
        <label>
          Hasta
          <input type="date" value={hasta} onChange={(e) => setHasta(e.target.value)} />
        </label>
        <label>
          Estado
          <select value={estado} onChange={(e) => setEstado(e.target.value as "confirmado" | "anulado")}>
            <option value="confirmado">Vigentes</option>
            <option value="anulado">Anuladas</option>
          </select>
        </label>
      </div>
      {ventas.isPending ? (
        <MarcadorCarga texto="Cargando ventas" />
      ) : ventas.isError ? (
        <ErrorConsulta error={ventas.error} reintentar={() => void ventas.refetch()} />
      ) : visibles.length === 0 ? (
        <EstadoVacio
          titulo="No hay ventas con esos datos"
          texto="Cambia el rango de fechas o el texto de la búsqueda."
        />
      ) : (
        <ul className="ventas__lista" aria-label="Ventas">
          {visibles.map((v) => (
            <li key={v.id}>
              <button
                type="button"
                className="ventas__fila"
                onPointerEnter={() => precargar(v.id)}
                onFocus={() => precargar(v.id)}
                onClick={() => setAbierta(v.id)}
              >
                <span className="ventas__numero">{`Venta ${numeroDeVenta(v)}`}</span>
                <span className="ventas__cliente">{v.cliente}</span>
                <span className="ventas__fecha texto-suave">
                  {fechaCorta(v.creadoEn)}
                  {enCola.has(v.id) && " · Anulación pendiente"}
                </span>
                <span className="ventas__monto">{formatearPesos(v.total)}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      {abierta && (
        <DialogoAnular
          sistema={sistema}
          ventaId={abierta}
          pendiente={enCola.has(abierta)}
          cerrar={() => setAbierta(null)}
        />
      )}
    </div>
  );
}
