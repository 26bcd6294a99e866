// Selector de la marca de una empresa: color (tonos del tema, sugeridos, personalizados o exacto) y
// logo (se reduce solo). Es controlado: quien lo usa decide dónde guardar lo elegido.
import { useId, useMemo, useState, type DragEvent } from "react";
import {
  FallaLogo,
  leerColorExacto,
  MENSAJE_COLOR,
  MENSAJE_LOGO_OTRO,
  coloresPersonalizados,
  reducirLogo,
  coloresSugeridos,
  tonosDelTema,
} from "./marca";
import "./selectorMarca.css";

export interface ValorMarca {
  color?: string | undefined;
  logo?: string | undefined;
}

function Muestras({
  titulo,
  colores,
  actual,
  elegir,
}: {
  titulo: string;
  colores: readonly string[];
  actual: string | undefined;
  elegir: (c: string) => void;
}) {
  return (
    <div className="marca__grupo" role="group" aria-label={titulo}>
      <p className="marca__titulo-grupo">{titulo}</p>
      <div className="marca__muestras">
        {colores.map((c, i) => (
          <button
            key={`${c}-${i}`}
            type="button"
            className="marca__muestra"
            style={{ background: c }}
            aria-label={`Usar el color ${c}`}
            aria-pressed={actual === c}
            onClick={() => elegir(c)}
          />
        ))}
      </div>
    </div>
  );
}

/** `nivel` es el nivel de los títulos "Color de tu empresa" y "Logo" donde se muestra (2 por omisión). */
export function SelectorMarca({
  valor,
  alCambiar,
  nivel = 2,
}: {
  valor: ValorMarca;
  alCambiar: (v: ValorMarca) => void;
  nivel?: 2 | 3 | 4;
}) {
  const Titulo = `h${nivel}` as const;
  const idExacto = useId();
  const idLogo = useId();
  const [exacto, setExacto] = useState("");
  const [errorLogo, setErrorLogo] = useState<string | null>(null);
  const [leyendo, setLeyendo] = useState(false);
  const tonos = useMemo(() => (typeof document === "undefined" ? [] : tonosDelTema()), []);
  const errorExacto = exacto.trim() !== "" && leerColorExacto(exacto) === null ? MENSAJE_COLOR : null;
  const elegirColor = (color: string) => alCambiar({ ...valor, color });

  async function subir(archivo: File | undefined) {
    if (!archivo) return;
    setErrorLogo(null);
    setLeyendo(true);
    try {
      alCambiar({ ...valor, logo: await reducirLogo(archivo) });
    } catch (e) {
      setErrorLogo(e instanceof FallaLogo ? e.message : MENSAJE_LOGO_OTRO);
    } finally {
      setLeyendo(false);
    }
  }
  const soltar = (e: DragEvent) => {
    e.preventDefault();
    void subir(e.dataTransfer.files[0]);
  };

  return (
    <div className="marca">
      <section className="marca__seccion" aria-labelledby={`${idExacto}-t`}>
        <Titulo id={`${idExacto}-t`}>Color de tu empresa</Titulo>
        {tonos.length > 0 && (
          <Muestras titulo="Tonos del tema" colores={tonos} actual={valor.color} elegir={elegirColor} />
        )}
        <Muestras titulo="Sugeridos" colores={coloresSugeridos()} actual={valor.color} elegir={elegirColor} />
        <Muestras
          titulo="Personalizado"
          colores={coloresPersonalizados().flat()}
          actual={valor.color}
          elegir={elegirColor}
        />
        <div className="campo marca__exacto">
          <label htmlFor={idExacto}>Color exacto</label>
          <input
            id={idExacto}
            value={exacto}
            maxLength={7}
            placeholder="Código del color"
            aria-invalid={errorExacto ? true : undefined}
            aria-describedby={errorExacto ? `${idExacto}-e` : undefined}
            onChange={(e) => {
              setExacto(e.target.value);
              const c = leerColorExacto(e.target.value);
              if (c) elegirColor(c);
            }}
          />
          {errorExacto && (
            <p id={`${idExacto}-e`} className="campo__error">
              {errorExacto}
            </p>
          )}
        </div>
      </section>
      <section className="marca__seccion" aria-labelledby={`${idLogo}-t`}>
        <Titulo id={`${idLogo}-t`}>Logo</Titulo>
        <label
          className="marca__zona"
          htmlFor={idLogo}
          onDragOver={(e) => e.preventDefault()}
          onDrop={soltar}
        >
          <span className="marca__zona-titulo">
            {leyendo ? "Leyendo la imagen…" : "Sube el logo de tu empresa"}
          </span>
          <span className="texto-suave">PNG, JPG, SVG o WebP</span>
          <span className="texto-suave">Se reduce solo a 64 px y menos de 20 KB</span>
          <input
            id={idLogo}
            className="solo-lectores"
            type="file"
            accept="image/png,image/jpeg,image/svg+xml,image/webp"
            onChange={(e) => {
              void subir(e.target.files?.[0]);
              e.target.value = "";
            }}
          />
        </label>
        {errorLogo && (
          <p className="campo__error" role="alert">
            {errorLogo}
          </p>
        )}
        {valor.logo && (
          <div className="marca__logo">
            <img src={valor.logo} alt="Logo de tu empresa" width={64} height={64} />
            <button type="button" className="boton" onClick={() => alCambiar({ ...valor, logo: undefined })}>
              Quitar
            </button>
          </div>
        )}
      </section>
    </div>
  );
}
