// Paso "Datos": razón social, NIT con su dígito de verificación, régimen, dirección, ciudad, teléfono y
// correo. El mensaje de un campo aparece cuando se ha salido de él una vez (elegir ciudad cuenta).
import { useId, useState } from "react";
import {
  cambiarNit,
  erroresEmpresa,
  type DatosAsistente,
  type EmpresaAsistente,
  type ErroresEmpresa,
} from "../nucleo/asistente";
import { CampoTexto } from "./CampoTexto";
import { SelectorCiudad } from "./SelectorCiudad";

const REGIMENES: [EmpresaAsistente["regimen"], string][] = [
  ["responsable_iva", "Responsable de IVA"],
  ["no_responsable", "No responsable"],
  ["simple", "Régimen simple"],
];

export function PasoEmpresa({
  datos,
  cambiar,
}: {
  datos: DatosAsistente;
  cambiar: (d: DatosAsistente) => void;
}) {
  const idRegimen = useId();
  const [tocados, setTocados] = useState<ReadonlySet<string>>(new Set());
  const e = datos.empresa;
  const errores = erroresEmpresa(datos);
  const error = (c: keyof ErroresEmpresa) => (tocados.has(c) ? errores[c] : undefined);
  const salir = (c: string) => setTocados((t) => new Set(t).add(c));
  const poner = (campo: keyof EmpresaAsistente, valor: string) =>
    cambiar({ ...datos, empresa: { ...e, [campo]: valor } });
  const texto = (campo: keyof ErroresEmpresa | "direccion", etiqueta: string, extra: object = {}) => (
    <CampoTexto
      etiqueta={etiqueta}
      value={e[campo]}
      error={campo === "direccion" ? undefined : error(campo)}
      onChange={(ev) => poner(campo, ev.target.value)}
      onBlur={() => salir(campo)}
      {...extra}
    />
  );
  return (
    <div className="asistente__formulario">
      {texto("razonSocial", "Razón social o nombre del negocio", {
        maxLength: 120,
        autoComplete: "organization",
      })}
      <div className="asistente__fila">
        <CampoTexto
          etiqueta="NIT o cédula (solo números)"
          ayuda="Sin puntos ni guion"
          inputMode="numeric"
          value={e.nit}
          error={error("nit")}
          onChange={(ev) => cambiar(cambiarNit(datos, ev.target.value))}
          onBlur={() => salir("nit")}
        />
        <div className="asistente__campo asistente__digito">
          <span id={`${idRegimen}-dv`}>Dígito de verificación</span>
          <output aria-labelledby={`${idRegimen}-dv`}>{e.digitoVerificacion || "–"}</output>
        </div>
      </div>
      <div className="asistente__campo">
        <label htmlFor={idRegimen}>Régimen</label>
        <select id={idRegimen} value={e.regimen} onChange={(ev) => poner("regimen", ev.target.value)}>
          {REGIMENES.map(([v, t]) => (
            <option key={v} value={v}>
              {t}
            </option>
          ))}
        </select>
      </div>
      {texto("direccion", "Dirección", { maxLength: 160, autoComplete: "street-address" })}
      <SelectorCiudad
        valor={e.ciudad}
        error={error("ciudad")}
        alElegir={(c) => poner("ciudad", c)}
        alSalir={() => salir("ciudad")}
      />
      <div className="asistente__fila">
        {texto("telefono", "Teléfono", { maxLength: 30, inputMode: "tel", autoComplete: "tel" })}
        {texto("correo", "Correo del negocio", { maxLength: 120, type: "email", autoComplete: "email" })}
      </div>
    </div>
  );
}
