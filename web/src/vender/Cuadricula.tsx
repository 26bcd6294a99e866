// Cuadrícula de productos: tres columnas desde 560 px de ancho y dos por debajo, dibujada por filas
// (solo las visibles más tres arriba y abajo) para que catálogos de miles de productos no pesen.
import { observeElementRect, useVirtualizer, type Virtualizer } from "@tanstack/react-virtual";
import { memo, useEffect, useLayoutEffect, useRef, useState, useSyncExternalStore } from "react";
import { formatearPesos } from "../nucleo/dinero";
import { textoStock } from "./reglas";
import type { ItemCatalogo } from "./tipos";

export const ALTO_FILA = 120;

/**
 * Las unidades de cada producto en la venta, con suscripción: cada ficha lee las suyas, así un toque
 * vuelve a dibujar solo la ficha tocada y no la cuadrícula entera.
 */
export interface UnidadesEnVenta {
  suscribir: (oyente: () => void) => () => void;
  unidades: (id: string) => number;
}
export const ANCHO_TRES_COLUMNAS = 560;

/** Medida del contenedor; sin medida (ventana oculta o pruebas) se usa la de la ventana. */
const observarConReserva = (
  instancia: Virtualizer<HTMLDivElement, Element>,
  cb: (r: { width: number; height: number }) => void,
) =>
  observeElementRect(instancia, (r) =>
    cb(r.height > 0 ? r : { width: r.width || 800, height: globalThis.innerHeight || 800 }),
  );

function usarColumnas(ref: React.RefObject<HTMLDivElement | null>): number {
  const [ancho, setAncho] = useState(0);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    setAncho(el.clientWidth);
    if (typeof ResizeObserver === "undefined") return;
    const ro = new ResizeObserver(() => setAncho(el.clientWidth));
    ro.observe(el);
    return () => ro.disconnect();
  }, [ref]);
  return ancho === 0 || ancho >= ANCHO_TRES_COLUMNAS ? 3 : 2;
}

/** Textos de una ficha, calculados una vez por ítem (cada proyección del catálogo trae ítems nuevos). */
const textos = new WeakMap<ItemCatalogo, { precio: string; stock: string }>();
function textosDe(item: ItemCatalogo) {
  let t = textos.get(item);
  if (!t) {
    t = { precio: formatearPesos(item.precio), stock: textoStock(item) };
    textos.set(item, t);
  }
  return t;
}

const Ficha = memo(function Ficha({
  item,
  enVenta,
  resaltada,
  alTocar,
}: {
  item: ItemCatalogo;
  enVenta: UnidadesEnVenta;
  resaltada: boolean;
  alTocar: (item: ItemCatalogo) => void;
}) {
  const enCarrito = useSyncExternalStore(enVenta.suscribir, () => enVenta.unidades(item.id));
  return (
    <button
      type="button"
      className={`ficha-producto tono-${item.tono}${resaltada ? " ficha-producto--resaltada" : ""}`}
      aria-current={resaltada ? "true" : undefined}
      onClick={() => alTocar(item)}
      aria-label={enCarrito > 0 ? `${item.nombre}, ${enCarrito} en la venta` : item.nombre}
    >
      <span className="ficha-producto__arte" aria-hidden="true">
        {item.nombre.slice(0, 1).toUpperCase()}
      </span>
      <span className="ficha-producto__nombre">{item.nombre}</span>
      <span className="ficha-producto__precio">{textosDe(item).precio}</span>
      <span className="ficha-producto__stock">{textosDe(item).stock}</span>
      {enCarrito > 0 && (
        <span className="ficha-producto__insignia" aria-hidden="true">
          {enCarrito}
        </span>
      )}
    </button>
  );
});

export const Cuadricula = memo(function Cuadricula({
  productos,
  enVenta,
  alTocar,
  alDibujar,
  resaltado = null,
}: {
  productos: readonly ItemCatalogo[];
  enVenta: UnidadesEnVenta;
  alTocar: (item: ItemCatalogo) => void;
  /** Lugar en `productos` del resultado resaltado con las flechas del teclado. */
  resaltado?: number | null;
  /** Se llama después de cada dibujo con fichas (marcas de rendimiento). */
  alDibujar?: () => void;
}) {
  const contenedor = useRef<HTMLDivElement>(null);
  const columnas = usarColumnas(contenedor);
  const filas = Math.ceil(productos.length / columnas);
  const virtual = useVirtualizer({
    count: filas,
    getScrollElement: () => contenedor.current,
    estimateSize: () => ALTO_FILA,
    overscan: 3,
    observeElementRect: observarConReserva,
  });
  useEffect(() => {
    if (productos.length > 0) alDibujar?.();
  });
  // El resaltado siempre a la vista.
  useEffect(() => {
    if (resaltado !== null) virtual.scrollToIndex(Math.floor(resaltado / columnas), { align: "auto" });
  }, [resaltado, columnas, virtual]);

  if (productos.length === 0)
    return (
      <div className="cuadricula cuadricula--vacia" ref={contenedor}>
        <p className="texto-suave">Nada con ese nombre</p>
      </div>
    );
  return (
    <div className="cuadricula" ref={contenedor} data-columnas={columnas}>
      <div style={{ height: virtual.getTotalSize(), position: "relative" }}>
        {virtual.getVirtualItems().map((fila) => (
          <div
            key={fila.key}
            className="cuadricula__fila"
            style={{
              position: "absolute",
              top: 0,
              left: 0,
              right: 0,
              height: ALTO_FILA,
              transform: `translateY(${fila.start}px)`,
              gridTemplateColumns: `repeat(${columnas}, minmax(0, 1fr))`,
            }}
          >
            {/* Las fichas van por su lugar en la fila, no por producto: al filtrar, cada botón se
                reutiliza con el producto que le toca en vez de borrarse y crearse otro. */}
            {productos.slice(fila.index * columnas, fila.index * columnas + columnas).map((p, lugar) => (
              <Ficha
                key={lugar}
                item={p}
                enVenta={enVenta}
                resaltada={resaltado === fila.index * columnas + lugar}
                alTocar={alTocar}
              />
            ))}
          </div>
        ))}
      </div>
    </div>
  );
});
