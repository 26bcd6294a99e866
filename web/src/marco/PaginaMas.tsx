// Vista "Más": todos los módulos que el usuario puede abrir, con búsqueda.
import { useState } from "react";
import { EncabezadoPagina, EnlaceApp } from "../ui/piezas";
import { useEstadoSesion, useSesion } from "./contexto";
import { marco } from "./estadoMarco";
import { filtrarModulos, MODULOS_MAS } from "./modulosMas";
import { puedeAbrir, RUTA } from "./rutas";
import { VISTAS } from "./vistas";
import "./marco.css";

export default function PaginaMas() {
  const { usuario, empresa } = useEstadoSesion();
  const sesion = useSesion();
  const [saliendo, setSaliendo] = useState(false);
  const [consulta, setConsulta] = useState("");
  const acceso = usuario ? { rol: usuario.rol, modulos: empresa?.modulos ?? [] } : null;
  const permitidos = MODULOS_MAS.filter((m) => acceso && puedeAbrir(m.id, acceso));
  const visibles = filtrarModulos(permitidos, consulta);
  return (
    <>
      <EncabezadoPagina
        titulo="Más"
        descripcion="Todo lo que Tolvena hace por tu negocio."
        acciones={
          <>
            <button type="button" className="boton" onClick={() => marco.abrirAyuda()} data-tour="ayuda">
              Centro de ayuda
            </button>
            {/* Todo rol entrega el dispositivo al siguiente: cerrar sesión no depende de Ajustes. */}
            <button
              type="button"
              className="boton"
              disabled={saliendo}
              onClick={() => {
                setSaliendo(true);
                void sesion.salir();
              }}
            >
              Cerrar sesión
            </button>
          </>
        }
      />
      <input
        type="search"
        className="mas__buscar"
        placeholder="Busca un módulo"
        aria-label="Busca un módulo"
        value={consulta}
        onChange={(e) => setConsulta(e.target.value)}
      />
      {visibles.length === 0 ? (
        <p className="texto-suave">Ningún módulo coincide con esa búsqueda.</p>
      ) : (
        <ul className="mas__lista" data-tour="mas-modulos">
          {visibles.map((m) => (
            <li key={m.id}>
              <EnlaceApp
                className="mas__modulo"
                to={RUTA[m.id].ruta}
                alPrecargar={() => VISTAS[m.id]?.precargar()}
              >
                <strong>{m.nombre}</strong>
                <span className="texto-suave">{m.descripcion}</span>
              </EnlaceApp>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
