// Lo que se ve en lugar de una vista cuyo código no pudo traerse porque no hay conexión (todavía no
// está guardado en este dispositivo): "Sin conexión" con "Reintentar", dentro del diseño.
import { useEffect } from "react";
import { EstadoVacio } from "../ui/piezas";

export function VistaSinConexion({ alReintentar }: { alReintentar: () => void }) {
  // Al volver la red se reintenta solo; también si volvió entre el pintado y esta suscripción (el
  // evento "online" ya pasó y no se repite).
  useEffect(() => {
    window.addEventListener("online", alReintentar);
    if (navigator.onLine) alReintentar();
    return () => window.removeEventListener("online", alReintentar);
  }, [alReintentar]);
  return (
    <div role="alert">
      <EstadoVacio
        titulo="Sin conexión"
        texto="Esta parte de Tolvena todavía no está guardada en este dispositivo. Se abre cuando vuelva internet; vender sigue funcionando."
        acciones={
          <button type="button" className="boton boton--principal" onClick={alReintentar}>
            Reintentar
          </button>
        }
      />
    </div>
  );
}
