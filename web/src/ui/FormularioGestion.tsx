// Motor de formularios de gestión sobre el validador del núcleo.
//
// Contrato de uso (productos, clientes, proveedores, ajustes, asistente, invitaciones):
//
//   <FormularioGestion entidad={definicion} iniciales={valores} etiquetaEnviar="Guardar cliente"
//     deshabilitado={!enLinea} alEnviar={async (datos) => { await guardar(datos); }} />
//
// - `entidad` es una DefinicionEntidad (de una plantilla o armada por la vista); su validador se
//   compila una vez por contenido y se guarda (ver validadores.ts).
// - `numero` y `dinero` se escriben en un campo de texto con teclado decimal (así la coma decimal
//   llega al validador, que la convierte); `ajustes[clave].numerico` pide un campo numérico con paso.
// - Los valores iniciales faltantes son false para si_no y "" para los demás.
// - Solo los campos visibles (visibleSi) se muestran, se validan y salen en `datos`.
// - Un campo muestra su primer error después de que el usuario sale de él y desde entonces en cada
//   cambio; al enviar se valida todo y `alEnviar` recibe los valores ya convertidos (números,
//   decimales en texto, booleanos) solo si no hay errores. Mientras la promesa de `alEnviar` sigue
//   pendiente el botón queda deshabilitado; si falla, el formulario conserva sus valores.
// - Quien necesita acomodar los campos en secciones o mezclarlos con piezas propias usa
//   `usarFormularioGestion` y `CampoGestion`, y envía con `enviar()` (así lo hace el de productos).
// - `reglas` agrega las revisiones propias de la vista (con sus mensajes, calculados por el núcleo):
//   su error va antes que el del tipo del campo y también impide enviar. `ajuste.ayuda` reemplaza la
//   ayuda de la definición (una ayuda que cambia con lo escrito) y `ajuste.entrada` pide el teclado
//   de correo o teléfono para un campo de texto que valida la vista.
import * as Switch from "@radix-ui/react-switch";
import { useCallback, useId, useMemo, useRef, useState, type FormEvent, type ReactNode } from "react";
import type { CampoEntidad } from "../nucleo/registros.tipos";
import { validadorDe, type Definicion, type Valores } from "./validadores";
import "./formulario.css";

export const TEXTO_SELECCIONA = "Selecciona una opción";

/** Ajustes de presentación de un campo que la definición no trae (paso y mínimo de un precio). */
export interface AjusteCampo {
  paso?: number;
  minimo?: number;
  numerico?: boolean;
  placeholder?: string;
  /** Entrada enmascarada (una contraseña). */
  oculto?: boolean;
  ayuda?: string;
  entrada?: "email" | "tel";
}

/** Revisiones propias de la vista sobre los valores actuales: cada una con su campo y su mensaje. */
export type ReglasFormulario = (valores: Valores) => readonly { clave: string; mensaje: string }[];

export interface EstadoFormulario {
  valores: Valores;
  visibles: ReadonlySet<string>;
  /** Primer error de cada campo que ya se muestra. */
  errores: Readonly<Record<string, string>>;
  enviando: boolean;
  cambiar(clave: string, valor: unknown): void;
  /** Marca el campo como visitado y lo valida. */
  salir(clave: string): void;
  /** Valida todo; sin errores llama a `alEnviar` con los datos convertidos. true si se envió bien. */
  enviar(alEnviar: (datos: Valores) => unknown): Promise<boolean>;
  campos: readonly CampoEntidad[];
}

function primerosErrores(errores: readonly { clave: string; mensaje: string }[]): Record<string, string> {
  const r: Record<string, string> = {};
  for (const e of errores) r[e.clave] ??= e.mensaje || "Valor no válido";
  return r;
}

export function usarFormularioGestion(
  entidad: Definicion,
  iniciales?: Valores,
  reglas?: ReglasFormulario,
): EstadoFormulario {
  const validador = validadorDe(entidad);
  const reglasRef = useRef(reglas);
  reglasRef.current = reglas;
  const [valores, setValores] = useState<Valores>(() => validador.iniciales(iniciales ?? {}));
  const [visitados, setVisitados] = useState<ReadonlySet<string>>(() => new Set());
  const [enviando, setEnviando] = useState(false);
  const enviandoRef = useRef(false);
  const resultado = useMemo(() => {
    const r = validador.validar(valores);
    const propios = reglas?.(valores) ?? [];
    return propios.length ? { ...r, errores: [...propios, ...r.errores] } : r;
  }, [validador, valores, reglas]);
  const visibles = useMemo(() => new Set(validador.visibles(valores)), [validador, valores]);
  const errores = useMemo(() => {
    const todos = primerosErrores(resultado.errores);
    const r: Record<string, string> = {};
    for (const [k, m] of Object.entries(todos)) if (visitados.has(k)) r[k] = m;
    return r;
  }, [resultado, visitados]);

  const cambiar = useCallback((clave: string, valor: unknown) => {
    setValores((v) => ({ ...v, [clave]: valor }));
  }, []);
  const salir = useCallback((clave: string) => {
    setVisitados((s) => (s.has(clave) ? s : new Set(s).add(clave)));
  }, []);
  const valoresRef = useRef(valores);
  valoresRef.current = valores;
  const enviar = useCallback(
    async (alEnviar: (datos: Valores) => unknown) => {
      if (enviandoRef.current) return false;
      const r = validador.validar(valoresRef.current);
      setVisitados(new Set(validador.campos.map((c) => c.clave)));
      if (r.errores.length > 0 || (reglasRef.current?.(valoresRef.current).length ?? 0) > 0) return false;
      enviandoRef.current = true;
      setEnviando(true);
      try {
        await alEnviar(r.datos);
        return true;
      } catch {
        return false;
      } finally {
        enviandoRef.current = false;
        setEnviando(false);
      }
    },
    [validador],
  );
  return { valores, visibles, errores, enviando, cambiar, salir, enviar, campos: validador.campos };
}

