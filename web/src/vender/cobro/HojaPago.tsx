// Contenido de la hoja "Cobrar la venta": método único o pago dividido, bloque de efectivo con
// redondeo, montos rápidos, vuelto o faltante, y el estado del reparto.
import { useEffect, useState, type ReactNode } from "react";
import { formatearPesos, sumar } from "../../nucleo/dinero";
import { CampoNumero } from "../../ui/CampoNumero";
import type { Cobro, MetodoUnico } from "../../nucleo/ventas";

export const METODOS: readonly { metodo: MetodoUnico; etiqueta: string; etiquetaCorta?: string }[] = [
  { metodo: "efectivo", etiqueta: "Efectivo" },
  { metodo: "tarjeta", etiqueta: "Tarjeta" },
  { metodo: "transferencia", etiqueta: "Transferencia" },
];
/** La fila fiada del pago dividido: solo con un cliente con cupo. */
const FIADO = { metodo: "credito", etiqueta: "A crédito (fiado)", etiquetaCorta: "fiado" } as const;

export interface EstadoPago {
  metodo: MetodoUnico;
  mixto: boolean;
  /** Los montos del pago dividido; "credito" es la parte fiada. */
  montos: Record<MetodoUnico, string>;
  recibido: string;
}
export const pagoInicial = (): EstadoPago => ({
  metodo: "efectivo",
  mixto: false,
  montos: { efectivo: "0", tarjeta: "0", transferencia: "0", credito: "0" },
  recibido: "0",
});

/** Lo que queda fiado con este pago: todo con "A crédito", la parte fiada en un pago dividido. */
export function parteFiada(pago: EstadoPago, total: string): string {
  if (pago.mixto) return pago.montos.credito;
  return pago.metodo === "credito" ? total : "0";
}

const esCero = (v: string) => v === "" || /^0+(\.0+)?$/.test(v);
const enteros = (v: string) => v.split(".")[0] ?? "0";

/** Avisa de los campos que no se pueden leer: con alguno así no se confirma la venta. */
type AlValidez = (campo: string, valido: boolean) => void;

function CampoMonto({
  etiqueta,
  valor,
  marcador,
  alCambiar,
  alValidez,
}: {
  etiqueta: string;
  valor: string;
  marcador: string;
  alCambiar: (v: string) => void;
  alValidez: AlValidez;
}) {
  return (
    <CampoNumero
      etiquetaAccesible={etiqueta}
      marcador={marcador}
      valor={valor}
      alCambiar={alCambiar}
      alValidez={(v) => alValidez(etiqueta, v)}
    />
  );
}

function BloqueEfectivo({
  cobro,
  recibido,
  alRecibir,
  alValidez,
  ilegible,
}: {
  cobro: Cobro;
  recibido: string;
  alRecibir: (v: string) => void;
  alValidez: AlValidez;
  /** Con lo recibido escrito sin poderse leer, "Exacto" no se marca. */
  ilegible: boolean;
}) {
  const ajuste = cobro.ajusteRedondeo;
  const negativo = ajuste.startsWith("-");
  const [exacto, ...otros] = cobro.montosRapidos;
  return (
    <div className="bloque-efectivo">
      {!esCero(ajuste.replace("-", "")) && (
        <p>{`Efectivo a recibir ${formatearPesos(cobro.efectivo)}, con ajuste por redondeo de ${negativo ? "-" : "+"}${formatearPesos(ajuste.replace("-", ""))}.`}</p>
      )}
      <p>¿Con cuánto paga?</p>
      <div className="montos-rapidos" role="group" aria-label="Montos rápidos">
        {exacto !== undefined && (
          <button
            type="button"
            className="vender-chip"
            aria-pressed={esCero(recibido) && !ilegible}
            onClick={() => alRecibir("0")}
          >
            Exacto
          </button>
        )}
        {otros.map((m) => (
          <button
            key={m}
            type="button"
            className="vender-chip"
            aria-pressed={!esCero(recibido) && enteros(m) === recibido}
            onClick={() => alRecibir(enteros(m))}
          >
            {formatearPesos(m)}
          </button>
        ))}
      </div>
      <div className="vender-campo">
        <span aria-hidden="true">Otro monto</span>
        <CampoMonto
          etiqueta="Otro monto"
          marcador="Escribe lo que recibes"
          valor={recibido}
          alCambiar={alRecibir}
          alValidez={alValidez}
        />
      </div>
      {cobro.vuelto.mostrar &&
        (cobro.vuelto.alcanza ? (
          <p className="cobro-vuelto">
            <span>Vuelto</span> <strong>{formatearPesos(cobro.vuelto.vuelto)}</strong>
          </p>
        ) : (
          <p className="cobro-vuelto texto-peligro">
            <span>Falta</span> <strong>{formatearPesos(cobro.vuelto.falta)}</strong>
          </p>
        ))}
    </div>
  );
}

