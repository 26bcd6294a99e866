// Mapa de estantes de una bodega: una celda por lugar de la cuadrícula, con el relleno de cuánto
// queda, el tono del producto mayor y la marca roja que parpadea cuando algo está bajo. Lo usan la
// vista de bodega (grande, con arrastrar y soltar) y la ficha del tablero (pequeño).
import { useRef, useState, type DragEvent, type KeyboardEvent, type ReactNode } from "react";
import type { CeldaMapa } from "../nucleo/bodega";
import "./ficha.css";
import "./mapaEstantes.css";

export const TIPO_ARRASTRE = "application/x-tolvena-producto";

export interface CargaArrastre {
  productoId: string;
  bodegaId: string;
  estanteId: string | null;
}

export function leerCargaArrastre(datos: DataTransfer): CargaArrastre | null {
  try {
    const c = JSON.parse(datos.getData(TIPO_ARRASTRE)) as Partial<CargaArrastre>;
    if (typeof c.productoId !== "string" || typeof c.bodegaId !== "string") return null;
    return { productoId: c.productoId, bodegaId: c.bodegaId, estanteId: c.estanteId ?? null };
  } catch {
    return null;
  }
}

export function MapaEstantes({
  celdas,
  etiquetasFilas,
  columnas,
  elegido,
  tamano = "grande",
  alElegir,
  alFoco,
  alSoltar,
  etiqueta,
}: {
  celdas: readonly CeldaMapa[];
  etiquetasFilas: readonly string[];
  columnas: number;
  elegido?: string | null;
  tamano?: "grande" | "mini";
  alElegir: (estanteId: string) => void;
  alFoco?: (celda: CeldaMapa | null) => void;
  alSoltar?: (estanteId: string, carga: CargaArrastre) => void;
  etiqueta: string;
}): ReactNode {
  const refs = useRef<(HTMLElement | null)[]>([]);
  // El resaltado del arrastre vive aquí: pasar sobre una celda solo vuelve a pintar el mapa.
  const [sobre, setSobre] = useState<string | null>(null);
  const mover = (e: KeyboardEvent, i: number) => {
    const paso: Record<string, number> = {
      ArrowLeft: -1,
      ArrowRight: 1,
      ArrowUp: -columnas,
      ArrowDown: columnas,
    };
    const d = paso[e.key];
    if (d === undefined) return;
    const j = i + d;
    if (j < 0 || j >= celdas.length) return;
    if ((e.key === "ArrowLeft" && i % columnas === 0) || (e.key === "ArrowRight" && j % columnas === 0))
      return;
    e.preventDefault();
    refs.current[j]?.focus();
  };
  const arrastre = (id: string | null) => ({
    onDragOver: (e: DragEvent) => {
      if (!id || !alSoltar || !e.dataTransfer.types.includes(TIPO_ARRASTRE)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = "move";
      if (sobre !== id) setSobre(id);
    },
    onDragLeave: () => setSobre(null),
    onDrop: (e: DragEvent) => {
      setSobre(null);
      if (!id || !alSoltar) return;
      const carga = leerCargaArrastre(e.dataTransfer);
      if (!carga) return;
      e.preventDefault();
      alSoltar(id, carga);
    },
  });
  return (
    <div
      className={`mapa-estantes mapa-estantes--${tamano}`}
      role="grid"
      aria-label={etiqueta}
      style={{ ["--columnas" as string]: String(Math.max(1, columnas)) }}
    >
      {etiquetasFilas.map((fila, f) => (
        <div role="row" className="mapa-estantes__fila" key={fila + f}>
          <span className="mapa-estantes__letra" aria-hidden="true">
            {fila}
          </span>
          {celdas.slice(f * columnas, (f + 1) * columnas).map((c, k) => {
            const i = f * columnas + k;
            const clases = [
              "mapa-estantes__celda",
              c.estanteId
                ? c.tono
                  ? `tono-${c.tono}`
                  : "mapa-estantes__celda--vacia"
                : "mapa-estantes__celda--sin",
              c.bajo ? "mapa-estantes__celda--baja" : "",
              c.estanteId && c.estanteId === elegido ? "mapa-estantes__celda--elegida" : "",
              c.estanteId && c.estanteId === sobre ? "mapa-estantes__celda--sobre" : "",
            ].join(" ");
            return (
              <div role="gridcell" key={c.celda} aria-selected={c.estanteId === elegido}>
                <button
                  type="button"
                  ref={(el) => {
                    refs.current[i] = el;
                  }}
                  className={clases}
                  data-estante-id={c.estanteId ?? undefined}
                  aria-label={c.descripcion}
                  tabIndex={i === 0 || c.estanteId === elegido ? 0 : -1}
                  onKeyDown={(e) => mover(e, i)}
                  onClick={() => c.estanteId && alElegir(c.estanteId)}
                  onFocus={() => alFoco?.(c)}
                  onBlur={() => alFoco?.(null)}
                  onMouseEnter={() => alFoco?.(c)}
                  onMouseLeave={() => alFoco?.(null)}
                  {...arrastre(c.estanteId)}
                >
                  <span
                    className="mapa-estantes__relleno"
                    style={{ height: `${Math.round(c.nivel * 100)}%` }}
                  />
                  {tamano === "grande" && (
                    <span className="mapa-estantes__codigo">{c.estanteId ? c.celda : ""}</span>
                  )}
                  {c.bajo && <span className="mapa-estantes__marca" aria-hidden="true" />}
                </button>
              </div>
            );
          })}
        </div>
      ))}
    </div>
  );
}
