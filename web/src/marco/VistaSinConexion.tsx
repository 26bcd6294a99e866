// Lo que se ve en lugar de una vista cuyo código no pudo traerse porque no hay conexión (todavía no
// está guardado en este dispositivo): "Sin conexión" con "Reintentar", dentro del diseño. Cualquier
// otro error sigue hasta el límite global.
import { Component, useEffect, type ReactNode } from "react";
import { EstadoVacio } from "../ui/piezas";

export class ErrorVistaSinConexion extends Error {
  constructor(readonly causa: unknown) {
    super("Sin conexión: el código de esta vista no está en este dispositivo.");
  }
}

export function VistaSinConexion({ alReintentar }: { alReintentar: () => void }) {
  // Al volver la red se reintenta solo.
  useEffect(() => {
    window.addEventListener("online", alReintentar);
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

export class LimiteSinConexion extends Component<
  { alReintentar: () => void; children?: ReactNode },
  { error: unknown }
> {
  override state: { error: unknown } = { error: null };
  static getDerivedStateFromError(error: unknown) {
    return { error };
  }
  override render() {
    const { error } = this.state;
    if (error === null) return this.props.children;
    // Lo que no es falta de conexión lo atiende el límite global.
    if (!(error instanceof ErrorVistaSinConexion)) throw error;
    return (
      <VistaSinConexion
        alReintentar={() => {
          this.setState({ error: null });
          this.props.alReintentar();
        }}
      />
    );
  }
}
