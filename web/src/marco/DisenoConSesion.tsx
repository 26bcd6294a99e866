// Lo que muestra la ruta del diseño con sesión, decidido en cada dibujo según el estado de la sesión.
import { Suspense } from "react";
import { MarcadorCarga } from "../ui/piezas";
import { useEstadoSesion } from "./contexto";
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
  if (!estado.cuenta.onboardingCompleto && !estado.soporte)
    return <MarcadorCarga texto="Preparando tu asistente" />;
  return (
    <Suspense fallback={<MarcadorCarga retrasoMs={200} />}>
      <VISTA_DISENO.Componente />
    </Suspense>
  );
}
