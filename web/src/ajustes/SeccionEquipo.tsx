// Sección "Equipo": las personas de la empresa, su rol, activarlas o desactivarlas e invitar.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { validarUsuario } from "../nucleo/registros";
import type { DefinicionEntidadEntrada, Rol, Usuario } from "../nucleo/registros.tipos";
import { mensajeDeFalla } from "../sesion/clienteSesion";
import { listarTodo, type ClienteApi } from "../sync/api";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { FormularioGestion } from "../ui/FormularioGestion";
import { ErrorConsulta, MarcadorCarga } from "../ui/piezas";

export const NOMBRES_ROL: Record<Rol, string> = {
  dueno: "Dueño",
  administrador: "Administrador",
  vendedor: "Vendedor",
  cajero: "Cajero",
  bodega: "Bodega",
  contador: "Contador",
};
const ROLES = Object.keys(NOMBRES_ROL) as Rol[];

const INVITACION: DefinicionEntidadEntrada = {
  clave: "invitacion",
  etiqueta: "Persona",
  etiquetaPlural: "Personas",
  campos: [
    { clave: "nombre", etiqueta: "Nombre", tipo: "texto", obligatorio: true },
    { clave: "correo", etiqueta: "Correo", tipo: "correo", obligatorio: true },
    {
      clave: "rol",
      etiqueta: "Rol",
      tipo: "seleccion",
      obligatorio: true,
      opciones: ROLES,
      etiquetasOpciones: NOMBRES_ROL,
    },
    {
      clave: "clave",
      etiqueta: "Contraseña inicial",
      tipo: "texto",
      obligatorio: true,
      ayuda: "Mínimo 8 caracteres, con letras y números.",
    },
  ],
};

const CLAVE_USUARIOS = ["usuarios", "todos"] as const;

export function SeccionEquipo({ api }: { api: ClienteApi }) {
  const cache = useQueryClient();
  const consulta = useQuery({
    queryKey: CLAVE_USUARIOS,
    queryFn: () => listarTodo(api, "/usuarios", validarUsuario),
  });
  const [invitando, setInvitando] = useState(false);
  const accion = usarAccionUnica();
  const refrescar = () => void cache.invalidateQueries({ queryKey: ["usuarios"] });

  const cambiar = (u: Usuario, cuerpo: Partial<Pick<Usuario, "rol" | "activo">>) =>
    void accion.ejecutar(async () => {
      try {
        await api.pedir(`/usuarios/${encodeURIComponent(u.id)}`, { metodo: "PATCH", cuerpo });
      } catch (e) {
        avisar(mensajeDeFalla(e));
      }
      refrescar();
    });

  return (
    <section className="ajustes__bloque" aria-labelledby="ajustes-equipo">
      <div className="ajustes__titulo-fila">
        <h2 id="ajustes-equipo">Equipo y roles</h2>
        {!invitando && (
          <button type="button" className="boton boton--principal" onClick={() => setInvitando(true)}>
            Invitar persona
          </button>
        )}
      </div>
      {invitando && (
        <div className="ajustes__invitar" role="region" aria-labelledby="ajustes-invitar">
          <h3 id="ajustes-invitar">Invitar a una persona</h3>
          <FormularioGestion
            entidad={INVITACION}
            etiquetaEnviar="Invitar"
            ajustes={{ clave: { oculto: true } }}
            alEnviar={async (d) => {
              const nombre = String(d.nombre ?? "");
              try {
                await api.pedir("/usuarios", {
                  metodo: "POST",
                  cuerpo: { nombre, correo: d.correo, rol: d.rol, clave: d.clave },
                });
              } catch (e) {
                avisar(mensajeDeFalla(e));
                throw e;
              }
              avisar(`${nombre} ya hace parte del equipo`);
              refrescar();
              setInvitando(false);
            }}
          />
          <button type="button" className="boton" onClick={() => setInvitando(false)}>
            Cancelar
          </button>
        </div>
      )}
      {consulta.isPending ? (
        <MarcadorCarga />
      ) : consulta.isError ? (
        <ErrorConsulta error={consulta.error} reintentar={() => void consulta.refetch()} />
      ) : (
        <ul className="ajustes__lista">
          {consulta.data.map((u) => (
            <li key={u.id} className="ajustes__persona">
              <div>
                <p className="ajustes__etiqueta">{u.nombre}</p>
                <p className="texto-suave">{u.correo}</p>
              </div>
              <select
                className="entrada"
                aria-label={`Rol de ${u.nombre}`}
                value={u.rol}
                disabled={accion.ocupado}
                onChange={(e) => cambiar(u, { rol: e.target.value as Rol })}
              >
                {ROLES.map((r) => (
                  <option key={r} value={r}>
                    {NOMBRES_ROL[r]}
                  </option>
                ))}
              </select>
              <button
                type="button"
                className="boton"
                disabled={accion.ocupado}
                onClick={() => cambiar(u, { activo: !u.activo })}
              >
                {u.activo ? "Desactivar" : "Activar"}
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
