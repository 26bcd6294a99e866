// Ruta /cobrar: el tablero de cuentas abiertas por vencimiento, los cobros de una cuenta (registrar
// encola un `cobro.registrar`, funciona sin conexión y se descuenta al instante) y los recordatorios
// por WhatsApp.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { useEstadoSesion } from "../marco/contexto";
import {
  columnaVencimiento,
  textoVencimiento,
  validarValorCobro,
  vencimientoEnMensaje,
  celularWhatsApp,
} from "../nucleo/cartera";
import { formatearPesos, restar, comparar, sumarLista } from "../nucleo/dinero";
import { sinCeros } from "../ui/CampoNumero";
import { mensajeDeError } from "../sync/api";
import { usarEstadoSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { EncabezadoPagina, ErrorConsulta, EstadoVacio, MarcadorCarga } from "../ui/piezas";
import {
  anularCobro,
  encolarCobro,
  refrescarTrasCobro,
  usarCartera,
  usarCobros,
  type CobroEnCola,
  type CuentaVista,
  type DatosCobro,
} from "../ui/cartera/consultas";
import { abrirRecordatorio, Avatar, usarRecordadas, usarSistemaOpcional } from "../ui/cartera/piezas";
import "../ui/dialogo.css";
import "../ui/formulario.css";

const COLUMNAS = [
  { clave: "vencidas", titulo: "Vencidas" },
  { clave: "semana", titulo: "Esta semana" },
  { clave: "adelante", titulo: "Más adelante" },
] as const;

const total = (c: readonly CuentaVista[]) => (c.length ? sumarLista(c.map((x) => x.monto)) : "0");

export default function PaginaCobrar() {
  const { empresa } = useEstadoSesion();
  const sistema = usarSistemaOpcional();
  if (!empresa || !sistema) return <MarcadorCarga />;
  return <Cobrar sistema={sistema} negocio={empresa.nombre ?? ""} zona={empresa.zonaHoraria} />;
}

function Cobrar({ sistema, negocio, zona }: { sistema: SistemaSync; negocio: string; zona?: string }) {
  const { cuentas, cola, lista } = usarCartera(sistema, zona);
  const { recordada, marcar } = usarRecordadas();
  const [abierta, setAbierta] = useState<string | null>(null);
  const [recordar, setRecordar] = useState(false);
  if (cuentas.error && !lista)
    return <ErrorConsulta error={cuentas.error} reintentar={() => void cuentas.refetch()} />;
  if (!lista) return <MarcadorCarga texto="Cargando cuentas por cobrar" />;
  const cuenta = lista.find((c) => c.id === abierta) ?? null;
  return (
    <div className="pagina-cobrar">
      <EncabezadoPagina
        titulo="Cobrar"
        descripcion="Lo vencido va primero."
        acciones={
          <button
            type="button"
            className="boton"
            disabled={lista.length === 0}
            onClick={() => setRecordar(true)}
          >
            Recordar por WhatsApp
          </button>
        }
      />
      <p className="cobrar-total">
        Te deben <strong data-prueba="te-deben">{formatearPesos(total(lista))}</strong>.
      </p>
      {lista.length === 0 ? (
        <EstadoVacio titulo="Nadie te debe por ahora" texto="Las ventas a crédito aparecen aquí." />
      ) : (
        <div className="tablero-cobrar">
          {COLUMNAS.map((col) => {
            const propias = lista.filter((c) => columnaVencimiento(c.diasParaVencer) === col.clave);
            return (
              <section
                key={col.clave}
                className={`columna-cobrar columna-cobrar--${col.clave}`}
                aria-label={col.titulo}
              >
                <h2>
                  {col.titulo} <span>{formatearPesos(total(propias))}</span>
                </h2>
                {propias.map((c) => (
                  <article key={c.id} className="tarjeta-cuenta">
                    <div className="tarjeta-cuenta__cabeza">
                      <Avatar nombre={c.cliente} tono={c.tono} />
                      <div>
                        <strong>{c.cliente}</strong>
                        <p className="texto-suave">{textoVencimiento(c.diasParaVencer)}</p>
                      </div>
                      <span className="tarjeta-cuenta__monto">{formatearPesos(c.monto)}</span>
                    </div>
                    <div className="tarjeta-cuenta__acciones">
                      <button
                        type="button"
                        className="boton boton--principal"
                        onClick={() => setAbierta(c.id)}
                      >
                        Registrar cobro
                      </button>
                      <button
                        type="button"
                        className="boton"
                        aria-label={
                          recordada(c.id)
                            ? `Recordatorio enviado a ${c.cliente}`
                            : `Recordar por WhatsApp a ${c.cliente}`
                        }
                        onClick={() => abrirRecordatorio(c, negocio, marcar)}
                      >
                        {recordada(c.id) ? "Enviado" : "Recordar"}
                      </button>
                    </div>
                  </article>
                ))}
              </section>
            );
          })}
        </div>
      )}
      <DialogoCobros
        sistema={sistema}
        cuenta={cuenta}
        enCola={cola.data ?? []}
        alCerrar={() => setAbierta(null)}
      />
      <ListaRecordatorios
        abierta={recordar}
        cuentas={lista}
        negocio={negocio}
        recordada={recordada}
        marcar={marcar}
        alCerrar={() => setRecordar(false)}
      />
    </div>
  );
}

function DialogoCobros({
  sistema,
  cuenta,
  enCola,
  alCerrar,
}: {
  sistema: SistemaSync;
  cuenta: CuentaVista | null;
  enCola: readonly CobroEnCola[];
  alCerrar: () => void;
}) {
  // Al saldar la cuenta desaparece de la lista: el diálogo conserva la última para cerrar en paz.
  const [ultima, setUltima] = useState<CuentaVista | null>(null);
  if (cuenta && cuenta !== ultima) setUltima(cuenta);
  const mostrada = cuenta ?? ultima;
  return (
    <Dialogo.Root open={cuenta !== null} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--ancho" aria-describedby={undefined}>
          <Dialogo.Title>Cobros de {mostrada?.cliente ?? ""}</Dialogo.Title>
          {mostrada && (
            <ContenidoCobros
              key={mostrada.id}
              sistema={sistema}
              cuenta={mostrada}
              enCola={enCola.filter((c) => c.cuentaId === mostrada.id)}
              alSaldar={alCerrar}
            />
          )}
          <Dialogo.Close asChild>
            <button type="button" className="boton dialogo__cerrar">
              Cerrar
            </button>
          </Dialogo.Close>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}

const METODOS = [
  { valor: "efectivo", texto: "Efectivo" },
  { valor: "transferencia", texto: "Transferencia" },
  { valor: "tarjeta", texto: "Tarjeta" },
] as const;

function fecha(iso: string): string {
  const d = new Date(iso);
  return Number.isNaN(d.getTime())
    ? iso
    : d.toLocaleString("es-CO", {
        day: "numeric",
        month: "short",
        year: "numeric",
        hour: "2-digit",
        minute: "2-digit",
      });
}

function ContenidoCobros({
  sistema,
  cuenta,
  enCola,
  alSaldar,
}: {
  sistema: SistemaSync;
  cuenta: CuentaVista;
  enCola: readonly CobroEnCola[];
  alSaldar: () => void;
}) {
  const consultas = useQueryClient();
  const estado = usarEstadoSync();
  const [valor, setValor] = useState(() => sinCeros(cuenta.monto));
  const [metodo, setMetodo] = useState<DatosCobro["metodo"]>("efectivo");
  const [referencia, setReferencia] = useState("");
  const [error, setError] = useState<string | null>(null);
  const cobro = usarAccionUnica();
  const cobros = usarCobros(sistema, cuenta.id);

  const registrar = () =>
    void cobro.ejecutar(async () => {
      const v = valor.trim();
      const falla = validarValorCobro(v, cuenta.monto);
      if (falla) return setError(falla);
      setError(null);
      try {
        await encolarCobro(sistema, { cuentaId: cuenta.id, valor: v, metodo, referencia });
      } catch (e) {
        return setError(mensajeDeError(e));
      }
      const saldada = comparar(restar(cuenta.monto, v), "0") <= 0;
      avisar(saldada ? "Cobro registrado, la cuenta quedó saldada" : "Cobro registrado");
      setValor("");
      setReferencia("");
      refrescarTrasCobro(consultas, true);
      if (saldada) alSaldar();
    });

  return (
    <div className="cobros-cuenta">
      <p>
        Saldo de la cuenta: <strong data-prueba="saldo-cuenta">{formatearPesos(cuenta.monto)}</strong>
      </p>
      {cuenta.excedioCupo && (
        <p className="texto-suave">
          {cuenta.autorizadoPor
            ? `Fiado por encima del cupo, autorizado por ${cuenta.autorizadoPor}.`
            : "Fiado por encima del cupo sin autorización registrada."}
        </p>
      )}
      <form
        className="formulario-cobro"
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          registrar();
        }}
      >
        <label>
          Valor a cobrar
          <input
            className="entrada"
            type="number"
            min={0}
            inputMode="decimal"
            value={valor}
            onChange={(e) => setValor(e.target.value)}
          />
        </label>
        <label>
          Medio de cobro
          <select
            className="entrada"
            value={metodo}
            onChange={(e) => setMetodo(e.target.value as DatosCobro["metodo"])}
          >
            {METODOS.map((m) => (
              <option key={m.valor} value={m.valor}>
                {m.texto}
              </option>
            ))}
          </select>
        </label>
        <label>
          Referencia (opcional)
          <input className="entrada" value={referencia} onChange={(e) => setReferencia(e.target.value)} />
        </label>
        {error && (
          <p className="campo-gestion__error" role="alert">
            {error}
          </p>
        )}
        {estado.sinConexion && (
          <p className="texto-suave" role="status">
            Sin conexión: el cobro queda guardado en este equipo y se envía al volver.
          </p>
        )}
        <button type="submit" className="boton boton--principal" disabled={cobro.ocupado}>
          Registrar cobro
        </button>
      </form>
      <LineasCobro
        sistema={sistema}
        cobros={cobros.data}
        error={cobros.error}
        enCola={enCola}
        sinConexion={estado.sinConexion}
      />
    </div>
  );
}

