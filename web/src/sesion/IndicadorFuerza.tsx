// Indicador de fuerza de la clave: tres barras, la etiqueta del nivel y la lista de reglas.
import { ETIQUETA_NIVEL, evaluarReglas, nivelClave, RANGO_NIVEL } from "./reglasClave";

export function IndicadorFuerza({
  clave,
  actual,
  etiquetaReglas = "Reglas de seguridad",
  mostrarReglas = true,
}: {
  clave: string;
  /** Clave actual; sin ella no se muestra la regla "Distinta a la clave actual". */
  actual?: string;
  etiquetaReglas?: string;
  mostrarReglas?: boolean;
}) {
  const nivel = nivelClave(clave, actual);
  const rango = RANGO_NIVEL[nivel];
  const reglas = evaluarReglas(clave, actual);
  return (
    <div className={`fuerza fuerza--${nivel}`}>
      <div className="fuerza__barras" aria-hidden="true">
        {[1, 2, 3].map((i) => (
          <span key={i} className={i <= rango ? "fuerza__barra fuerza__barra--llena" : "fuerza__barra"} />
        ))}
      </div>
      <p className="fuerza__etiqueta" aria-live="polite">
        {ETIQUETA_NIVEL[nivel]}
      </p>
      {mostrarReglas && (
        <ul className="fuerza__reglas" aria-label={etiquetaReglas}>
          {reglas.map((r) => (
            <li key={r.id} className={r.cumplida ? "fuerza__regla--cumplida" : undefined}>
              <span aria-hidden="true">{r.cumplida ? "✓" : "•"}</span> {r.texto}
              <span className="solo-lectores">{r.cumplida ? " (cumplida)" : " (pendiente)"}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
