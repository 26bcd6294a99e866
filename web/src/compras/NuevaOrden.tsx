// "Nueva orden de compra": proveedor, productos buscados (hasta 8 resultados), una línea por
// producto con cantidad, costo sin IVA e IVA, notas y los totales, que calcula el núcleo en una
// llamada con cada cambio. La bodega que recibe es la principal: mientras no se conoce, no se puede
// enviar. El borrador vive en quien abre el diálogo, así cerrar o fallar no pierde lo escrito.
import * as Dialogo from "@radix-ui/react-dialog";
import { useId, useMemo, useState } from "react";
import { numeroSimple, revisarOrdenCompra } from "../nucleo/compras";
import { formatearPesos } from "../nucleo/dinero";
import type { OrdenCompra } from "../nucleo/registros.tipos";
import { mensajeDeError } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { buscarProductos, codigoDeProducto, numeroDeOrden } from "./busqueda";
import {
  usarAccionesOrden,
  usarBodegaPrincipal,
  usarProductosParaComprar,
  type Proveedor,
} from "./consultas";
import "../ui/dialogo.css";
import "../ui/formulario.css";
import "./compras.css";

export interface LineaFormulario {
  productoId: string;
  descripcion: string;
  cantidad: string;
  costoUnitario: string;
  ivaPorcentaje: string;
}
export interface BorradorOrden {
  proveedorId: string;
  lineas: LineaFormulario[];
  notas: string;
}
export const BORRADOR_VACIO: BorradorOrden = { proveedorId: "", lineas: [], notas: "" };

function Linea({
  linea,
  total,
  cambiar,
  quitar,
}: {
  linea: LineaFormulario;
  total: string;
  cambiar: (c: Partial<LineaFormulario>) => void;
  quitar: () => void;
}) {
  const id = useId();
  return (
    <li className="orden-linea">
      <div className="orden-linea__titulo">
        <strong>{linea.descripcion}</strong>
        <button type="button" className="boton" aria-label={`Quitar ${linea.descripcion}`} onClick={quitar}>
          Quitar
        </button>
      </div>
      <div className="orden-linea__campos">
        <label htmlFor={`${id}-c`}>
          Cantidad
          <input
            id={`${id}-c`}
            className="entrada"
            inputMode="decimal"
            value={linea.cantidad}
            onChange={(e) => cambiar({ cantidad: e.target.value })}
          />
        </label>
        <label htmlFor={`${id}-k`}>
          Costo sin IVA
          <input
            id={`${id}-k`}
            className="entrada"
            inputMode="decimal"
            value={linea.costoUnitario}
            onChange={(e) => cambiar({ costoUnitario: e.target.value })}
          />
        </label>
        <label htmlFor={`${id}-i`}>
          IVA %
          <input
            id={`${id}-i`}
            className="entrada"
            type="number"
            min={0}
            max={100}
            value={linea.ivaPorcentaje}
            onChange={(e) => cambiar({ ivaPorcentaje: e.target.value })}
          />
        </label>
        <output className="orden-linea__total" aria-label={`Total de ${linea.descripcion}`}>
          {formatearPesos(total)}
        </output>
      </div>
    </li>
  );
}

