// Estado de sincronización en el encabezado (píldora y botón de problema) y su publicación al icono
// del área de notificación del cascarón.
import { useEffect } from "react";
import { useNavigate } from "react-router";
import { estadoBandeja, textoIndicador } from "../sync/estado";
import { usarEstadoSync } from "../sync/contexto";
import type { PuenteEscritorio } from "./puenteEscritorio";

export function EstadoSyncEncabezado() {
  const e = usarEstadoSync();
  const navegar = useNavigate();
  return (
    <div className="estado-sync">
      {e.problema && (
        <button type="button" className="estado-sync__problema" onClick={() => navegar("/sincronizacion")}>
          {e.problema}
        </button>
      )}
      <span className={`estado-sync__pildora estado-sync__pildora--${e.indicador}`} role="status">
        {textoIndicador(e.indicador, e.pendientes)}
      </span>
    </div>
  );
}

/** Publica el estado de la bandeja y los pendientes cada vez que cambian; sus fallas se ignoran. */
export function PublicarBandeja({ puente }: { puente: PuenteEscritorio }) {
  const e = usarEstadoSync();
  const estado = estadoBandeja(e.crudo);
  const pendientes = e.pendientes;
  useEffect(() => {
    puente.bandeja.publicar(estado, pendientes).catch(() => undefined);
  }, [puente, estado, pendientes]);
  return null;
}