function texto(v: unknown): string {
  return typeof v === "string" ? v : typeof v === "number" ? String(v) : "";
}

/** Un campo del formulario: etiqueta (con marca si es obligatorio), control, ayuda y error. */
export function CampoGestion({
  campo,
  formulario,
  ajuste,
  despues,
}: {
  campo: CampoEntidad;
  formulario: EstadoFormulario;
  ajuste?: AjusteCampo;
  despues?: ReactNode;
}) {
  const id = useId();
  if (!formulario.visibles.has(campo.clave)) return null;
  const valor = formulario.valores[campo.clave];
  const error = formulario.errores[campo.clave];
  const ayuda = ajuste?.ayuda ?? campo.ayuda;
  const descritoPor = [ayuda ? `${id}-ayuda` : "", error ? `${id}-error` : ""].filter(Boolean).join(" ");
  const comunes = {
    id,
    name: campo.clave,
    "aria-invalid": error ? true : undefined,
    "aria-required": campo.obligatorio || undefined,
    "aria-describedby": descritoPor || undefined,
    onBlur: () => formulario.salir(campo.clave),
  };
  let control: ReactNode;
  switch (campo.tipo) {
    case "seleccion":
      control = (
        <select
          {...comunes}
          value={texto(valor)}
          onChange={(e) => formulario.cambiar(campo.clave, e.target.value)}
        >
          <option value="">{TEXTO_SELECCIONA}</option>
          {(campo.opciones ?? []).map((o) => (
            <option key={o} value={o}>
              {campo.etiquetasOpciones?.[o] ?? o}
            </option>
          ))}
        </select>
      );
      break;
    case "si_no":
      control = (
        <Switch.Root
          {...comunes}
          className="interruptor"
          checked={valor === true}
          onCheckedChange={(c) => {
            formulario.cambiar(campo.clave, c);
            formulario.salir(campo.clave);
          }}
        >
          <Switch.Thumb className="interruptor__perilla" />
        </Switch.Root>
      );
      break;
    default: {
      const tipo = ajuste?.oculto
        ? "password"
        : ajuste?.numerico
          ? "number"
          : ajuste?.entrada
            ? ajuste.entrada
            : campo.tipo === "fecha"
              ? "date"
              : campo.tipo === "telefono"
                ? "tel"
                : campo.tipo === "correo"
                  ? "email"
                  : "text";
      control = (
        <input
          {...comunes}
          type={tipo}
          inputMode={
            (campo.tipo === "dinero" || campo.tipo === "numero") && !ajuste?.numerico ? "decimal" : undefined
          }
          step={tipo === "number" ? (ajuste?.paso ?? "any") : undefined}
          min={ajuste?.minimo}
          placeholder={ajuste?.placeholder}
          value={texto(valor)}
          onChange={(e) => formulario.cambiar(campo.clave, e.target.value)}
        />
      );
    }
  }
  return (
    <div className={`campo-gestion campo-gestion--${campo.tipo}`}>
      <label htmlFor={id}>
        {campo.etiqueta}
        {campo.obligatorio && (
          <span className="campo-gestion__obligatorio" aria-hidden="true">
            {" *"}
          </span>
        )}
      </label>
      {control}
      {despues}
      {ayuda && (
        <p id={`${id}-ayuda`} className="campo-gestion__ayuda">
          {ayuda}
        </p>
      )}
      {error && (
        <p id={`${id}-error`} className="campo-gestion__error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}

export function FormularioGestion({
  entidad,
  iniciales,
  etiquetaEnviar = "Guardar",
  deshabilitado = false,
  alEnviar,
  ajustes,
  children,
}: {
  entidad: Definicion;
  iniciales?: Valores;
  etiquetaEnviar?: string;
  deshabilitado?: boolean;
  alEnviar: (datos: Valores) => unknown;
  ajustes?: Readonly<Record<string, AjusteCampo>>;
  /** Contenido entre los campos y el botón (avisos de la vista). */
  children?: ReactNode;
}) {
  const f = usarFormularioGestion(entidad, iniciales);
  const alSometer = (e: FormEvent) => {
    e.preventDefault();
    void f.enviar(alEnviar);
  };
  return (
    <form className="formulario-gestion" noValidate onSubmit={alSometer}>
      {f.campos.map((c) => (
        <CampoGestion key={c.clave} campo={c} formulario={f} ajuste={ajustes?.[c.clave]} />
      ))}
      {children}
      <button type="submit" className="boton boton--principal" disabled={deshabilitado || f.enviando}>
        {etiquetaEnviar}
      </button>
    </form>
  );
}
