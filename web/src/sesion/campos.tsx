// Campos de formulario de las páginas de acceso.
import { useId, useState, type InputHTMLAttributes, type ReactNode } from "react";

export function Campo({
  etiqueta,
  error,
  despues,
  ...props
}: InputHTMLAttributes<HTMLInputElement> & {
  etiqueta: string;
  error?: string | undefined;
  despues?: ReactNode;
}) {
  const id = useId();
  return (
    <div className="campo">
      <label htmlFor={id}>{etiqueta}</label>
      <input
        id={id}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? `${id}-error` : undefined}
        {...props}
      />
      {despues}
      {error && (
        <p id={`${id}-error`} className="campo__error">
          {error}
        </p>
      )}
    </div>
  );
}

/** Campo de clave con el botón "Mostrar"/"Ocultar". */
export function CampoClave(
  props: InputHTMLAttributes<HTMLInputElement> & {
    etiqueta: string;
    error?: string | undefined;
    despues?: ReactNode;
  },
) {
  const [visible, setVisible] = useState(false);
  const id = useId();
  const { etiqueta, error, despues, ...resto } = props;
  return (
    <div className="campo">
      <label htmlFor={id}>{etiqueta}</label>
      <div className="campo__clave">
        <input
          id={id}
          type={visible ? "text" : "password"}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? `${id}-error` : undefined}
          {...resto}
        />
        <button
          type="button"
          className="campo__mostrar"
          aria-label={visible ? "Ocultar la clave escrita" : "Mostrar la clave escrita"}
          onClick={() => setVisible((v) => !v)}
        >
          {visible ? "Ocultar" : "Mostrar"}
        </button>
      </div>
      {despues}
      {error && (
        <p id={`${id}-error`} className="campo__error">
          {error}
        </p>
      )}
    </div>
  );
}

export function AreaError({ mensaje }: { mensaje: string | null | undefined }) {
  if (!mensaje) return null;
  return (
    <p className="acceso__alerta" role="alert">
      {mensaje}
    </p>
  );
}
