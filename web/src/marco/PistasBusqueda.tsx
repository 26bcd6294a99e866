// Botón de búsqueda del encabezado: abre la paleta y muestra una pista a la vez, cambiando cada 6 s.
import { useEffect, useState } from "react";

export const PISTAS_RATON = [
  "Prueba Ctrl K para ir a cualquier parte",
  'Pregunta "cuánto vendí hoy" en la paleta',
  "Sin internet sigues vendiendo",
];
export const PISTAS_TACTIL = [
  "Toca aquí para ir a cualquier parte",
  'Pregunta "cuánto vendí hoy"',
  "Sin internet sigues vendiendo",
];
export const CAMBIO_PISTA_MS = 6000;

function esTactil(): boolean {
  try {
    return window.matchMedia("(hover: none) and (pointer: coarse)").matches;
  } catch {
    return false;
  }
}

export function PistasBusqueda({ alAbrir, alPrecargar }: { alAbrir: () => void; alPrecargar: () => void }) {
  const [tactil] = useState(esTactil);
  const [indice, setIndice] = useState(0);
  const pistas = tactil ? PISTAS_TACTIL : PISTAS_RATON;
  useEffect(() => {
    const t = setInterval(() => setIndice((i) => (i + 1) % pistas.length), CAMBIO_PISTA_MS);
    return () => clearInterval(t);
  }, [pistas.length]);
  return (
    <button
      type="button"
      className="busqueda"
      onClick={alAbrir}
      onMouseEnter={alPrecargar}
      onFocus={alPrecargar}
      aria-label="Buscar o ir a cualquier parte"
      data-tour="paleta"
    >
      <span aria-hidden="true">⌕</span>
      <span className="busqueda__pista">{pistas[indice]}</span>
      {!tactil && <kbd className="busqueda__tecla">Ctrl K</kbd>}
    </button>
  );
}