function Contenido({
  sistema,
  proveedores,
  borrador,
  setBorrador,
  alTerminar,
}: {
  sistema: SistemaSync;
  proveedores: readonly Proveedor[];
  borrador: BorradorOrden;
  setBorrador: (f: (b: BorradorOrden) => BorradorOrden) => void;
  alTerminar: (o: OrdenCompra) => void;
}) {
  const productos = usarProductosParaComprar(sistema, true);
  const bodega = usarBodegaPrincipal(sistema, true);
  const { crear } = usarAccionesOrden(sistema);
  const { ocupado, ejecutar } = usarAccionUnica();
  const [busqueda, setBusqueda] = useState("");
  const [mensaje, setMensaje] = useState<string | null>(null);
  const idProveedor = useId();
  const idBuscar = useId();
  const idNotas = useId();
  const revision = useMemo(
    () => revisarOrdenCompra(borrador.proveedorId !== "", borrador.lineas),
    [borrador.proveedorId, borrador.lineas],
  );
  const enLaOrden = useMemo(() => new Set(borrador.lineas.map((l) => l.productoId)), [borrador.lineas]);
  const encontrados = useMemo(
    () => buscarProductos(productos.data ?? [], busqueda, enLaOrden),
    [productos.data, busqueda, enLaOrden],
  );
  const activos = proveedores.filter((p) => p.activo || p.id === borrador.proveedorId);

  // Cambiar el proveedor o las líneas borra el mensaje de un intento anterior.
  const cambiar = (f: (b: BorradorOrden) => BorradorOrden) => {
    setMensaje(null);
    setBorrador(f);
  };
  const cambiarLinea = (i: number, c: Partial<LineaFormulario>) =>
    cambiar((b) => ({ ...b, lineas: b.lineas.map((l, j) => (j === i ? { ...l, ...c } : l)) }));

  const enviar = (confirmar: boolean) =>
    void ejecutar(async () => {
      if (revision.mensaje) return setMensaje(revision.mensaje);
      if (!bodega.data) return;
      setMensaje(null);
      try {
        const o = await crear({
          proveedorId: borrador.proveedorId,
          bodegaId: bodega.data,
          notas: borrador.notas,
          confirmar,
          lineas: borrador.lineas.map((l) => ({
            productoId: l.productoId,
            cantidad: l.cantidad,
            costoUnitario: l.costoUnitario,
            ivaPorcentaje: l.ivaPorcentaje,
          })),
        });
        avisar(`Orden ${numeroDeOrden(o)} creada`);
        alTerminar(o);
      } catch (e) {
        setMensaje(mensajeDeError(e));
      }
    });

  const sinBodega = !bodega.data;
  return (
    <div className="nueva-orden">
      <label htmlFor={idProveedor} className="compras-campo">
        Proveedor
        <select
          id={idProveedor}
          className="entrada"
          value={borrador.proveedorId}
          onChange={(e) => cambiar((b) => ({ ...b, proveedorId: e.target.value }))}
        >
          <option value="">Elige el proveedor</option>
          {activos.map((p) => (
            <option key={p.id} value={p.id}>
              {p.nombre}
            </option>
          ))}
        </select>
      </label>
      <div className="compras-campo">
        <label htmlFor={idBuscar}>Agregar producto</label>
        <input
          id={idBuscar}
          type="search"
          className="entrada"
          placeholder="Busca por nombre o código"
          value={busqueda}
          onChange={(e) => setBusqueda(e.target.value)}
        />
        {productos.isError && (
          <p className="campo-gestion__error" role="alert">
            {mensajeDeError(productos.error)}
          </p>
        )}
        {encontrados.length > 0 && (
          <ul className="nueva-orden__resultados" aria-label="Productos encontrados">
            {encontrados.map((p) => (
              <li key={p.id}>
                <button
                  type="button"
                  className="boton nueva-orden__resultado"
                  onClick={() => {
                    cambiar((b) => ({
                      ...b,
                      lineas: [
                        ...b.lineas,
                        {
                          productoId: p.id,
                          descripcion: p.nombre,
                          cantidad: "1",
                          costoUnitario: "",
                          ivaPorcentaje: numeroSimple(p.ivaPorcentaje),
                        },
                      ],
                    }));
                    setBusqueda("");
                  }}
                >
                  <span>{p.nombre}</span>
                  <span className="texto-suave">{codigoDeProducto(p)}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
      {borrador.lineas.length > 0 && (
        <ul className="orden-lineas" aria-label="Líneas">
          {borrador.lineas.map((l, i) => (
            <Linea
              key={l.productoId}
              linea={l}
              total={revision.totalesLinea[i] ?? "0"}
              cambiar={(c) => cambiarLinea(i, c)}
              quitar={() => cambiar((b) => ({ ...b, lineas: b.lineas.filter((_, j) => j !== i) }))}
            />
          ))}
        </ul>
      )}
      <label htmlFor={idNotas} className="compras-campo">
        Notas
        <textarea
          id={idNotas}
          className="entrada compras-notas"
          value={borrador.notas}
          onChange={(e) => setBorrador((b) => ({ ...b, notas: e.target.value }))}
        />
      </label>
      <div className="nueva-orden__totales">
        <span className="texto-suave">{`Subtotal ${formatearPesos(revision.subtotal)} · IVA ${formatearPesos(revision.iva)}`}</span>
        <strong>{`Total ${formatearPesos(revision.total)}`}</strong>
      </div>
      {bodega.isError && (
        <p className="campo-gestion__error" role="alert">
          {mensajeDeError(bodega.error)}
        </p>
      )}
      {mensaje && (
        <p className="campo-gestion__error" role="alert">
          {mensaje}
        </p>
      )}
      <div className="compras-acciones">
        <button type="button" className="boton" disabled={ocupado || sinBodega} onClick={() => enviar(false)}>
          Guardar borrador
        </button>
        <button
          type="button"
          className="boton boton--principal"
          disabled={ocupado || sinBodega}
          onClick={() => enviar(true)}
        >
          Crear y confirmar
        </button>
      </div>
    </div>
  );
}

export function NuevaOrden({
  abierto,
  alCerrar,
  ...props
}: {
  abierto: boolean;
  alCerrar: () => void;
  sistema: SistemaSync;
  proveedores: readonly Proveedor[];
  borrador: BorradorOrden;
  setBorrador: (f: (b: BorradorOrden) => BorradorOrden) => void;
  alTerminar: (o: OrdenCompra) => void;
}) {
  return (
    <Dialogo.Root open={abierto} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--ancho" aria-describedby={undefined}>
          <Dialogo.Title>Nueva orden de compra</Dialogo.Title>
          {abierto && <Contenido {...props} />}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
