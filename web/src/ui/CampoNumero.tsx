// Campo de dinero o de cantidad escrito a la colombiana ("4.200", "4.200,50", "2,5", y "10%" donde se
// aceptan porcentajes). Mientras se escribe muestra tal cual lo tecleado (nada se reformatea ni se
// anima a media escritura); lo que no se puede leer se rechaza con el mensaje bajo el campo y no
// cambia el valor. La lectura es la del núcleo: `leerNumeroEscrito`.
import { useEffect, useId, useRef, useState, type InputHTMLAttributes } from "react";
import {
  aplicarPorcentaje,
  comparar,
  formatearPesos,
  leerNumeroEscrito,
  redondearPeso,
} from "../nucleo/dinero";
import "./ui.css";

/** "5000.0000" → "5000"; "2.5000" → "2.5": el valor sin ceros de relleno. */
export function sinCeros(valor: string): string {
  if (!valor.includes(".")) return valor;
  const r = valor.replace(/0+$/, "").replace(/\.$/, "");
  return r === "-0" || r === "" ? "0" : r;
}

/** Cómo se ve un valor guardado en el campo: "4.200" o "2,5"; el cero, vacío. */
export function mostrarNumero(valor: string, conMiles = true): string {
  const v = sinCeros(valor || "0");
  if (v === "0") return "";
  const [entera = "0", fraccion] = v.split(".");
  const miles = conMiles ? entera.replace(/\B(?=(\d{3})+(?!\d))/g, ".") : entera;
  return fraccion ? `${miles},${fraccion}` : miles;
}

export interface LecturaCampo {
  /** El valor leído sin ceros de relleno ("5000", "2.5"), o null cuando no se puede leer. */
  valor: string | null;
  mensaje: string | null;
  /** Con un porcentaje aceptado: lo que vale en pesos sobre la base (sin aplicar todavía). */
  vistaPrevia?: string;
}

export interface OpcionesCampoNumero {
  /** Decimales aceptados: 0 (pesos enteros o unidades) por omisión. */
  decimales?: number;
  /** Base de un porcentaje: con ella "10%" se acepta y vale el 10 % de la base en pesos enteros. */
  base?: string;
  /** Tope del valor (incluido); más que eso se rechaza con "No puede pasar de {tope}". */
  maximo?: string;
  /** Cómo se escribe el tope en el mensaje (pesos por omisión). */
  escribirMaximo?: (v: string) => string;
}

/** Lee lo escrito en un campo con sus reglas; lo usan el campo y quien valida antes de guardar. */
export function leerCampo(texto: string, o: OpcionesCampoNumero = {}): LecturaCampo {
  const r = leerNumeroEscrito(texto, { decimales: o.decimales ?? 0, porcentaje: o.base !== undefined });
  if (!r.ok) return { valor: null, mensaje: r.mensaje };
  let valor = r.valor;
  let vistaPrevia: string | undefined;
  if (r.esPorcentaje && o.base !== undefined) {
    valor = redondearPeso(aplicarPorcentaje(o.base, r.valor));
    vistaPrevia = `${sinCeros(r.valor).replace(".", ",")} % = ${formatearPesos(valor)}`;
  }
  if (o.maximo !== undefined && comparar(valor, o.maximo) > 0)
    return {
      valor: null,
      mensaje: `No puede pasar de ${(o.escribirMaximo ?? formatearPesos)(sinCeros(o.maximo))}`,
    };
  return { valor: sinCeros(valor), mensaje: null, ...(vistaPrevia ? { vistaPrevia } : {}) };
}

export interface PropsCampoNumero extends OpcionesCampoNumero {
  /** Etiqueta visible; sin ella el campo va con `etiquetaAccesible`. */
  etiqueta?: string;
  etiquetaAccesible?: string;
  /** El valor guardado ("0" o vacío es campo vacío). */
  valor: string;
  /** Se llama con cada valor que se pudo leer ("0" cuando el campo queda vacío). */
  alCambiar: (valor: string) => void;
  /** Se llama con el valor leído al pulsar Enter o al salir del campo (para lo que se fija al terminar). */
  alConfirmar?: (valor: string) => void;
  /** Se llama cuando el campo pasa de legible a ilegible o al revés (para deshabilitar un botón). */
  alValidez?: (valido: boolean) => void;
  marcador?: string;
  id?: string;
  className?: string;
  autoFocus?: boolean;
  /** Si el valor guardado se muestra con puntos de miles (sí por omisión; no para conteos cortos). */
  miles?: boolean;
  /** Largo máximo de lo tecleado (lo que pasa se corta, como en un campo con maxLength). */
  largoMaximo?: number;
  onKeyDown?: InputHTMLAttributes<HTMLInputElement>["onKeyDown"];
}

