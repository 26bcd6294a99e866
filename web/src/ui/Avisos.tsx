import { useSyncExternalStore } from "react";
import { avisos as globales, type Avisos } from "./avisos";
import "./ui.css";

/** Muestra los avisos y los anuncia con cortesía a los lectores de pantalla. */
export function ContenedorAvisos({ avisos = globales }: { avisos?: Avisos }) {
  const lista = useSyncExternalStore(avisos.suscribir, avisos.obtener);
  return (
    <div className="avisos" role="status" aria-live="polite">
      {lista.map((a) => (
        <div key={a.id} className="aviso">
          <span>{a.texto}</span>
          {a.accion && (
            <button type="button" className="aviso__accion" onClick={() => avisos.accionar(a.id)}>
              {a.accion.etiqueta}
            </button>
          )}
        </div>
      ))}
    </div>
  );
}
