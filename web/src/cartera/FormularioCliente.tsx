// Formulario de cliente sobre el motor de formularios: "Datos del cliente" y "Crédito". El cupo se
// escribe en pasos de 50 000; lo que no es uno de los seis campos propios va a `campos`.
import * as Dialogo from "@radix-ui/react-dialog";
import { useState, type FormEvent } from "react";
import type { CampoEntidadEntrada, DefinicionEntidadEntrada, Tercero } from "../nucleo/registros.tipos";
import { sinCeros } from "../ui/CampoNumero";
import { mensajeDeError } from "../sync/api";
import { avisar } from "../ui/avisos";
import { CampoGestion, usarFormularioGestion, type AjusteCampo } from "../ui/FormularioGestion";
import type { CuerpoCliente } from "../ui/cartera/consultas";
import "../ui/dialogo.css";

const DATOS: CampoEntidadEntrada[] = [
  { clave: "nombre", etiqueta: "Nombre o razón social", tipo: "texto", obligatorio: true },
  { clave: "documento", etiqueta: "NIT o cédula", tipo: "texto" },
  { clave: "telefono", etiqueta: "Teléfono", tipo: "telefono" },
  { clave: "correo", etiqueta: "Correo", tipo: "correo" },
];
const CREDITO: CampoEntidadEntrada[] = [
  { clave: "cupo_credito", etiqueta: "Cupo de crédito", tipo: "dinero" },
  { clave: "plazo_dias", etiqueta: "Plazo de pago (días)", tipo: "numero" },
];
const PROPIAS = new Set([...DATOS, ...CREDITO].map((c) => c.clave));
export const ENTIDAD_CLIENTE: DefinicionEntidadEntrada = {
  clave: "cliente",
  etiqueta: "Cliente",
  etiquetaPlural: "Clientes",
  campos: [...DATOS, ...CREDITO],
};
const AJUSTES: Record<string, AjusteCampo> = {
  cupo_credito: { numerico: true, paso: 50_000, minimo: 0 },
};

export function valoresCliente(c?: Tercero): Record<string, unknown> {
  if (!c) return { cupo_credito: "0", plazo_dias: 0 };
  return {
    nombre: c.nombre,
    documento: c.documento ?? "",
    telefono: c.telefono ?? "",
    correo: c.correo ?? "",
    cupo_credito: sinCeros(c.cupoCredito),
    plazo_dias: c.plazoDias,
  };
}

const texto = (v: unknown) =>
  typeof v === "string" ? v.trim() : v === undefined || v === null ? "" : String(v);

/** El cuerpo que se envía: vacíos omitidos, cupo "0" y plazo 0 por omisión, el resto a `campos`. */
export function cuerpoCliente(datos: Record<string, unknown>, anterior?: Tercero): CuerpoCliente {
  const campos: Record<string, unknown> = { ...(anterior?.campos ?? {}) };
  for (const [k, v] of Object.entries(datos)) if (!PROPIAS.has(k)) campos[k] = v;
  const cuerpo: CuerpoCliente = {
    nombre: texto(datos.nombre),
    cupoCredito: texto(datos.cupo_credito) || "0",
    plazoDias: typeof datos.plazo_dias === "number" ? datos.plazo_dias : Number(texto(datos.plazo_dias)) || 0,
    campos,
  };
  for (const k of ["documento", "telefono", "correo"] as const) {
    const v = texto(datos[k]);
    if (v) cuerpo[k] = v;
  }
  return cuerpo;
}

function Contenido({
  cliente,
  guardar,
  alTerminar,
}: {
  cliente?: Tercero;
  guardar: (c: CuerpoCliente, id?: string) => Promise<void>;
  alTerminar: () => void;
}) {
  const f = usarFormularioGestion(ENTIDAD_CLIENTE, valoresCliente(cliente));
  const [error, setError] = useState<string | null>(null);
  const porClave = new Map(f.campos.map((c) => [c.clave, c]));
  const campo = (clave: string) => {
    const c = porClave.get(clave);
    return c ? <CampoGestion key={clave} campo={c} formulario={f} ajuste={AJUSTES[clave]} /> : null;
  };
  const alSometer = (e: FormEvent) => {
    e.preventDefault();
    void f.enviar(async (datos) => {
      const cuerpo = cuerpoCliente(datos, cliente);
      try {
        await guardar(cuerpo, cliente?.id);
      } catch (falla) {
        setError(mensajeDeError(falla));
        throw falla;
      }
      avisar(`${cuerpo.nombre} guardado`);
      alTerminar();
    });
  };
  return (
    <form className="formulario-cliente" noValidate onSubmit={alSometer}>
      <fieldset>
        <legend>Datos del cliente</legend>
        {DATOS.map((c) => campo(c.clave))}
      </fieldset>
      <fieldset>
        <legend>Crédito</legend>
        {CREDITO.map((c) => campo(c.clave))}
      </fieldset>
      {error && (
        <p className="campo-gestion__error" role="alert">
          {error}
        </p>
      )}
      <div className="formulario-cliente__acciones">
        <Dialogo.Close asChild>
          <button type="button" className="boton">
            Cancelar
          </button>
        </Dialogo.Close>
        <button type="submit" className="boton boton--principal" disabled={f.enviando}>
          Guardar cliente
        </button>
      </div>
    </form>
  );
}

export function FormularioCliente({
  abierto,
  cliente,
  guardar,
  alCerrar,
}: {
  abierto: boolean;
  cliente?: Tercero;
  guardar: (c: CuerpoCliente, id?: string) => Promise<void>;
  alCerrar: () => void;
}) {
  return (
    <Dialogo.Root open={abierto} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--ancho" aria-describedby={undefined}>
          <Dialogo.Title>{cliente ? "Editar cliente" : "Nuevo cliente"}</Dialogo.Title>
          {abierto && (
            <Contenido
              key={cliente?.id ?? "nuevo"}
              cliente={cliente}
              guardar={guardar}
              alTerminar={alCerrar}
            />
          )}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
