// Vista de proveedores: búsqueda, ver u ocultar desactivados, una fila por proveedor con su
// documento, contacto y teléfono, su plazo, "Editar" y la (des)activación en el acto.
import * as Switch from "@radix-ui/react-switch";
import { useId, useMemo, useRef, useState } from "react";
import { mensajeDeError } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { avisar } from "../ui/avisos";
import { EncabezadoPagina, ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { filtrarProveedores } from "./busqueda";
import { AvisoSinServicio } from "./AvisoSinServicio";
import { usarCambiarActivo, usarGuardarProveedor, usarProveedores, type Proveedor } from "./consultas";
import { FormularioProveedor } from "./FormularioProveedor";
import "./compras.css";
import "../ui/ficha.css";
import "../ui/formulario.css";

type Formulario = { proveedor?: Proveedor } | null;

export function Proveedores({ sistema }: { sistema: SistemaSync }) {
  const consulta = usarProveedores(sistema);
  const guardar = usarGuardarProveedor(sistema);
  const cambiarActivo = usarCambiarActivo(sistema);
  const [busqueda, setBusqueda] = useState("");
  const [verInactivos, setVerInactivos] = useState(false);
  const [formulario, setFormulario] = useState<Formulario>(null);
  const [cambiando, setCambiando] = useState<ReadonlySet<string>>(() => new Set());
  // El segundo toque antes de que se pinte el botón deshabilitado también se ignora.
  const enCurso = useRef(new Set<string>());
  const idInterruptor = useId();
  const visibles = useMemo(
    () => filtrarProveedores(consulta.data ?? [], busqueda, verInactivos),
    [consulta.data, busqueda, verInactivos],
  );

  const alternar = async (p: Proveedor) => {
    if (enCurso.current.has(p.id)) return;
    enCurso.current.add(p.id);
    setCambiando((s) => new Set(s).add(p.id));
    try {
      await cambiarActivo(p, !p.activo);
      avisar(`${p.nombre} ${p.activo ? "desactivado" : "activado"}`);
    } catch (e) {
      avisar(mensajeDeError(e));
    } finally {
      enCurso.current.delete(p.id);
      setCambiando((s) => {
        const n = new Set(s);
        n.delete(p.id);
        return n;
      });
    }
  };

  let cuerpo;
  if (consulta.isPending) cuerpo = <MarcadorCarga texto="Cargando proveedores" />;
  else if (consulta.isError)
    cuerpo = <ErrorConsulta error={consulta.error} reintentar={() => void consulta.refetch()} />;
  else if (visibles.length === 0)
    cuerpo = <p className="compras-vacio">Todavía no hay proveedores. Crea el primero.</p>;
  else
    cuerpo = (
      <ul className="compras-lista" aria-label="Proveedores">
        {visibles.map((p) => {
          const datos = [p.documento, p.contacto, p.telefono].filter(Boolean).join(" · ");
          return (
            <li key={p.id} className="compras-fila">
              <div className="compras-fila__texto">
                <strong>{p.nombre}</strong>
                <span className="texto-suave">{datos || "Sin datos de contacto"}</span>
              </div>
              <span className={`compras-insignia ${p.activo ? "tono-1" : "tono-6"}`}>
                {p.activo ? `${p.plazoDias} días de plazo` : "Desactivado"}
              </span>
              <div className="compras-fila__acciones">
                <button
                  type="button"
                  className="boton"
                  aria-label={`Editar ${p.nombre}`}
                  onClick={() => setFormulario({ proveedor: p })}
                >
                  Editar
                </button>
                <button
                  type="button"
                  className="boton"
                  aria-label={`${p.activo ? "Desactivar" : "Activar"} ${p.nombre}`}
                  disabled={cambiando.has(p.id)}
                  onClick={() => void alternar(p)}
                >
                  {p.activo ? "Desactivar" : "Activar"}
                </button>
              </div>
            </li>
          );
        })}
      </ul>
    );

  return (
    <div className="pagina-compras">
      <EncabezadoPagina
        titulo="Proveedores"
        descripcion="A quienes les compras y cuánto tiempo te dan para pagar."
        acciones={
          <button
            type="button"
            className="boton boton--principal"
            data-tour="proveedores-nuevo"
            onClick={() => setFormulario({})}
          >
            Nuevo proveedor
          </button>
        }
      />
      <AvisoSinServicio sistema={sistema} />
      <div className="compras-barra" data-tour="proveedores-barra">
        <label className="compras-barra__buscar">
          <span>Buscar proveedores</span>
          <input
            type="search"
            className="entrada"
            placeholder="Busca por nombre, NIT o contacto"
            value={busqueda}
            onChange={(e) => setBusqueda(e.target.value)}
          />
        </label>
        <div className="compras-barra__interruptor">
          <Switch.Root
            id={idInterruptor}
            className="interruptor"
            checked={verInactivos}
            onCheckedChange={setVerInactivos}
          >
            <Switch.Thumb className="interruptor__perilla" />
          </Switch.Root>
          <label htmlFor={idInterruptor}>{verInactivos ? "Ocultar desactivados" : "Ver desactivados"}</label>
        </div>
      </div>
      {cuerpo}
      <FormularioProveedor
        abierto={formulario !== null}
        proveedor={formulario?.proveedor}
        guardar={guardar}
        alCerrar={() => setFormulario(null)}
      />
    </div>
  );
}
