// Formulario del proveedor ("Nuevo proveedor" / "Editar proveedor") sobre el motor de formularios.
// Las revisiones con sus mensajes (nombre, documento con el dígito de verificación sugerido, correo
// y plazo) las hace el núcleo en una llamada; todas se muestran a la vez al guardar. Si el servicio
// falla, el formulario sigue abierto con lo escrito y dice por qué.
import * as Dialogo from "@radix-ui/react-dialog";
import { useCallback, useMemo, useState, type FormEvent } from "react";
import { revisarProveedor } from "../nucleo/compras";
import type { DefinicionEntidadEntrada } from "../nucleo/registros.tipos";
import { mensajeDeError } from "../sync/api";
import { avisar } from "../ui/avisos";
import { CampoGestion, usarFormularioGestion, type ReglasFormulario } from "../ui/FormularioGestion";
import type { Valores } from "../ui/validadores";
import type { DatosProveedor, Proveedor } from "./consultas";
import "../ui/dialogo.css";
import "../ui/formulario.css";
import "./compras.css";

const ENTIDAD: DefinicionEntidadEntrada = {
  clave: "proveedor",
  etiqueta: "Proveedor",
  etiquetaPlural: "Proveedores",
  campos: [
    { clave: "nombre", etiqueta: "Nombre o razón social", tipo: "texto", obligatorio: true },
    { clave: "documento", etiqueta: "NIT o cédula", tipo: "texto" },
    { clave: "contacto", etiqueta: "Persona de contacto", tipo: "texto" },
    { clave: "telefono", etiqueta: "Teléfono", tipo: "texto" },
    { clave: "correo", etiqueta: "Correo", tipo: "texto" },
    { clave: "plazo_dias", etiqueta: "Plazo de pago (días)", tipo: "numero" },
  ],
};

const texto = (v: unknown): string => (typeof v === "string" ? v : typeof v === "number" ? String(v) : "");
const revisar = (v: Valores) =>
  revisarProveedor({
    nombre: texto(v.nombre),
    documento: texto(v.documento),
    correo: texto(v.correo),
    plazo: texto(v.plazo_dias),
  });
const reglas: ReglasFormulario = (v) => revisar(v).errores;

function Contenido({
  proveedor,
  guardar,
  alTerminar,
}: {
  proveedor: Proveedor | undefined;
  guardar: (d: DatosProveedor, previo?: Proveedor) => Promise<Proveedor>;
  alTerminar: () => void;
}) {
  const iniciales = useMemo<Valores>(
    () =>
      proveedor
        ? {
            nombre: proveedor.nombre,
            documento: proveedor.documento,
            contacto: proveedor.contacto,
            telefono: proveedor.telefono,
            correo: proveedor.correo,
            plazo_dias: proveedor.plazoDias,
          }
        : { plazo_dias: 30 },
    [proveedor],
  );
  const f = usarFormularioGestion(ENTIDAD, iniciales, useCallback(reglas, []));
  const [falla, setFalla] = useState<string | null>(null);
  const ayudaDocumento = revisar(f.valores).ayudaDocumento;
  const campo = (clave: string) => {
    const c = f.campos.find((x) => x.clave === clave)!;
    const ajuste =
      clave === "documento"
        ? { ayuda: ayudaDocumento }
        : clave === "correo"
          ? { entrada: "email" as const }
          : clave === "telefono"
            ? { entrada: "tel" as const }
            : undefined;
    return <CampoGestion key={clave} campo={c} formulario={f} ajuste={ajuste} />;
  };
  const enviar = (e: FormEvent) => {
    e.preventDefault();
    setFalla(null);
    void f.enviar(async (datos) => {
      const r = revisar(f.valores);
      try {
        const p = await guardar(
          {
            nombre: r.nombre,
            documento: r.documento,
            telefono: texto(datos.telefono),
            correo: r.correo,
            plazoDias: r.plazoDias,
            contacto: texto(datos.contacto),
          },
          proveedor,
        );
        avisar(`${p.nombre} guardado`);
        alTerminar();
      } catch (error) {
        setFalla(mensajeDeError(error));
        throw error;
      }
    });
  };
  return (
    <form className="formulario-gestion" noValidate onSubmit={enviar}>
      {ENTIDAD.campos.map((c) => campo(c.clave))}
      {falla && (
        <p className="campo-gestion__error" role="alert">
          {falla}
        </p>
      )}
      <div className="compras-acciones">
        <Dialogo.Close asChild>
          <button type="button" className="boton" disabled={f.enviando}>
            Cancelar
          </button>
        </Dialogo.Close>
        <button type="submit" className="boton boton--principal" disabled={f.enviando}>
          Guardar proveedor
        </button>
      </div>
    </form>
  );
}

export function FormularioProveedor({
  abierto,
  proveedor,
  guardar,
  alCerrar,
}: {
  abierto: boolean;
  proveedor: Proveedor | undefined;
  guardar: (d: DatosProveedor, previo?: Proveedor) => Promise<Proveedor>;
  alCerrar: () => void;
}) {
  return (
    <Dialogo.Root open={abierto} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo" aria-describedby={undefined}>
          <Dialogo.Title>{proveedor ? "Editar proveedor" : "Nuevo proveedor"}</Dialogo.Title>
          {abierto && <Contenido proveedor={proveedor} guardar={guardar} alTerminar={alCerrar} />}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
