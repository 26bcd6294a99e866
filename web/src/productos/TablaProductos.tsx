// La tabla de productos: encabezados que ordenan, fila que edita y acciones. Con más de 100 filas
// solo dibuja las visibles (el resto se reemplaza por espacio arriba y abajo).
import { useVirtualizer } from "@tanstack/react-virtual";
import { useLayoutEffect, useRef, useState } from "react";
import { formatearPesos } from "../nucleo/dinero";
import type { CatalogoIconos } from "../nucleo/inventario";
import { FichaProducto, fichaDeCampos } from "../ui/FichaProducto";
import { medirDesde } from "../ui/marcas";
import { sinCerosFinales } from "./definicion";
import type { ClaveOrden, EntradaLista, Orden, ProductoGestion } from "./lista";

export const LIMITE_SIN_VIRTUAL = 100;
const ALTO_FILA = 64;

const COLUMNAS: { clave: ClaveOrden | null; titulo: string }[] = [
  { clave: "nombre", titulo: "Producto" },
  { clave: "categoria", titulo: "Categoría" },
  { clave: "precio", titulo: "Precio" },
  { clave: "stock", titulo: "Existencias" },
  { clave: null, titulo: "Acciones" },
];

export interface AccionesProducto {
  editar: (p: ProductoGestion) => void;
  cambiarActivo: (p: ProductoGestion) => void;
}

function Fila({
  e,
  catalogo,
  acciones,
  indice,
}: {
  e: EntradaLista;
  catalogo: CatalogoIconos | null;
  acciones: AccionesProducto;
  indice?: number;
}) {
  const p = e.producto;
  return (
    <tr className="tabla-productos__fila" data-index={indice} onClick={() => acciones.editar(p)}>
      <td data-columna="Producto">
        <div className="tabla-productos__producto">
          <FichaProducto nombre={p.nombre} ficha={fichaDeCampos(p.campos)} catalogo={catalogo} tamano="sm" />
          <div>
            <div className="tabla-productos__nombre">{p.nombre}</div>
            <div className="texto-suave tabla-productos__codigo">
              {p.codigoBarras || p.sku}
              {!p.activo && " · inactivo"}
            </div>
          </div>
        </div>
      </td>
      <td data-columna="Categoría">{p.categoria}</td>
      <td data-columna="Precio">{formatearPesos(p.precio)}</td>
      <td data-columna="Existencias">
        {sinCerosFinales(p.stock)}
        {e.etiquetaEstado && (
          <span className={`insignia-estado insignia-estado--${e.estado}`}>{e.etiquetaEstado}</span>
        )}
      </td>
      <td data-columna="Acciones" onClick={(ev) => ev.stopPropagation()}>
        <div className="tabla-productos__acciones">
          <button type="button" className="boton" onClick={() => acciones.editar(p)}>
            Editar
          </button>
          <button type="button" className="boton" onClick={() => acciones.cambiarActivo(p)}>
            {p.activo ? "Desactivar" : "Activar"}
          </button>
        </div>
      </td>
    </tr>
  );
}

