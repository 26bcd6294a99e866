// "Registrar pago": el saldo, el valor (al principio el saldo), el medio, la referencia (o una nota
// en efectivo), lo que impide pagar y los pagos anteriores de la cuenta. El núcleo revisa el pago.
import * as Dialogo from "@radix-ui/react-dialog";
import { useId, useState } from "react";
import { numeroSimple, revisarPago } from "../nucleo/compras";
import { comparar, formatearPesos } from "../nucleo/dinero";
import type { CuentaPorPagar } from "../nucleo/registros.tipos";
import { mensajeDeError } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { usarPagos, usarRegistrarPago } from "./consultas";
import "../ui/dialogo.css";
import "../ui/formulario.css";
import "./compras.css";

const MEDIOS = [
  { clave: "efectivo", etiqueta: "Efectivo" },
  { clave: "transferencia", etiqueta: "Transferencia" },
  { clave: "tarjeta", etiqueta: "Tarjeta" },
];

function Contenido({
  sistema,
  cuenta,
  alTerminar,
}: {
  sistema: SistemaSync;
  cuenta: CuentaPorPagar;
  alTerminar: () => void;
}) {
  const pagos = usarPagos(sistema, cuenta.id);
  const registrar = usarRegistrarPago(sistema);
  const { ocupado, ejecutar } = usarAccionUnica();
  const [valor, setValor] = useState(() => numeroSimple(cuenta.saldo));
  const [metodo, setMetodo] = useState("transferencia");
  const [referencia, setReferencia] = useState("");
  const [mensaje, setMensaje] = useState<string | null>(null);
  const id = useId();

  const enviar = () =>
    void ejecutar(async () => {
      const regla = revisarPago(valor, cuenta.saldo, metodo, referencia);
      setMensaje(regla);
      if (regla) return;
      try {
        const r = await registrar({ cuentaId: cuenta.id, valor, metodo, referencia });
        avisar(comparar(r.saldo, "0") <= 0 ? "Cuenta saldada" : "Pago registrado");
        alTerminar();
      } catch (e) {
        setMensaje(mensajeDeError(e));
      }
    });

  return (
    <form
      className="formulario-gestion"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        enviar();
      }}
    >
      <p>{`${cuenta.proveedorNombre} · saldo ${formatearPesos(cuenta.saldo)}`}</p>
      <label htmlFor={`${id}-v`} className="compras-campo">
        Valor a pagar
        <input
          id={`${id}-v`}
          className="entrada"
          inputMode="decimal"
          value={valor}
          onChange={(e) => setValor(e.target.value)}
        />
      </label>
      <fieldset className="compras-medios">
        <legend>Medio de pago</legend>
        {MEDIOS.map((m) => (
          <label key={m.clave} className="compras-medio">
            <input
              type="radio"
              name={`${id}-medio`}
              value={m.clave}
              checked={metodo === m.clave}
              onChange={() => setMetodo(m.clave)}
            />
            {m.etiqueta}
          </label>
        ))}
      </fieldset>
      <label htmlFor={`${id}-r`} className="compras-campo">
        {metodo === "efectivo" ? "Nota (opcional)" : "Referencia o soporte"}
        <input
          id={`${id}-r`}
          className="entrada"
          value={referencia}
          onChange={(e) => setReferencia(e.target.value)}
        />
      </label>
      {mensaje && (
        <p className="campo-gestion__error" role="alert">
          {mensaje}
        </p>
      )}
      {pagos.data && pagos.data.length > 0 && (
        <section aria-label="Pagos anteriores">
          <h3 className="compras-subtitulo">Pagos anteriores</h3>
          <ul className="compras-pagos">
            {pagos.data.map((p) => (
              <li key={p.id}>{`${p.creadoEn.slice(0, 10)} · ${p.metodo} · ${formatearPesos(p.valor)}`}</li>
            ))}
          </ul>
        </section>
      )}
      <div className="compras-acciones">
        <Dialogo.Close asChild>
          <button type="button" className="boton" disabled={ocupado}>
            Cancelar
          </button>
        </Dialogo.Close>
        <button type="submit" className="boton boton--principal" disabled={ocupado}>
          Registrar pago
        </button>
      </div>
    </form>
  );
}

export function DialogoPago({
  cuenta,
  sistema,
  alCerrar,
}: {
  cuenta: CuentaPorPagar | null;
  sistema: SistemaSync;
  alCerrar: () => void;
}) {
  return (
    <Dialogo.Root open={cuenta !== null} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo" aria-describedby={undefined}>
          <Dialogo.Title>Registrar pago</Dialogo.Title>
          {cuenta && <Contenido key={cuenta.id} sistema={sistema} cuenta={cuenta} alTerminar={alCerrar} />}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
