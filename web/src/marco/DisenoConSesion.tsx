// Lo que muestra la ruta del diseño con sesión, decidido en cada dibujo según el estado de la sesión.
import { Suspense } from "react";
import { MarcadorCarga } from "../ui/piezas";
import { useEstadoSesion, useSesion } from "./contexto";
import { VISTA_ASISTENTE, VISTA_CAMBIAR_CLAVE, VISTA_DISENO } from "./vistas";

export function DisenoConSesion() {
  const estado = useEstadoSesion();
  if (estado.fase !== "activa") return null; // la guarda ya está llevando a /ingreso
  if (estado.debeCambiarClave)
    return (
      <Suspense fallback={<MarcadorCarga retrasoMs={200} />}>
        <VISTA_CAMBIAR_CLAVE.Componente />
      </Suspense>
    );
  // Una empresa nueva ve el asistente en lugar de la aplicación hasta terminarlo.
  if (!estado.cuenta.onboardingCompleto && !estado.soporte)
    return (
      <Suspense fallback={<EsperaAsistente />}>
        <VISTA_ASISTENTE.Componente />
      </Suspense>
    );
  return (
    <Suspense fallback={<MarcadorCarga retrasoMs={200} />}>
      <VISTA_DISENO.Componente />
    </Suspense>
  );
}

/**
 * Encabezado del asistente de una empresa nueva ("Configura tu negocio" y "Cerrar sesión") con el
 * marcador de carga mientras llega el código de su vista.
 */
function EsperaAsistente() {
  const sesion = useSesion();
  return (
    <div className="asistente-espera">
      <header className="diseno__encabezado">
        <div className="diseno__marca">
          <img src="/icono.svg" alt="" width={40} height={40} />
          <span>Configura tu negocio</span>
        </div>
        <button type="button" className="boton" onClick={() => void sesion.salir()}>
          Cerrar sesión
        </button>
      </header>
      <MarcadorCarga texto="Preparando tu asistente" />
    </div>
  );
}
