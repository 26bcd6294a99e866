// Campo de código de barras del producto: cada cambio, escrito o escaneado, se normaliza; Enter no
// envía el formulario; "Generar código interno" pide uno al servicio; debajo, la línea de estado.
import { useId, useState } from "react";
import { lineaCodigo, normalizarCodigo } from "../nucleo/codigos";
import { avisar } from "../ui/avisos";
import { BotonEscanear } from "../ui/BotonEscanear";
import { MENSAJE_NO_GENERADO } from "../ui/codigoInterno";

export function CampoCodigoBarras({
  valor,
  alCambiar,
  reservar,
  error,
}: {
  valor: string;
  alCambiar: (codigo: string) => void;
  /** Reserva un código interno en el servicio. */
  reservar: () => Promise<string>;
  error?: string | undefined;
}) {
  const id = useId();
  const [reservando, setReservando] = useState(false);
  const linea = lineaCodigo(valor);
  const generar = async () => {
    setReservando(true);
    try {
      alCambiar(normalizarCodigo(await reservar()));
    } catch {
      avisar(MENSAJE_NO_GENERADO);
    } finally {
      setReservando(false);
    }
  };
  return (
    <div className="campo-gestion campo-codigo">
      <label htmlFor={id}>Código de barras (opcional)</label>
      <div className="campo-codigo__fila">
        <input
          id={id}
          value={valor}
          autoComplete="off"
          aria-invalid={linea.alerta || error ? true : undefined}
          aria-describedby={`${id}-linea`}
          onChange={(e) => alCambiar(normalizarCodigo(e.target.value))}
          onKeyDown={(e) => {
            if (e.key === "Enter") e.preventDefault();
          }}
        />
        <BotonEscanear alLeer={(c) => alCambiar(normalizarCodigo(c))} />
      </div>
      <button
        type="button"
        className="boton boton--enlace"
        disabled={reservando}
        onClick={() => void generar()}
      >
        Generar código interno
      </button>
      <p
        id={`${id}-linea`}
        className={`campo-codigo__linea campo-codigo__linea--${linea.tono}`}
        role={linea.alerta ? "alert" : undefined}
      >
        {linea.etiqueta ? (
          <>
            <strong>{linea.etiqueta}</strong>: {linea.descripcion}
          </>
        ) : (
          linea.texto
        )}
      </p>
      {error && !linea.alerta && (
        <p className="campo-gestion__error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
