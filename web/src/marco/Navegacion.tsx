// Navegación lateral ("Navegación principal") y dock inferior ("Navegación inferior"), con las
// mismas entradas: Hoy, Vender, Bodega y Cobrar si el usuario puede abrirlas, y Más.
import { useLocation } from "react-router";
import { EnlaceApp } from "../ui/piezas";
import { useEstadoSesion } from "./contexto";
import { puedeAbrir, RUTA, rutaPorCamino, type IdRuta } from "./rutas";
import { VISTAS } from "./vistas";

const PRINCIPALES: IdRuta[] = ["hoy", "vender", "bodega", "cobrar"];
const ICONOS: Record<string, string> = { hoy: "◎", vender: "◧", bodega: "▦", cobrar: "◈", mas: "⋯" };

/** La entrada actual es la ruta cuyo camino coincide exactamente; cualquier otro camino marca Hoy. */
export function entradaActual(camino: string): IdRuta {
  const r = rutaPorCamino(camino);
  return r && r.ruta === camino ? r.id : "hoy";
}

export function Navegacion({ variante }: { variante: "lateral" | "inferior" }) {
  const { usuario, empresa } = useEstadoSesion();
  const { pathname } = useLocation();
  const actual = entradaActual(pathname);
  const acceso = usuario ? { rol: usuario.rol, modulos: empresa?.modulos ?? [] } : null;
  const visibles = PRINCIPALES.filter((id) => acceso && puedeAbrir(id, acceso));
  const enlace = (id: IdRuta) => (
    <li key={id}>
      <EnlaceApp
        to={RUTA[id].ruta}
        className="nav__enlace"
        aria-current={actual === id ? "page" : undefined}
        alPrecargar={() => VISTAS[id]?.precargar()}
      >
        <span aria-hidden="true" className="nav__icono">
          {ICONOS[id]}
        </span>
        <span>{RUTA[id].titulo}</span>
      </EnlaceApp>
    </li>
  );
  return (
    <nav
      className={`nav nav--${variante}`}
      aria-label={variante === "lateral" ? "Navegación principal" : "Navegación inferior"}
      data-tour={variante === "lateral" ? "menu-lateral" : "menu-inferior"}
    >
      <ul>{visibles.map(enlace)}</ul>
      <ul className="nav__pie">{enlace("mas")}</ul>
    </nav>
  );
}
