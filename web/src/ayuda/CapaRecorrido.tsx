// Capa del recorrido en curso: lleva a la ruta del paso, busca el objetivo, lo resalta y muestra la
// tarjeta del paso, que toma el foco y no lo suelta; Escape deja el recorrido en pausa.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { RUTA } from "../marco/rutas";
import type { PasoRecorrido } from "./catalogo";
import { useTutorial } from "./contextoTutorial";
import { resalte, ubicarTarjeta, type Rect, type Ubicacion } from "./ubicacion";
import "./ayuda.css";

const visible = (e: Element) => {
  const r = e.getBoundingClientRect();
  return e.isConnected && (r.width > 0 || r.height > 0);
};

function buscarObjetivo(paso: PasoRecorrido): Element | null {
  const nombres =
    paso.objetivo === undefined ? [] : typeof paso.objetivo === "string" ? [paso.objetivo] : paso.objetivo;
  for (const n of nombres)
    for (const e of document.querySelectorAll(`[data-tour="${CSS.escape(n)}"]`)) if (visible(e)) return e;
  return null;
}

const rectDe = (e: Element): Rect => {
  const r = e.getBoundingClientRect();
  return { x: r.left, y: r.top, ancho: r.width, alto: r.height };
};

export function CapaRecorrido() {
  const t = useTutorial();
  const activo = t.activo;
  if (!activo) return null;
  const paso = activo.pasos[activo.indice]!;
  return (
    <Tarjeta
      key={`${activo.recorrido.id}:${activo.indice}`}
      paso={paso}
      n={activo.indice + 1}
      total={activo.pasos.length}
    />
  );
}

function Tarjeta({ paso, n, total }: { paso: PasoRecorrido; n: number; total: number }) {
  const t = useTutorial();
  const salir = t.salir;
  const { pathname, search } = useLocation();
  const navegar = useNavigate();
  const tarjeta = useRef<HTMLDivElement>(null);
  const [objetivo, setObjetivo] = useState<Rect | null>(null);
  const [ubicacion, setUbicacion] = useState<Ubicacion>({ tipo: "centrada" });
  const camino = paso.ruta ? RUTA[paso.ruta].ruta : null;
  const esperando = camino !== null && pathname !== camino;

  // 1. La ruta (y la sección de Ajustes) del paso.
  useEffect(() => {
    if (esperando) {
      navegar(camino + (paso.seccion ? `?seccion=${encodeURIComponent(paso.seccion)}` : ""));
      return;
    }
    if (paso.seccion) {
      const p = new URLSearchParams(search);
      if (p.get("seccion") !== paso.seccion) {
        p.set("seccion", paso.seccion);
        navegar({ search: `?${p.toString()}` }, { replace: true });
      }
    }
  }, [esperando, camino, paso.seccion, search, navegar]);

  // 2. El objetivo, buscado cada 250 ms y en cada cambio de tamaño o desplazamiento.
  useEffect(() => {
    if (esperando) return;
    let actual: Element | null = null;
    const reducido = window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
    const buscar = () => {
      if (!actual || !visible(actual)) {
        actual = buscarObjetivo(paso);
        actual?.scrollIntoView({ block: "center", inline: "center", behavior: reducido ? "auto" : "smooth" });
      }
      setObjetivo((prev) => {
        const r = actual ? rectDe(actual) : null;
        if (prev && r && prev.x === r.x && prev.y === r.y && prev.ancho === r.ancho && prev.alto === r.alto)
          return prev;
        return r;
      });
    };
    buscar();
    const intervalo = window.setInterval(buscar, 250);
    window.addEventListener("resize", buscar);
    window.addEventListener("scroll", buscar, true);
    return () => {
      window.clearInterval(intervalo);
      window.removeEventListener("resize", buscar);
      window.removeEventListener("scroll", buscar, true);
    };
  }, [esperando, paso]);

  // 4. La ubicación de la tarjeta.
  useLayoutEffect(() => {
    const c = tarjeta.current;
    if (!c) return;
    setUbicacion(
      ubicarTarjeta(
        objetivo,
        { ancho: c.offsetWidth, alto: c.offsetHeight },
        { ancho: window.innerWidth, alto: window.innerHeight },
      ),
    );
  }, [objetivo]);

  // 6. El foco: la tarjeta lo toma a los 80 ms del cambio de paso y lo recupera si se va.
  useEffect(() => {
    const tomar = window.setTimeout(() => tarjeta.current?.focus(), 80);
    const alEnfocar = (e: FocusEvent) => {
      const c = tarjeta.current;
      if (c && e.target instanceof Node && !c.contains(e.target)) c.focus();
    };
    const alTeclear = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopPropagation();
      salir();
    };
    document.addEventListener("focusin", alEnfocar);
    window.addEventListener("keydown", alTeclear, true);
    return () => {
      window.clearTimeout(tomar);
      document.removeEventListener("focusin", alEnfocar);
      window.removeEventListener("keydown", alTeclear, true);
    };
  }, [salir]);

  const hueco = objetivo ? resalte(objetivo, { ancho: window.innerWidth, alto: window.innerHeight }) : null;
  const ultimo = n === total;
  const estilo =
    ubicacion.tipo === "flotante"
      ? { left: ubicacion.x, top: ubicacion.y }
      : ubicacion.tipo === "centrada"
        ? { left: "50%", top: "50%", transform: "translate(-50%, -50%)" }
        : undefined;
  return (
    <div className="recorrido" data-sin-grabar="">
      <div className={hueco ? "recorrido__bloqueo" : "recorrido__bloqueo recorrido__bloqueo--oscuro"} />
      {hueco && (
        <div
          className="recorrido__resalte"
          style={{ left: hueco.x, top: hueco.y, width: hueco.ancho, height: hueco.alto }}
        />
      )}
      <div
        ref={tarjeta}
        role="dialog"
        aria-modal="true"
        aria-label={`Paso ${n} de ${total}: ${paso.titulo}`}
        tabIndex={-1}
        className={`recorrido__tarjeta${ubicacion.tipo === "acoplada" ? ` recorrido__tarjeta--${ubicacion.borde}` : ""}`}
        style={estilo}
      >
        <p className="recorrido__contador">{`Paso ${n} de ${total}`}</p>
        <h2 className="recorrido__titulo">{paso.titulo}</h2>
        <p>{paso.texto}</p>
        <div className="recorrido__botones">
          <button type="button" className="boton boton--texto" onClick={t.salir}>
            Saltar
          </button>
          <button type="button" className="boton" onClick={t.anterior} disabled={n === 1}>
            Anterior
          </button>
          <button type="button" className="boton boton--principal" onClick={t.siguiente}>
            {ultimo ? "Terminar" : "Siguiente"}
          </button>
        </div>
      </div>
    </div>
  );
}