export function CampoNumero({
  etiqueta,
  etiquetaAccesible,
  valor,
  alCambiar,
  alConfirmar,
  alValidez,
  marcador = "0",
  id: idDado,
  className = "campo-numero",
  autoFocus,
  largoMaximo,
  miles = true,
  onKeyDown,
  ...opciones
}: PropsCampoNumero) {
  const idPropio = useId();
  const id = idDado ?? idPropio;
  // Lo tecleado mientras el campo tiene el foco; null cuando se muestra el valor guardado.
  const [texto, setTexto] = useState<string | null>(null);
  const lectura = texto === null ? null : leerCampo(texto, opciones);
  const mensaje = lectura?.mensaje ?? null;
  const porAplicar = lectura?.vistaPrevia !== undefined;

  // La última validez avisada, para avisar solo los cambios.
  const valido = useRef(true);
  const cambiar = (tecleado: string) => {
    const t = largoMaximo !== undefined ? tecleado.slice(0, largoMaximo) : tecleado;
    setTexto(t);
    const l = leerCampo(t, opciones);
    if (l.valor !== null && l.vistaPrevia === undefined) alCambiar(l.valor);
    const ahora = l.valor !== null;
    if (ahora !== valido.current) {
      valido.current = ahora;
      alValidez?.(ahora);
    }
  };
  // Un valor puesto desde afuera (un monto rápido, "Completar", vaciar la venta) reemplaza lo que
  // quedó escrito con error, salvo mientras se está escribiendo en el campo.
  const campo = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (campo.current && campo.current === campo.current.ownerDocument.activeElement) return;
    setTexto(null);
    if (!valido.current) {
      valido.current = true;
      alValidez?.(true);
    }
    // solo cuando cambia el valor guardado
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [valor]);
  /** Un porcentaje se aplica al salir del campo o con Enter: queda escrito en pesos. */
  const aplicar = () => {
    if (lectura?.valor != null && porAplicar) {
      alCambiar(lectura.valor);
      setTexto(mostrarNumero(lectura.valor, miles));
    }
  };

  const input = (
    <input
      ref={campo}
      id={id}
      className={className}
      inputMode={opciones.decimales || opciones.base !== undefined ? "text" : "numeric"}
      autoComplete="off"
      placeholder={marcador}
      aria-label={etiqueta ? undefined : etiquetaAccesible}
      aria-invalid={mensaje ? true : undefined}
      aria-describedby={mensaje || porAplicar ? `${id}-nota` : undefined}
      autoFocus={autoFocus}
      maxLength={largoMaximo}
      value={texto ?? mostrarNumero(valor, miles)}
      // Lo tecleado con error se conserva al volver al campo, para corregirlo.
      onFocus={() => setTexto((t) => t ?? mostrarNumero(valor, miles))}
      onChange={(e) => cambiar(e.target.value)}
      onBlur={() => {
        aplicar();
        if (texto !== null && lectura?.valor != null && !porAplicar) alConfirmar?.(lectura.valor);
        // Sin error, el campo vuelve a mostrar el valor guardado (ya con sus puntos de miles).
        if (!mensaje) setTexto(null);
      }}
      onKeyDown={(e) => {
        if (e.key === "Enter" && porAplicar) {
          e.preventDefault();
          aplicar();
          return;
        }
        if (e.key === "Enter" && alConfirmar && lectura?.valor != null) {
          e.preventDefault();
          alConfirmar(lectura.valor);
          setTexto(null);
          return;
        }
        onKeyDown?.(e);
      }}
    />
  );
  const nota = mensaje ? (
    <span id={`${id}-nota`} className="campo-numero__error" role="alert">
      {mensaje}
    </span>
  ) : porAplicar ? (
    <span id={`${id}-nota`} className="campo-numero__vista">
      {`${lectura?.vistaPrevia}. Sale del campo o pulsa Enter para aplicarlo.`}
    </span>
  ) : null;
  if (!etiqueta)
    return (
      <span className="campo-numero__grupo">
        {input}
        {nota}
      </span>
    );
  return (
    <label className="vender-campo campo-numero__grupo" htmlFor={id}>
      <span>{etiqueta}</span>
      {input}
      {nota}
    </label>
  );
}
