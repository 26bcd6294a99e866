// Piezas de vista compartidas por todas las pantallas.
import { useEffect, useState, type MouseEvent, type ReactNode } from "react";
import { Link, useNavigate, type LinkProps } from "react-router";
import { mensajeDeFalla } from "../sesion/clienteSesion";
import "./ui.css";

export function EncabezadoPagina({
  titulo,
  descripcion,
  acciones,
}: {
  titulo: string;
  descripcion?: ReactNode;
  acciones?: ReactNode;
}) {
  return (
    <header className="encabezado-pagina">
      <div>
        <h1>{titulo}</h1>
        {descripcion && <p className="texto-suave">{descripcion}</p>}
      </div>
      {acciones && <div className="encabezado-pagina__acciones">{acciones}</div>}
    </header>
  );
}

export function EstadoVacio({
  icono,
  titulo,
  texto,
  acciones,
}: {
  icono?: ReactNode;
  titulo: string;
  texto?: ReactNode;
  acciones?: ReactNode;
}) {
  return (
    <section className="estado-vacio">
      {icono && (
        <div className="estado-vacio__icono" aria-hidden="true">
          {icono}
        </div>
      )}
      <h2>{titulo}</h2>
      {texto && <p className="texto-suave">{texto}</p>}
      {acciones && <div className="estado-vacio__acciones">{acciones}</div>}
    </section>
  );
}

/** Una lista de gestión que aún no tiene nada: crear el primero o traerla desde un Excel (/importar). */
export function ListaVacia({
  titulo,
  texto,
  crear,
  alCrear,
}: {
  titulo: string;
  texto: string;
  /** El texto del botón que crea el primero ("Crear cliente"). */
  crear: string;
  alCrear: () => void;
}) {
  const navegar = useNavigate();
  return (
    <EstadoVacio
      titulo={titulo}
      texto={texto}
      acciones={
        <>
          <button type="button" className="boton boton--principal" onClick={alCrear}>
            {crear}
          </button>
          <button type="button" className="boton" onClick={() => void navegar("/importar")}>
            Importar desde Excel
          </button>
        </>
      }
    />
  );
}

/** Una lista con registros que la búsqueda o los filtros dejan sin nada; con `alQuitarFiltros`, el botón que los quita. */
export function SinCoincidencias({
  titulo,
  alQuitarFiltros,
}: {
  titulo: string;
  alQuitarFiltros?: (() => void) | null;
}) {
  return (
    <EstadoVacio
      titulo={titulo}
      texto="Cambia la búsqueda o quita los filtros."
      acciones={
        alQuitarFiltros && (
          <button type="button" className="boton" onClick={alQuitarFiltros}>
            Quitar filtros
          </button>
        )
      }
    />
  );
}

/** Falla de una lectura: el mensaje del error y "Reintentar". */
export function ErrorConsulta({ error, reintentar }: { error: unknown; reintentar: () => void }) {
  return (
    <div className="error-consulta" role="alert">
      <p>{mensajeDeFalla(error)}</p>
      <button type="button" className="boton" onClick={reintentar}>
        Reintentar
      </button>
    </div>
  );
}

/** Texto de carga centrado; con `retrasoMs` aparece solo si la espera dura más que eso. */
export function MarcadorCarga({
  texto = "Cargando…",
  retrasoMs = 0,
}: {
  texto?: string;
  retrasoMs?: number;
}) {
  const [visible, setVisible] = useState(retrasoMs <= 0);
  useEffect(() => {
    if (retrasoMs <= 0) return;
    const t = setTimeout(() => setVisible(true), retrasoMs);
    return () => clearTimeout(t);
  }, [retrasoMs]);
  if (!visible) return null;
  return (
    <p className="marcador-carga" role="status">
      {texto}
    </p>
  );
}

/** Enlace interno: navega con un clic principal simple y deja al navegador los clics con modificador. */
export function EnlaceApp({
  alPrecargar,
  onMouseEnter,
  onFocus,
  ...props
}: LinkProps & { alPrecargar?: () => void }) {
  return (
    <Link
      {...props}
      onMouseEnter={(e: MouseEvent<HTMLAnchorElement>) => {
        alPrecargar?.();
        onMouseEnter?.(e);
      }}
      onFocus={(e) => {
        alPrecargar?.();
        onFocus?.(e);
      }}
    />
  );
}
