// Paso "Cómo vendes": cajas (1 a 20), bodega principal, precios con IVA, propina (solo restaurante) y
// la serie de numeración del dispositivo (letras y números en mayúsculas, hasta 8).
import * as Switch from "@radix-ui/react-switch";
import { useId } from "react";
import { tipoNegocio, type DatosAsistente } from "../nucleo/asistente";
import { CampoTexto } from "./CampoTexto";

export const MINIMO_CAJAS = 1;
export const MAXIMO_CAJAS = 20;

function Interruptor({
  titulo,
  texto,
  etiqueta,
  valor,
  alCambiar,
}: {
  titulo: string;
  texto: string;
  etiqueta: string;
  valor: boolean;
  alCambiar: (v: boolean) => void;
}) {
  const id = useId();
  return (
    <div className="asistente__interruptor">
      <div>
        <p className="asistente__titulo-opcion" id={`${id}-t`}>
          {titulo}
        </p>
        <p className="texto-suave" id={`${id}-d`}>
          {texto}
        </p>
      </div>
      <Switch.Root
        className="asistente__switch"
        checked={valor}
        onCheckedChange={alCambiar}
        aria-label={etiqueta}
        aria-describedby={`${id}-d`}
      >
        <Switch.Thumb className="asistente__switch-boton" />
      </Switch.Root>
    </div>
  );
}

/** Lo escrito en la serie: mayúsculas, solo letras y números, hasta 8. */
export const limpiarSerie = (t: string) =>
  t
    .toUpperCase()
    .replace(/[^A-Z0-9]/g, "")
    .slice(0, 8);

export function PasoVenta({
  datos,
  cambiar,
}: {
  datos: DatosAsistente;
  cambiar: (d: DatosAsistente) => void;
}) {
  const idCajas = useId();
  const v = datos.venta;
  const poner = (cambio: Partial<DatosAsistente["venta"]>) =>
    cambiar({ ...datos, venta: { ...v, ...cambio } });
  const cajas = (n: number) => poner({ cajas: Math.min(MAXIMO_CAJAS, Math.max(MINIMO_CAJAS, n)) });
  const sugerida = tipoNegocio(datos.tipo)?.bodega ?? "Bodega principal";
  return (
    <div className="asistente__formulario">
      <div className="asistente__campo">
        <label htmlFor={idCajas}>Cajas para cobrar</label>
        <p className="texto-suave asistente__ayuda" id={`${idCajas}-a`}>
          Cuántos puestos de cobro tienes hoy.
        </p>
        <div className="asistente__contador">
          <button
            type="button"
            className="boton"
            aria-label="Una caja menos"
            disabled={v.cajas <= MINIMO_CAJAS}
            onClick={() => cajas(v.cajas - 1)}
          >
            −
          </button>
          <input
            id={idCajas}
            type="number"
            min={MINIMO_CAJAS}
            max={MAXIMO_CAJAS}
            value={v.cajas}
            aria-describedby={`${idCajas}-a`}
            onChange={(e) => {
              const n = Number.parseInt(e.target.value, 10);
              if (Number.isFinite(n)) cajas(n);
            }}
          />
          <button
            type="button"
            className="boton"
            aria-label="Una caja más"
            disabled={v.cajas >= MAXIMO_CAJAS}
            onClick={() => cajas(v.cajas + 1)}
          >
            +
          </button>
        </div>
      </div>
      <CampoTexto
        etiqueta="Nombre de la bodega principal"
        ayuda={`Sugerido: ${sugerida}`}
        maxLength={80}
        value={v.bodega}
        onChange={(e) => poner({ bodega: e.target.value })}
      />
      <Interruptor
        titulo="Los precios ya incluyen IVA"
        texto="Lo que escribes es lo que paga el cliente."
        etiqueta="Precios con IVA incluido"
        valor={v.ivaIncluido}
        alCambiar={(ivaIncluido) => poner({ ivaIncluido })}
      />
      {datos.tipo === "restaurante" && (
        <Interruptor
          titulo="Sugerir propina del 10 %"
          texto="Aparece en la cuenta y el cliente decide si la deja."
          etiqueta="Propina sugerida"
          valor={v.propinaSugerida}
          alCambiar={(propinaSugerida) => poner({ propinaSugerida })}
        />
      )}
      <CampoTexto
        etiqueta="Serie de tus documentos"
        ayuda="Es la letra o el prefijo de tus números, como C1-000001"
        maxLength={8}
        autoCapitalize="characters"
        value={v.serie}
        onChange={(e) => poner({ serie: limpiarSerie(e.target.value) })}
      />
    </div>
  );
}