export function TablaProductos({
  entradas,
  orden,
  alOrdenar,
  catalogo,
  acciones,
}: {
  entradas: readonly EntradaLista[];
  orden: Orden;
  alOrdenar: (c: ClaveOrden) => void;
  catalogo: CatalogoIconos | null;
  acciones: AccionesProducto;
}) {
  const contenedor = useRef<HTMLDivElement>(null);
  const virtual = entradas.length > LIMITE_SIN_VIRTUAL;
  useLayoutEffect(() => {
    medirDesde("productos:primer-dibujo", "productos:datos");
    medirDesde("productos:primer-dibujo-montaje", "productos:montaje");
  }, []);
  const v = useVirtualizer({
    count: virtual ? entradas.length : 0,
    getScrollElement: () => contenedor.current,
    estimateSize: () => ALTO_FILA,
    overscan: 8,
  });
  const items = v.getVirtualItems();
  const arriba = virtual && items.length ? items[0]!.start : 0;
  const abajo = virtual && items.length ? v.getTotalSize() - items[items.length - 1]!.end : 0;
  return (
    <div ref={contenedor} className={`tabla-productos${virtual ? " tabla-productos--virtual" : ""}`}>
      <table aria-label="Productos" aria-rowcount={entradas.length + 1}>
        <thead>
          <tr>
            {COLUMNAS.map((c) => (
              <th
                key={c.titulo}
                scope="col"
                aria-sort={
                  c.clave && orden.clave === c.clave
                    ? orden.ascendente
                      ? "ascending"
                      : "descending"
                    : undefined
                }
              >
                {c.clave ? (
                  <button
                    type="button"
                    className="tabla-productos__orden"
                    onClick={() => alOrdenar(c.clave!)}
                  >
                    {c.titulo}
                    {orden.clave === c.clave && (
                      <span aria-hidden="true">{orden.ascendente ? " ▲" : " ▼"}</span>
                    )}
                  </button>
                ) : (
                  c.titulo
                )}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {arriba > 0 && <tr aria-hidden="true" style={{ height: arriba }} />}
          {virtual
            ? items.map((it) => (
                <Fila
                  key={entradas[it.index]!.producto.id}
                  e={entradas[it.index]!}
                  indice={it.index}
                  catalogo={catalogo}
                  acciones={acciones}
                />
              ))
            : entradas.map((e) => <Fila key={e.producto.id} e={e} catalogo={catalogo} acciones={acciones} />)}
          {abajo > 0 && <tr aria-hidden="true" style={{ height: abajo }} />}
        </tbody>
      </table>
    </div>
  );
}

function Tarjeta({
  e: { producto: p, estado, etiquetaEstado },
  catalogo,
  acciones,
}: {
  e: EntradaLista;
  catalogo: CatalogoIconos | null;
  acciones: AccionesProducto;
}) {
  return (
    <button type="button" className="tarjeta-producto" onClick={() => acciones.editar(p)}>
      <FichaProducto nombre={p.nombre} ficha={fichaDeCampos(p.campos)} catalogo={catalogo} />
      <span className="tarjeta-producto__nombre">{p.nombre}</span>
      <span className="texto-suave">{p.categoria}</span>
      <span className="tarjeta-producto__precio">{formatearPesos(p.precio)}</span>
      <span>
        {sinCerosFinales(p.stock)}
        {etiquetaEstado && (
          <span className={`insignia-estado insignia-estado--${estado}`}>{etiquetaEstado}</span>
        )}
      </span>
      {!p.activo && <span className="insignia-estado insignia-estado--inactivo">Inactivo</span>}
    </button>
  );
}

const ANCHO_TARJETA = 160;
const ALTO_TARJETA = 190;
const SEPARACION = 12;

/** Con más de 100 tarjetas se dibujan solo las filas visibles; las columnas salen del ancho. */
function TarjetasVirtuales(props: {
  entradas: readonly EntradaLista[];
  catalogo: CatalogoIconos | null;
  acciones: AccionesProducto;
}) {
  const contenedor = useRef<HTMLDivElement>(null);
  const [columnas, setColumnas] = useState(2);
  useLayoutEffect(() => {
    const el = contenedor.current;
    if (!el) return;
    const medir = () =>
      setColumnas(Math.max(1, Math.floor((el.clientWidth + SEPARACION) / (ANCHO_TARJETA + SEPARACION))));
    medir();
    const observador = new ResizeObserver(medir);
    observador.observe(el);
    return () => observador.disconnect();
  }, []);
  const filas = Math.ceil(props.entradas.length / columnas);
  const v = useVirtualizer({
    count: filas,
    getScrollElement: () => contenedor.current,
    estimateSize: () => ALTO_TARJETA + SEPARACION,
    overscan: 3,
  });
  return (
    <div ref={contenedor} className="tarjetas-productos tarjetas-productos--virtual">
      <div role="list" aria-label="Productos" style={{ height: v.getTotalSize(), position: "relative" }}>
        {v.getVirtualItems().map((fila) => (
          <div
            key={fila.key}
            data-index={fila.index}
            ref={v.measureElement}
            className="tarjetas-productos__fila"
            style={{
              transform: `translateY(${fila.start}px)`,
              gridTemplateColumns: `repeat(${columnas}, 1fr)`,
            }}
          >
            {props.entradas.slice(fila.index * columnas, (fila.index + 1) * columnas).map((e) => (
              <div role="listitem" key={e.producto.id}>
                <Tarjeta e={e} catalogo={props.catalogo} acciones={props.acciones} />
              </div>
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}

export function TarjetasProductos({
  entradas,
  catalogo,
  acciones,
}: {
  entradas: readonly EntradaLista[];
  catalogo: CatalogoIconos | null;
  acciones: AccionesProducto;
}) {
  if (entradas.length > LIMITE_SIN_VIRTUAL)
    return <TarjetasVirtuales entradas={entradas} catalogo={catalogo} acciones={acciones} />;
  return (
    <ul className="tarjetas-productos" aria-label="Productos">
      {entradas.map((e) => (
        <li key={e.producto.id}>
          <Tarjeta e={e} catalogo={catalogo} acciones={acciones} />
        </li>
      ))}
    </ul>
  );
}
