// Ruta /ajustes: lo que el dueño y los administradores deciden para la empresa y este dispositivo,
// por secciones elegidas con ?seccion= (por omisión "negocio").
import * as Tabs from "@radix-ui/react-tabs";
import { useSearchParams } from "react-router";
import { documentosDe } from "../documentos/sistemaDocumentos";
import { useEstadoSesion, useSesion } from "../marco/contexto";
import { usarSistemaSync } from "../sync/contexto";
import { EncabezadoPagina, MarcadorCarga } from "../ui/piezas";
import { SeccionDispositivo } from "./SeccionDispositivo";
import { SeccionDocumentos } from "./SeccionDocumentos";
import { SeccionEquipo } from "./SeccionEquipo";
import { SeccionNegocio } from "./SeccionNegocio";
import { SeccionSoporte } from "./SeccionSoporte";
import "./ajustes.css";

export type IdSeccion = "negocio" | "documentos" | "equipo" | "soporte" | "dispositivo";
const SECCIONES: { id: IdSeccion; titulo: string; roles?: readonly string[] }[] = [
  { id: "negocio", titulo: "Negocio" },
  { id: "documentos", titulo: "Documentos", roles: ["dueno", "administrador"] },
  { id: "equipo", titulo: "Equipo", roles: ["dueno", "administrador"] },
  { id: "soporte", titulo: "Soporte", roles: ["dueno"] },
  { id: "dispositivo", titulo: "Dispositivo" },
];

/** Las secciones que ve un rol. */
export const seccionesPara = (rol: string | undefined) =>
  SECCIONES.filter((s) => !s.roles || (rol !== undefined && s.roles.includes(rol)));

export default function PaginaAjustes() {
  const estado = useEstadoSesion();
  const sesion = useSesion();
  const sistema = usarSistemaSync();
  const [parametros, setParametros] = useSearchParams();
  const empresa = estado.empresa;
  if (!empresa) return <MarcadorCarga />;
  const visibles = seccionesPara(estado.usuario?.rol);
  const pedida = parametros.get("seccion") ?? "negocio";
  const actual = visibles.some((s) => s.id === pedida) ? pedida : "negocio";
  const modos = {
    restaurante: empresa.modosVenta.includes("restaurante"),
    taller: empresa.modosVenta.includes("taller"),
  };
  return (
    <div className="pagina ajustes">
      <EncabezadoPagina
        titulo="Ajustes"
        descripcion={`${empresa.nombre || "Tu empresa"} · cómo se ve y quién la usa.`}
        acciones={
          <button type="button" className="boton" onClick={() => void sesion.salir()}>
            Cerrar sesión
          </button>
        }
      />
      <Tabs.Root
        value={actual}
        onValueChange={(v) => setParametros({ seccion: v }, { replace: true })}
        className="ajustes__pestanas"
      >
        <Tabs.List aria-label="Secciones de Ajustes" className="ajustes__lista-pestanas">
          {visibles.map((s) => (
            <Tabs.Trigger key={s.id} value={s.id} className="ajustes__pestana">
              {s.titulo}
            </Tabs.Trigger>
          ))}
        </Tabs.List>
        <Tabs.Content value="negocio">
          <SeccionNegocio
            empresa={empresa}
            api={sistema.api}
            actualizar={(e) => sesion.actualizarEmpresa(e)}
          />
        </Tabs.Content>
        {visibles.some((s) => s.id === "documentos") && (
          <Tabs.Content value="documentos">
            <SeccionDocumentos documentos={documentosDe(sistema)} modos={modos} />
          </Tabs.Content>
        )}
        {visibles.some((s) => s.id === "equipo") && (
          <Tabs.Content value="equipo">
            <SeccionEquipo api={sistema.api} />
          </Tabs.Content>
        )}
        {visibles.some((s) => s.id === "soporte") && (
          <Tabs.Content value="soporte">
            <SeccionSoporte api={sistema.api} />
          </Tabs.Content>
        )}
        <Tabs.Content value="dispositivo">
          <SeccionDispositivo sistema={sistema} empresaId={empresa.id} />
        </Tabs.Content>
      </Tabs.Root>
    </div>
  );
}
