// Límite global de errores: cualquier error al dibujar la aplicación se informa y se reemplaza por
// una página de aviso con "Volver a cargar".
import { Component, type ErrorInfo, type ReactNode } from "react";

export interface ReporteError {
  origen: "arbol-vistas";
  ruta: string;
  pila: string;
}
type Reportero = (error: unknown, contexto: ReporteError) => void;

const reporteros = new Set<Reportero>();
/**
 * Los canales de errores (el de la analítica, entre otros) se suman aquí; devuelve cómo quitarlo.
 * Con null se quitan todos.
 */
export const registrarReporteroErrores = (r: Reportero | null): (() => void) => {
  if (!r) {
    reporteros.clear();
    return () => undefined;
  }
  reporteros.add(r);
  return () => void reporteros.delete(r);
};
export function reportarError(error: unknown, pilaComponentes = "") {
  const contexto: ReporteError = {
    origen: "arbol-vistas",
    ruta: typeof window !== "undefined" ? window.location.pathname : "",
    pila: pilaComponentes
      .split("\n")
      .map((l) => l.trim())
      .filter(Boolean)
      .slice(0, 4)
      .join(" | "),
  };
  for (const r of reporteros)
    try {
      r(error, contexto);
    } catch {
      // informar nunca debe romper la página de aviso
    }
}

/** La página de aviso cuando la aplicación no puede dibujarse. */
export function PaginaAlgoSalioMal() {
  return (
    <main className="pagina-alerta" role="alert">
      <h1>Algo salió mal</h1>
      <p>Ya avisamos al equipo. Tus ventas guardadas en este dispositivo están a salvo.</p>
      <button type="button" className="boton boton--principal" onClick={() => window.location.reload()}>
        Volver a cargar
      </button>
    </main>
  );
}

export class LimiteErrores extends Component<{ children: ReactNode }, { fallo: boolean }> {
  override state = { fallo: false };
  static getDerivedStateFromError() {
    return { fallo: true };
  }
  override componentDidCatch(error: unknown, info: ErrorInfo) {
    reportarError(error, info.componentStack ?? "");
  }
  override render() {
    if (!this.state.fallo) return this.props.children;
    return <PaginaAlgoSalioMal />;
  }
}
