// Paso "Equipo": la lista de personas invitadas y el formulario para agregar una (nombre, correo y rol).
// Los mensajes aparecen después del primer intento de agregar.
import { useId, useState, type FormEvent } from "react";
import { erroresInvitado, type DatosAsistente, type RolInvitado } from "../nucleo/asistente";
import { CampoTexto } from "./CampoTexto";

export const ROLES: [RolInvitado, string][] = [
  ["administrador", "Administrador"],
  ["cajero", "Cajero"],
  ["bodega", "Bodeguero"],
];
const nombreRol = (r: RolInvitado) => ROLES.find(([v]) => v === r)?.[1] ?? r;

export function PasoEquipo({
  datos,
  cambiar,
}: {
  datos: DatosAsistente;
  cambiar: (d: DatosAsistente) => void;
}) {
  const idRol = useId();
  const [nombre, setNombre] = useState("");
  const [correo, setCorreo] = useState("");
  const [rol, setRol] = useState<RolInvitado>("cajero");
  const [intentado, setIntentado] = useState(false);
  const invitados = datos.equipo.invitados;
  const errores = intentado ? erroresInvitado(nombre, correo) : {};
  const poner = (lista: DatosAsistente["equipo"]["invitados"]) =>
    cambiar({ ...datos, equipo: { invitados: lista } });

  const agregar = (e: FormEvent) => {
    e.preventDefault();
    setIntentado(true);
    if (Object.keys(erroresInvitado(nombre, correo)).length > 0) return;
    poner([...invitados, { nombre: nombre.trim(), correo: correo.trim(), rol }]);
    setNombre("");
    setCorreo("");
    setRol("cajero");
    setIntentado(false);
  };
  return (
    <div className="asistente__formulario">
      {invitados.length > 0 && (
        <ul className="asistente__invitados" aria-label="Personas invitadas">
          {invitados.map((i, n) => (
            <li key={`${i.correo}-${n}`} className="asistente__invitado">
              <div>
                <p className="asistente__titulo-opcion">{i.nombre}</p>
                <p className="texto-suave">{`${i.correo} · ${nombreRol(i.rol)}`}</p>
              </div>
              <button
                type="button"
                className="boton"
                aria-label={`Quitar a ${i.nombre}`}
                onClick={() => poner(invitados.filter((_, j) => j !== n))}
              >
                Quitar
              </button>
            </li>
          ))}
        </ul>
      )}
      <form
        className="asistente__invitacion"
        onSubmit={agregar}
        noValidate
        aria-label="Invitar a una persona"
      >
        <CampoTexto
          etiqueta="Nombre"
          value={nombre}
          maxLength={120}
          error={errores.nombre}
          onChange={(e) => setNombre(e.target.value)}
        />
        <CampoTexto
          etiqueta="Correo"
          type="email"
          value={correo}
          maxLength={120}
          error={errores.correo}
          onChange={(e) => setCorreo(e.target.value)}
        />
        <div className="asistente__campo">
          <label htmlFor={idRol}>Rol</label>
          <select id={idRol} value={rol} onChange={(e) => setRol(e.target.value as RolInvitado)}>
            {ROLES.map(([v, t]) => (
              <option key={v} value={v}>
                {t}
              </option>
            ))}
          </select>
        </div>
        <button type="submit" className="boton">
          Agregar persona
        </button>
      </form>
    </div>
  );
}
