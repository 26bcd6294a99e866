// Contador de billetes y monedas: toca una cara para sumar una pieza, o escribe el total.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import {
  DENOMINACIONES,
  PRIMERA_MONEDA,
  ajustarConteo,
  conteoDesdeTexto,
  totalContador,
} from "../nucleo/caja";
import { formatearPesos } from "../nucleo/dinero";
import { CampoNumero } from "../ui/CampoNumero";
import "./contador.css";

export interface EstadoContador {
  conteos: number[];
  totalEscrito: string | null;
}
export const contadorVacio = (): EstadoContador => ({
  conteos: DENOMINACIONES.map(() => 0),
  totalEscrito: null,
});

/** El total del contador (el escrito cuando lo hay) como texto decimal, y las piezas contadas. */
export function totalDe(estado: EstadoContador): { total: string; piezas: number } {
  return totalContador(estado.conteos, estado.totalEscrito);
}
export const algoContado = (e: EstadoContador): boolean =>
  e.totalEscrito !== null || e.conteos.some((c) => c > 0);

/** Tecla sobre la ficha `i`: devuelve el estado nuevo, o null si la tecla no es del contador. */
export function teclaContador(
  estado: EstadoContador,
  i: number,
  tecla: { key: string; shiftKey: boolean; ctrlKey: boolean; metaKey: boolean },
  enCampo: boolean,
): EstadoContador | null {
  const paso = tecla.shiftKey ? 10 : 1;
  const con = (valor: number): EstadoContador => ({
    conteos: estado.conteos.map((c, k) => (k === i ? valor : c)),
    totalEscrito: null,
  });
  const actual = estado.conteos[i] ?? 0;
  switch (tecla.key) {
    case "ArrowUp":
    case "+":
    case "=":
      return con(ajustarConteo(actual, paso));
    case "ArrowDown":
    case "-":
      return con(ajustarConteo(actual, -paso));
    case "Delete":
      if (tecla.ctrlKey || tecla.metaKey) return contadorVacio();
      return enCampo ? null : con(0);
    default:
      return null;
  }
}

const esMoneda = (i: number) => i >= PRIMERA_MONEDA;
const etiquetaPieza = (accion: "Quitar" | "Agregar", i: number) =>
  `${accion} ${esMoneda(i) ? "una moneda" : "un billete"} de ${formatearPesos(String(DENOMINACIONES[i]))}`;

function usarTotalAnimado(destino: number): number {
  const [mostrado, setMostrado] = useState(destino);
  const desde = useRef(destino);
  useEffect(() => {
    const reducido =
      typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
    if (reducido || typeof requestAnimationFrame !== "function") {
      setMostrado(destino);
      desde.current = destino;
      return;
    }
    const inicio = performance.now();
    const origen = desde.current;
    let cuadro = 0;
    const paso = (ahora: number) => {
      const t = Math.min(1, (ahora - inicio) / 400);
      const suave = 1 - (1 - t) ** 3;
      const v = Math.round(origen + (destino - origen) * suave);
      setMostrado(v);
      desde.current = v;
      if (t < 1) cuadro = requestAnimationFrame(paso);
    };
    cuadro = requestAnimationFrame(paso);
    return () => cancelAnimationFrame(cuadro);
  }, [destino]);
  return mostrado;
}

export function ContadorEfectivo({
  estado,
  cambiar,
  etiquetaTotal,
}: {
  estado: EstadoContador;
  cambiar: (e: EstadoContador) => void;
  etiquetaTotal: string;
}) {
  const caras = useRef<(HTMLButtonElement | null)[]>([]);
  const { total, piezas } = totalDe(estado);
  const pesos = Math.trunc(Number(total));
  const mostrado = usarTotalAnimado(pesos);
  const fijar = (i: number, valor: number) =>
    cambiar({ conteos: estado.conteos.map((c, k) => (k === i ? valor : c)), totalEscrito: null });

  const alTeclear = (i: number, enCampo: boolean) => (e: KeyboardEvent) => {
    if (!enCampo && (e.key === "ArrowLeft" || e.key === "ArrowRight")) {
      e.preventDefault();
      caras.current[i + (e.key === "ArrowLeft" ? -1 : 1)]?.focus();
      return;
    }
    const nuevo = teclaContador(estado, i, e, enCampo);
    if (nuevo) {
      e.preventDefault();
      cambiar(nuevo);
    }
  };

  return (
    <div className="contador" data-tour="caja-contador">
      <ul className="contador__fichas">
        {DENOMINACIONES.map((valor, i) => (
          <li
            key={valor}
            className={esMoneda(i) ? "contador__ficha contador__ficha--moneda" : "contador__ficha"}
          >
            <button
              type="button"
              className="contador__cara"
              ref={(b) => {
                caras.current[i] = b;
              }}
              onClick={() => fijar(i, ajustarConteo(estado.conteos[i] ?? 0, 1))}
              onKeyDown={alTeclear(i, false)}
            >
              {formatearPesos(String(valor))}
            </button>
            <div className="contador__paso">
              <button
                type="button"
                className="boton boton--icono"
                aria-label={etiquetaPieza("Quitar", i)}
                onClick={() => fijar(i, ajustarConteo(estado.conteos[i] ?? 0, -1))}
              >
                −
              </button>
              <CampoNumero
                etiquetaAccesible={`Cantidad de ${formatearPesos(String(valor))}`}
                valor={String(estado.conteos[i] ?? 0)}
                alCambiar={(v) => fijar(i, conteoDesdeTexto(v))}
                largoMaximo={4}
                miles={false}
                onKeyDown={alTeclear(i, true)}
              />
              <button
                type="button"
                className="boton boton--icono"
                aria-label={etiquetaPieza("Agregar", i)}
                onClick={() => fijar(i, ajustarConteo(estado.conteos[i] ?? 0, 1))}
              >
                +
              </button>
            </div>
            <span className="contador__subtotal">
              {formatearPesos(String(valor * (estado.conteos[i] ?? 0)))}
            </span>
          </li>
        ))}
      </ul>
      <div className="contador__total">
        {/* Mientras se escribe el total, el campo muestra lo tecleado: la animación es solo para
            el total que suman los toques. */}
        <CampoNumero
          etiqueta={etiquetaTotal}
          valor={estado.totalEscrito ?? String(mostrado)}
          alCambiar={(v) => cambiar({ conteos: estado.conteos, totalEscrito: v })}
        />
        <p id="ayuda-contador" className="texto-suave">
          Toca los billetes o escribe el total.
        </p>
        <p className="contador__piezas">
          Total contado: {piezas} {piezas === 1 ? "pieza" : "piezas"} contadas
        </p>
        <button
          type="button"
          className="boton"
          disabled={!algoContado(estado)}
          onClick={() => cambiar(contadorVacio())}
        >
          Limpiar
        </button>
      </div>
      <p className="texto-suave contador__atajos">
        Atajos: flechas arriba y abajo, o más y menos, suman y restan una pieza; con Mayús, diez. Supr deja la
        ficha en cero y Ctrl más Supr limpia todo.
      </p>
    </div>
  );
}
