// "Ventas por hora": una columna de bloques por hora, con la marca de la misma hora de la semana
// pasada. Señalar o tocar una columna muestra su hora, su total y sus ventas.
import { useState } from "react";
import type { ColumnaHora } from "../nucleo/informes";

const ANCHO = 30;
const ESPACIO = 8;
const BLOQUE = 10;
const ENTRE = 3;
const PIE = 18;

export function GraficoHoras({
  columnas,
  maximoBloques,
  tactil,
}: {
  columnas: ColumnaHora[];
  maximoBloques: number;
  tactil: boolean;
}) {
  const [elegida, setElegida] = useState<number | null>(null);
  const alto = maximoBloques * (BLOQUE + ENTRE) + PIE;
  const ancho = Math.max(1, columnas.length) * (ANCHO + ESPACIO);
  const arribaDe = (bloques: number) => alto - PIE - bloques * (BLOQUE + ENTRE);
  const actual = elegida === null ? null : columnas.find((c) => c.hora === elegida);
  return (
    <div className="hoy-horas">
      <svg
        className="hoy-horas__svg"
        viewBox={`0 0 ${ancho} ${alto}`}
        style={{ width: `${ancho * 1.5}px` }}
        role="group"
        aria-label="Ventas por hora"
        onPointerLeave={() => !tactil && setElegida(null)}
      >
        {columnas.map((c, i) => {
          const x = i * (ANCHO + ESPACIO) + ESPACIO / 2;
          return (
            <g
              key={c.hora}
              className={`hoy-horas__columna${c.actual ? " hoy-horas__columna--actual" : ""}${
                elegida === c.hora ? " hoy-horas__columna--elegida" : ""
              }`}
              tabIndex={0}
              role="img"
              aria-label={`${c.texto}. ${c.textoSemanaPasada}`}
              data-hora={c.hora}
              onPointerEnter={() => setElegida(c.hora)}
              onFocus={() => setElegida(c.hora)}
              onClick={() => setElegida(c.hora)}
            >
              <rect
                className="hoy-horas__zona"
                x={x - ESPACIO / 2}
                y={0}
                width={ANCHO + ESPACIO}
                height={alto}
              />
              {Array.from({ length: c.bloques }, (_, b) => (
                <rect
                  key={b}
                  className="hoy-horas__bloque"
                  x={x}
                  y={alto - PIE - (b + 1) * (BLOQUE + ENTRE) + ENTRE}
                  width={ANCHO}
                  height={BLOQUE}
                  rx={2}
                />
              ))}
              {c.bloquesSemanaPasada > 0 && (
                <line
                  className="hoy-horas__semana"
                  x1={x - 2}
                  x2={x + ANCHO + 2}
                  y1={arribaDe(c.bloquesSemanaPasada) + ENTRE / 2}
                  y2={arribaDe(c.bloquesSemanaPasada) + ENTRE / 2}
                />
              )}
              <text className="hoy-horas__etiqueta" x={x + ANCHO / 2} y={alto - 4} textAnchor="middle">
                {c.etiqueta}
              </text>
            </g>
          );
        })}
      </svg>
      <p className="hoy-horas__detalle" aria-live="polite">
        {actual
          ? actual.texto
          : tactil
            ? "Toca una columna para ver la hora"
            : "Pasa el mouse por las columnas"}
      </p>
      <p className="hoy-horas__leyenda texto-suave">
        <span className="hoy-horas__muestra" aria-hidden="true" /> la misma hora la semana pasada
      </p>
    </div>
  );
}
