// Campo de texto del asistente con su ayuda y su mensaje de error.
import { useId, type InputHTMLAttributes, type ReactNode } from "react";

export function CampoTexto({
  etiqueta,
  ayuda,
  error,
  ...props
}: InputHTMLAttributes<HTMLInputElement> & {
  etiqueta: string;
  ayuda?: ReactNode;
  error?: string | undefined;
}) {
  const id = useId();
  const descritos = [ayuda ? `${id}-a` : "", error ? `${id}-e` : ""].filter(Boolean).join(" ");
  return (
    <div className="asistente__campo">
      <label htmlFor={id}>{etiqueta}</label>
      <input
        id={id}
        aria-invalid={error ? true : undefined}
        aria-describedby={descritos || undefined}
        {...props}
      />
      {ayuda && (
        <p id={`${id}-a`} className="texto-suave asistente__ayuda">
          {ayuda}
        </p>
      )}
      {error && (
        <p id={`${id}-e`} className="asistente__error">
          {error}
        </p>
      )}
    </div>
  );
}