function LineasCobro({
  sistema,
  cobros,
  error,
  enCola,
  sinConexion,
}: {
  sistema: SistemaSync;
  cobros: ReturnType<typeof usarCobros>["data"];
  error: unknown;
  enCola: readonly CobroEnCola[];
  sinConexion: boolean;
}) {
  if (!cobros && !error && enCola.length === 0) return <MarcadorCarga texto="Cargando cobros" />;
  const lista = cobros ?? [];
  if (lista.length === 0 && enCola.length === 0)
    return <p className="texto-suave">{error ? mensajeDeError(error) : "Esta cuenta no tiene cobros."}</p>;
  return (
    <ul className="lineas-cobro">
      {enCola.map((c) => (
        <li key={c.id}>
          {fecha(c.creadoEn)} · {c.metodo}
          {c.referencia ? ` · ${c.referencia}` : ""} · {formatearPesos(c.valor)} · Por enviar
        </li>
      ))}
      {lista.map((c) => (
        <LineaCobro key={c.id} sistema={sistema} cobro={c} sinConexion={sinConexion} />
      ))}
    </ul>
  );
}

function LineaCobro({
  sistema,
  cobro,
  sinConexion,
}: {
  sistema: SistemaSync;
  cobro: NonNullable<ReturnType<typeof usarCobros>["data"]>[number];
  sinConexion: boolean;
}) {
  const consultas = useQueryClient();
  const [anulando, setAnulando] = useState(false);
  const [motivo, setMotivo] = useState("");
  const accion = usarAccionUnica();
  const texto =
    `${fecha(cobro.creadoEn)} · ${cobro.metodo}` +
    (cobro.referencia ? ` · ${cobro.referencia}` : "") +
    ` · ${formatearPesos(cobro.valor)}` +
    (cobro.anulado ? ` · Anulado: ${cobro.motivoAnulacion ?? ""}` : "");
  const confirmar = () =>
    void accion.ejecutar(async () => {
      try {
        await anularCobro(sistema, cobro.id, motivo.trim());
      } catch (e) {
        avisar(mensajeDeError(e));
        return;
      }
      avisar("Cobro anulado");
      setAnulando(false);
      refrescarTrasCobro(consultas, false);
    });
  return (
    <li>
      <span>{texto}</span>
      {!cobro.anulado && !anulando && (
        <button type="button" className="boton boton--texto" onClick={() => setAnulando(true)}>
          Anular cobro
        </button>
      )}
      {anulando && (
        <span className="anular-cobro">
          <label>
            Motivo de la anulación
            <input className="entrada" value={motivo} onChange={(e) => setMotivo(e.target.value)} />
          </label>
          <button
            type="button"
            className="boton boton--peligro"
            disabled={motivo.trim().length < 3 || accion.ocupado || sinConexion}
            onClick={confirmar}
          >
            Confirmar anulación
          </button>
        </span>
      )}
    </li>
  );
}

