// Paso "Tu negocio": cuatro tarjetas en un grupo de opciones; las flechas mueven la elección y dan la vuelta.
import { useRef, type KeyboardEvent } from "react";
import { elegirTipo, tiposNegocio, type DatosAsistente } from "../nucleo/asistente";
import { ICONOS_TIPO } from "./Iconos";

export function PasoTipo({
  datos,
  cambiar,
}: {
  datos: DatosAsistente;
  cambiar: (d: DatosAsistente) => void;
}) {
  const tipos = tiposNegocio();
  const botones = useRef<(HTMLButtonElement | null)[]>([]);
  const actual = tipos.findIndex((t) => t.clave === datos.tipo);
  const elegir = (i: number) => {
    const t = tipos[i]!;
    cambiar(elegirTipo(datos, t.clave));
    botones.current[i]?.focus();
  };
  const teclas = (e: KeyboardEvent, i: number) => {
    const paso = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[e.key];
    if (paso === undefined) return;
    e.preventDefault();
    elegir((i + paso + tipos.length) % tipos.length);
  };
  return (
    <div className="asistente__tarjetas" role="radiogroup" aria-label="Tipo de negocio">
      {tipos.map((t, i) => (
        <button
          key={t.clave}
          ref={(b) => {
            botones.current[i] = b;
          }}
          type="button"
          role="radio"
          aria-checked={i === actual}
          tabIndex={i === (actual < 0 ? 0 : actual) ? 0 : -1}
          className="asistente__tarjeta"
          onClick={() => elegir(i)}
          onKeyDown={(e) => teclas(e, i)}
        >
          {ICONOS_TIPO[t.clave]}
          <span className="asistente__tarjeta-titulo">{t.titulo}</span>
          <span className="texto-suave">{t.descripcion}</span>
        </button>
      ))}
    </div>
  );
}
