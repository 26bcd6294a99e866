// La ficha de un producto: su ícono sobre su tono, o sin ícono las dos primeras letras del nombre
// en mayúsculas sobre el tono de su nombre. El catálogo de íconos se carga la primera vez.
import { useEffect, useState } from "react";
import { cargarCatalogoIconos, tonoDeTexto, type CatalogoIconos, type Icono } from "../nucleo/inventario";
import "./ficha.css";

export interface Ficha {
  icono?: string;
  tono?: number;
}

/** La ficha guardada en `campos.ficha`, si es válida (ícono de hasta 40 caracteres, tono 1–6). */
export function fichaDeCampos(campos: unknown): Ficha | undefined {
  const f = (campos as { ficha?: unknown } | null | undefined)?.ficha;
  if (typeof f !== "object" || f === null) return undefined;
  const { icono, tono } = f as { icono?: unknown; tono?: unknown };
  const r: Ficha = {};
  if (typeof icono === "string" && icono && icono.length <= 40) r.icono = icono;
  if (typeof tono === "number" && Number.isInteger(tono) && tono >= 1 && tono <= 6) r.tono = tono;
  return r.icono || r.tono ? r : undefined;
}

export function usarCatalogoIconos(cargar = true): CatalogoIconos | null {
  const [c, setC] = useState<CatalogoIconos | null>(null);
  useEffect(() => {
    if (!cargar) return;
    let vivo = true;
    void cargarCatalogoIconos().then((r) => vivo && setC(r));
    return () => {
      vivo = false;
    };
  }, [cargar]);
  return c;
}

export function DibujoIcono({ icono, titulo }: { icono: Icono; titulo?: string }) {
  return (
    <svg
      className="dibujo-icono"
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      role={titulo ? "img" : undefined}
      aria-label={titulo}
      aria-hidden={titulo ? undefined : true}
    >
      <path d={icono.trazo} />
    </svg>
  );
}

export const iniciales = (nombre: string): string => nombre.trim().slice(0, 2).toUpperCase();

export function FichaProducto({
  nombre,
  ficha,
  catalogo,
  tamano = "md",
}: {
  nombre: string;
  ficha?: Ficha | undefined;
  catalogo: CatalogoIconos | null;
  tamano?: "sm" | "md" | "lg";
}) {
  const icono = ficha?.icono ? catalogo?.porId.get(ficha.icono) : undefined;
  const tono = ficha?.tono ?? (ficha?.icono ? tonoDeTexto(ficha.icono) : tonoDeTexto(nombre));
  return (
    <span className={`ficha ficha--${tamano} tono-${tono}`} aria-hidden="true">
      {icono ? <DibujoIcono icono={icono} /> : iniciales(nombre)}
    </span>
  );
}
