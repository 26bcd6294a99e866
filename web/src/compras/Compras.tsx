// Vista de compras: filtro por estado, búsqueda por número o proveedor, la lista de órdenes (la más
// nueva primero), "Nueva orden" y el diálogo de cada orden con sus acciones.
import { useMemo, useState } from "react";
import { vistaOrdenes } from "../nucleo/compras";
import { formatearPesos } from "../nucleo/dinero";
import type { SistemaSync } from "../sync/sistema";
import { EncabezadoPagina, ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { AvisoSinServicio } from "./AvisoSinServicio";
import { filtrarOrdenes, numeroDeOrden } from "./busqueda";
import { usarOrdenes, usarProveedores } from "./consultas";
import { DialogoOrden } from "./DialogoOrden";
import { BORRADOR_VACIO, NuevaOrden, type BorradorOrden } from "./NuevaOrden";
import "../ui/ficha.css";
import "../ui/formulario.css";
import "./compras.css";

const ESTADOS: { clave: string; etiqueta: string }[] = [
  { clave: "", etiqueta: "Todas" },
  { clave: "borrador", etiqueta: "Borrador" },
  { clave: "confirmada", etiqueta: "Confirmadas" },
  { clave: "recibida", etiqueta: "Recibidas" },
  { clave: "facturada", etiqueta: "Facturadas" },
  { clave: "anulada", etiqueta: "Anuladas" },
];

export function Compras({ sistema }: { sistema: SistemaSync }) {
  const ordenes = usarOrdenes(sistema);
  const proveedores = usarProveedores(sistema);
  const [estado, setEstado] = useState("");
  const [busqueda, setBusqueda] = useState("");
  const [nueva, setNueva] = useState(false);
  const [borrador, setBorrador] = useState<BorradorOrden>(BORRADOR_VACIO);
  const [elegida, setElegida] = useState<string | null>(null);

  const nombres = useMemo(
    () => new Map((proveedores.data ?? []).map((p) => [p.id, p.nombre])),
    [proveedores.data],
  );
  const entradas = useMemo(() => {
    const lista = ordenes.data ?? [];
    const vistas = lista.length ? vistaOrdenes(lista) : [];
    return lista.map((o, i) => ({
      orden: o,
      vista: vistas[i]!,
      numero: numeroDeOrden(o),
      proveedor: nombres.get(o.proveedorId) ?? "Proveedor",
      estado: vistas[i]!.estado,
    }));
  }, [ordenes.data, nombres]);
  const visibles = useMemo(() => filtrarOrdenes(entradas, estado, busqueda), [entradas, estado, busqueda]);
  const abierta = entradas.find((e) => e.orden.id === elegida) ?? null;

  let cuerpo;
  if (ordenes.isPending) cuerpo = <MarcadorCarga texto="Cargando órdenes" />;
  else if (ordenes.isError)
    cuerpo = <ErrorConsulta error={ordenes.error} reintentar={() => void ordenes.refetch()} />;
  else if (visibles.length === 0) cuerpo = <p className="compras-vacio">No hay órdenes con ese filtro.</p>;
  else
    cuerpo = (
      <ul className="compras-lista" aria-label="Órdenes de compra" data-tour="compras-lista">
        {visibles.map((e) => {
          const n = e.orden.lineas.length;
          return (
            <li key={e.orden.id}>
              <button
                type="button"
                className="compras-fila compras-fila--boton"
                onClick={() => setElegida(e.orden.id)}
              >
                <span className="compras-fila__texto">
                  <strong>{`${e.numero} · ${e.proveedor}`}</strong>
                  <span className="texto-suave">{`${n} ${n === 1 ? "producto" : "productos"}`}</span>
                </span>
                <span className={`compras-insignia tono-${e.vista.tono}`}>{e.vista.etiqueta}</span>
                <span className="compras-fila__monto">{formatearPesos(e.orden.total)}</span>
              </button>
            </li>
          );
        })}
      </ul>
    );

  return (
    <div className="pagina-compras">
      <EncabezadoPagina
        titulo="Compras"
        descripcion="Pide a tus proveedores, recibe la mercancía y registra su factura."
        acciones={
          <button
            type="button"
            className="boton boton--principal"
            data-tour="compras-nueva"
            onClick={() => setNueva(true)}
          >
            Nueva orden
          </button>
        }
      />
      <AvisoSinServicio sistema={sistema} />
      <div className="compras-barra" data-tour="compras-filtros">
        <div role="group" aria-label="Estado" className="compras-estados">
          {ESTADOS.map((s) => (
            <button
              key={s.clave}
              type="button"
              className="boton"
              aria-pressed={estado === s.clave}
              onClick={() => setEstado(s.clave)}
            >
              {s.etiqueta}
            </button>
          ))}
        </div>
        <label className="compras-barra__buscar">
          <span>Buscar órdenes</span>
          <input
            type="search"
            className="entrada"
            placeholder="Busca por número o proveedor"
            value={busqueda}
            onChange={(e) => setBusqueda(e.target.value)}
          />
        </label>
      </div>
      {cuerpo}
      <NuevaOrden
        abierto={nueva}
        alCerrar={() => setNueva(false)}
        sistema={sistema}
        proveedores={proveedores.data ?? []}
        borrador={borrador}
        setBorrador={setBorrador}
        alTerminar={() => {
          setBorrador(BORRADOR_VACIO);
          setNueva(false);
        }}
      />
      <DialogoOrden
        orden={abierta?.orden ?? null}
        vista={abierta?.vista ?? null}
        proveedor={abierta?.proveedor ?? ""}
        sistema={sistema}
        alCerrar={() => setElegida(null)}
      />
    </div>
  );
}
