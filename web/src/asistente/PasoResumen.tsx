// Paso "Listo": las seis filas del resumen y lo que se activa con la plantilla del tipo elegido.
import { resumenAsistente, type DatosAsistente } from "../nucleo/asistente";

export function PasoResumen({ datos }: { datos: DatosAsistente }) {
  const r = resumenAsistente(datos);
  return (
    <div className="asistente__formulario">
      <dl className="asistente__resumen">
        {r.filas.map((f) => (
          <div key={f.etiqueta} className="asistente__resumen-fila">
            <dt>{f.etiqueta}</dt>
            <dd>{f.valor}</dd>
          </div>
        ))}
      </dl>
      {r.activa && (
        <section className="asistente__activa" aria-label={r.activa.titulo}>
          <h2>{r.activa.titulo}</h2>
          <p>{r.activa.texto}</p>
        </section>
      )}
    </div>
  );
}