export function HojaPago({
  total,
  cobro,
  pago,
  sinConexion,
  alCambiar,
  alIlegible,
  fiado,
}: {
  total: string;
  cobro: Cobro;
  pago: EstadoPago;
  sinConexion: boolean;
  alCambiar: (p: EstadoPago) => void;
  /** Si algún monto escrito no se puede leer (entonces no se confirma). */
  alIlegible?: (hay: boolean) => void;
  /** Con un cliente con cupo: el método "A crédito (fiado)" y lo que se muestra al elegirlo. */
  fiado?: ReactNode;
}) {
  const recibir = (recibido: string) => alCambiar({ ...pago, recibido });
  const [ilegibles, setIlegibles] = useState<ReadonlySet<string>>(new Set());
  const validez: AlValidez = (campo, valido) =>
    setIlegibles((s) => {
      const n = new Set(s);
      if (valido) n.delete(campo);
      else n.add(campo);
      return n;
    });
  const hayIlegibles = ilegibles.size > 0;
  useEffect(() => alIlegible?.(hayIlegibles), [hayIlegibles, alIlegible]);
  return (
    <div className="hoja-pago">
      <h2>Cobrar</h2>
      <p className="hoja-pago__total" data-testid="total-cobro">
        {formatearPesos(total)}
      </p>
      <p className="texto-suave">
        {sinConexion
          ? "Sin conexión: se guarda aquí y se envía sola."
          : "Elige cómo paga el cliente o divide el pago."}
      </p>
      {!pago.mixto ? (
        <>
          <div className="metodos-pago" role="radiogroup" aria-label="Método de pago">
            {METODOS.map((m) => (
              <button
                key={m.metodo}
                type="button"
                role="radio"
                aria-checked={pago.metodo === m.metodo}
                className="vender-chip"
                onClick={() => alCambiar({ ...pago, metodo: m.metodo })}
              >
                {m.etiqueta}
              </button>
            ))}
            {fiado && (
              <button
                type="button"
                role="radio"
                aria-checked={pago.metodo === "credito"}
                className="vender-chip"
                onClick={() => alCambiar({ ...pago, metodo: "credito" })}
              >
                A crédito (fiado)
              </button>
            )}
          </div>
          {pago.metodo === "credito" && fiado}
          {pago.metodo === "efectivo" && (
            <BloqueEfectivo
              cobro={cobro}
              recibido={pago.recibido}
              alRecibir={recibir}
              alValidez={validez}
              ilegible={hayIlegibles}
            />
          )}
          {pago.metodo === "tarjeta" && <p>Pasa la tarjeta por el datáfono y confirma.</p>}
          {pago.metodo === "transferencia" && <p>Muestra el QR o el número y confirma cuando llegue.</p>}
        </>
      ) : (
        <>
          <div className="pago-dividido">
            {(fiado ? [...METODOS, FIADO] : METODOS).map((m) => (
              <div key={m.metodo} className="pago-dividido__fila">
                <span className="pago-dividido__medio">{m.etiqueta}</span>
                <CampoMonto
                  etiqueta={`Monto ${m.etiquetaCorta ? "fiado" : `en ${m.etiqueta.toLowerCase()}`}`}
                  marcador="0"
                  valor={pago.montos[m.metodo]}
                  alCambiar={(v) => alCambiar({ ...pago, montos: { ...pago.montos, [m.metodo]: v } })}
                  alValidez={validez}
                />
                <button
                  type="button"
                  className="boton"
                  aria-label={`Completar con ${m.etiquetaCorta ?? m.etiqueta.toLowerCase()}`}
                  disabled={esCero(cobro.reparto.restante)}
                  onClick={() =>
                    alCambiar({
                      ...pago,
                      montos: {
                        ...pago.montos,
                        [m.metodo]: sumar(pago.montos[m.metodo], cobro.reparto.restante),
                      },
                    })
                  }
                >
                  Completar
                </button>
              </div>
            ))}
          </div>
          <p className="estado-reparto" role="status">
            {cobro.reparto.cuadra ? (
              "El pago cubre el total"
            ) : !esCero(cobro.reparto.sobrante) ? (
              <>
                <span>Se pasa del total por</span> <strong>{formatearPesos(cobro.reparto.sobrante)}</strong>
              </>
            ) : (
              <>
                <span>Restante</span> <strong>{formatearPesos(cobro.reparto.restante)}</strong>
              </>
            )}
          </p>
          {!esCero(pago.montos.credito) && fiado}
          {!esCero(pago.montos.efectivo) && (
            <BloqueEfectivo
              cobro={cobro}
              recibido={pago.recibido}
              alRecibir={recibir}
              alValidez={validez}
              ilegible={hayIlegibles}
            />
          )}
        </>
      )}
      <button
        type="button"
        className="boton boton--enlace"
        onClick={() => {
          // Los campos que se cambian de forma se vacían: sus errores ya no cuentan.
          setIlegibles(new Set());
          alCambiar({ ...pago, mixto: !pago.mixto, montos: pagoInicial().montos, recibido: "0" });
        }}
      >
        {pago.mixto ? "Pagar con un solo método" : "Dividir el pago entre varios métodos"}
      </button>
    </div>
  );
}
