// Estado de sincronización en el encabezado: la píldora y, si hay un problema, el botón que lleva a
// la vista de sincronización.
import { useNavigate } from "react-router";
import { textoIndicador } from "../sync/estado";
import { usarEstadoSync } from "../sync/contexto";

export function EstadoSyncEncabezado() {
  const e = usarEstadoSync();
  const navegar = useNavigate();
  return (
    <div className="estado-sync" data-tour="sync">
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
