// Gráficos SVG a partir de la geometría que calcula el núcleo: líneas con área, anillo por sectores y
// anillo de avance. Cada uno se anuncia a los lectores de pantalla con su etiqueta; los colores
// salen de las fichas del tema, así se leen en claro y en oscuro.
import "./graficos.css";

export interface GeometriaLineas {
  ancho: number;
  alto: number;
  base: string;
  izquierda: number;
  derecha: number;
  area: string;
  lineaActual: string;
  lineaAnterior: string;
  puntos: { x: string; y: string; titulo: string }[];
  etiquetas: { x: string; texto: string; ancla: "start" | "middle" | "end" }[];
}

export function GraficoLineas({
  geometria,
  titulo,
  etiqueta,
}: {
  geometria: GeometriaLineas;
  titulo: string;
  etiqueta: string;
}) {
  const g = geometria;
  return (
    <svg
      className="grafico grafico--lineas"
      viewBox={`0 0 ${g.ancho} ${g.alto}`}
      role="img"
      aria-label={etiqueta}
    >
      <title>{titulo}</title>
      <line className="grafico__base" x1={g.izquierda} x2={g.derecha} y1={g.base} y2={g.base} />
      {g.lineaAnterior && <path className="grafico__anterior" d={g.lineaAnterior} />}
      {g.area && <path className="grafico__area" d={g.area} />}
      {g.lineaActual && <path className="grafico__linea" d={g.lineaActual} />}
      {g.puntos.map((p, i) => (
        <circle key={i} className="grafico__punto" cx={p.x} cy={p.y} r={3}>
          <title>{p.titulo}</title>
        </circle>
      ))}
      {g.etiquetas.map((e, i) => (
        <text key={i} className="grafico__eje" x={e.x} y={g.alto - 6} textAnchor={e.ancla}>
          {e.texto}
        </text>
      ))}
    </svg>
  );
}

export interface SectorAnillo {
  nombre: string;
  tono: number;
  trazo: string;
  detalle: string;
}

/** Anillo de 112 × 112 con sus sectores ya trazados y la leyenda al lado. */
export function GraficoAnillo({ sectores, etiqueta }: { sectores: SectorAnillo[]; etiqueta: string }) {
  return (
    <div className="grafico-anillo">
      <svg className="grafico grafico--anillo" viewBox="0 0 112 112" role="img" aria-label={etiqueta}>
        {sectores.map((s) => (
          <path key={s.nombre} className={`grafico__sector grafico-tono-${s.tono}`} d={s.trazo}>
            <title>{`${s.nombre}: ${s.detalle}`}</title>
          </path>
        ))}
      </svg>
      <ul className="grafico-anillo__leyenda">
        {sectores.map((s) => (
          <li key={s.nombre}>
            <span className={`grafico-anillo__marca grafico-tono-${s.tono}`} aria-hidden="true" />
            <span className="grafico-anillo__nombre">{s.nombre}</span>
            <span className="texto-suave">{s.detalle}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}

/** Anillo de avance: el porcentaje (0–100 o más) dibujado como arco desde arriba. */
export function AnilloAvance({
  porcentaje,
  etiqueta,
  children,
}: {
  porcentaje: number;
  etiqueta: string;
  children?: React.ReactNode;
}) {
  const radio = 44;
  const vuelta = 2 * Math.PI * radio;
  const lleno = Math.max(0, Math.min(100, porcentaje)) / 100;
  return (
    <div className="anillo-avance" role="img" aria-label={etiqueta}>
      <svg viewBox="0 0 100 100" aria-hidden="true">
        <circle className="anillo-avance__fondo" cx="50" cy="50" r={radio} />
        {lleno > 0 && (
          <circle
            className="anillo-avance__arco"
            cx="50"
            cy="50"
            r={radio}
            strokeDasharray={`${(vuelta * lleno).toFixed(2)} ${vuelta.toFixed(2)}`}
            transform="rotate(-90 50 50)"
          />
        )}
      </svg>
      <div className="anillo-avance__centro" aria-hidden="true">
        {children}
      </div>
    </div>
  );
}
