// Guardas de ruta. Mientras la sesión se restaura esperan sin mostrar nada propio.
import { useEffect, useRef, type ReactNode } from "react";
import { Navigate, useLocation } from "react-router";
import { useEstadoSesion } from "./contexto";
import { marco } from "./estadoMarco";
import { avisoSinPermiso, puedeAbrir, RUTA, rutaDeAterrizaje, type IdRuta } from "./rutas";

/** Páginas públicas de acceso: con sesión activa se va a "/". */
export function GuardaPublica({ children }: { children: ReactNode }) {
  const { fase } = useEstadoSesion();
  // Una vez mostrada la página, si la sesión se abre desde ella, es la página la que decide a dónde ir.
  const mostrada = useRef(false);
  if (fase === "iniciando") return null;
  if (fase === "activa" && !mostrada.current) return <Navigate to="/" replace />;
  mostrada.current = true;
  return <>{children}</>;
}

/** Sin sesión activa: "/" va a la portada y cualquier otra ruta a /ingreso con `redirigir`. */
export function destinoSinSesion(camino: string, busqueda: string): string {
  if (camino === "/") return "/portada";
  // Las barras quedan legibles ("/ingreso?redirigir=/vender"); lo demás se codifica.
  return `/ingreso?redirigir=${encodeURIComponent(camino + busqueda).replace(/%2F/gi, "/")}`;
}

export function GuardaSesion({ children }: { children: ReactNode }) {
  const { fase } = useEstadoSesion();
  const { pathname, search } = useLocation();
  if (fase === "iniciando") return null;
  if (fase !== "activa") return <Navigate to={destinoSinSesion(pathname, search)} replace />;
  return <>{children}</>;
}

/** Cada ruta con sesión: si el rol o los módulos no la permiten, aviso y a la ruta de aterrizaje. */
export function GuardaRuta({ id, children }: { id: IdRuta; children: ReactNode }) {
  const estado = useEstadoSesion();
  const avisado = useRef(false);
  const acceso = estado.usuario ? { rol: estado.usuario.rol, modulos: estado.empresa?.modulos ?? [] } : null;
  const permitido = estado.debeCambiarClave || !acceso || puedeAbrir(id, acceso);
  const destino = acceso && !permitido ? rutaDeAterrizaje(acceso) : id;
  const desviar = !permitido && destino !== id;
  useEffect(() => {
    if (desviar && !avisado.current) {
      avisado.current = true;
      marco.fijarAvisoAcceso(avisoSinPermiso(RUTA[id].titulo));
    }
  }, [desviar, id]);
  if (desviar) return <Navigate to={RUTA[destino].ruta} replace />;
  return <>{children}</>;
}
