// Lo que muestra la ruta del diseño con sesión, decidido en cada dibujo según el estado de la sesión.
import { Suspense } from "react";
import { MarcadorCarga } from "../ui/piezas";
import { useEstadoSesion, useSesion } from "./contexto";
import { VISTA_CAMBIAR_CLAVE, VISTA_DISENO } from "./vistas";

export function DisenoConSesion() {
  const estado = useEstadoSesion();
  if (estado.fase !== "activa") return null; // la guarda ya está llevando a /ingreso
  if (estado.debeCambiarClave)
    return (
      <Suspense fallback={<MarcadorCarga retrasoMs={200} />}>
        <VISTA_CAMBIAR_CLAVE.Componente />
      </Suspense>
    );
  // El asistente de una empresa nueva llega con su propia vista; hasta entonces, su marcador de carga.
  // El asistente de una empresa nueva llega con su propia vista; hasta entonces, su marcador de carga.
  if (!estado.cuenta.onboardingCompleto && !estado.soporte) return <EsperaAsistente />;
  return (
    <Suspense fallback={<MarcadorCarga retrasoMs={200} />}>
      <VISTA_DISENO.Componente />
    </Suspense>
  );
}

/**
 * Encabezado del asistente de una empresa nueva ("Configura tu negocio" y "Cerrar sesión") con el
 * marcador de carga de su vista, que llega por separado.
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
