// Indicador de la barra superior: la píldora con el estado de conexión y envío, y a su lado el
// botón del problema (cuando hay uno) que abre la vista de sincronización.
import { Link } from "react-router";
import "./sincronizacion.css";
import { usarEstadoSync } from "./contexto";
import { textoIndicador } from "./estado";

export function IndicadorSync() {
  const estado = usarEstadoSync();
  return (
    <div className="indicador-sync">
      <span className={`indicador-sync__pildora indicador-sync__pildora--${estado.indicador}`} role="status">
        {textoIndicador(estado.indicador, estado.pendientes)}
      </span>
      {estado.problema && (
        <Link className="indicador-sync__problema" to="/sincronizacion">
          {estado.problema}
        </Link>
      )}
    </div>
  );
}