function ListaRecordatorios({
  abierta,
  cuentas,
  negocio,
  recordada,
  marcar,
  alCerrar,
}: {
  abierta: boolean;
  cuentas: readonly CuentaVista[];
  negocio: string;
  recordada: (id: string) => boolean;
  marcar: (id: string) => void;
  alCerrar: () => void;
}) {
  return (
    <Dialogo.Root open={abierta} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--ancho">
          <Dialogo.Title>Recordar por WhatsApp</Dialogo.Title>
          <Dialogo.Description>
            Se abre WhatsApp con el mensaje escrito; tú solo pulsas enviar. Va uno por cliente.
          </Dialogo.Description>
          <ul className="lista-recordatorios">
            {cuentas.map((c) => (
              <li key={c.id}>
                <div>
                  <strong>{c.cliente}</strong>
                  <p className="texto-suave">
                    {vencimientoEnMensaje(c.diasParaVencer)}
                    {celularWhatsApp(c.telefono) ? "" : " · sin celular registrado"}
                  </p>
                </div>
                <span>{formatearPesos(c.monto)}</span>
                <button type="button" className="boton" onClick={() => abrirRecordatorio(c, negocio, marcar)}>
                  {recordada(c.id) ? "Enviar otra vez" : "Abrir WhatsApp"}
                </button>
              </li>
            ))}
          </ul>
          <Dialogo.Close asChild>
            <button type="button" className="boton">
              Cerrar
            </button>
          </Dialogo.Close>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
