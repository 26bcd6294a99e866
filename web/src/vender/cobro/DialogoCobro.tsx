// El cobro: revisa el turno, toma el pago, graba la venta en el dispositivo y muestra la venta
// guardada con su número provisional (y el definitivo cuando el servicio ya la numeró).
import * as Dialogo from "@radix-ui/react-dialog";
import { useQuery } from "@tanstack/react-query";
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { formatearPesos } from "../../nucleo/dinero";
import { calcularCobro } from "../../nucleo/ventas";
import { validarDetalleVenta } from "../../nucleo/registros";
import type { Empresa } from "../../sesion/tipos";
import { mensajeDeError } from "../../sync/api";
import type { SistemaSync } from "../../sync/sistema";
import { celebrar } from "../celebracion";
import { HojaPago, pagoInicial, parteFiada, type EstadoPago } from "./HojaPago";
import { BloqueFiado, usarFiado } from "./fiado";
import {
  FallaRegistro,
  grabarVenta,
  type DatosCobro,
  type PuertoRegistro,
  type VentaGrabada,
} from "./registrar";
import type { EstadoCaja } from "../../nucleo/caja";
import { requiereTurno, usarAbrirTurno } from "./usarCaja";
import { documentosDe } from "../../documentos/sistemaDocumentos";
import { BloquePosventa } from "../documentos/BloquePosventa";
import type { ModosVenta } from "../../nucleo/documentos";
import { ContadorEfectivo, contadorVacio, totalDe, type EstadoContador } from "../../caja/ContadorEfectivo";
import { usarAccionUnica } from "../../ui/accionUnica";

export function usarEstadoEnviador(sistema: SistemaSync) {
  return useSyncExternalStore(
    (o) => sistema.sincronizador.suscribir(o),
    () => sistema.sincronizador.obtenerEstado(),
  );
}

export function puertoDeSistema(sistema: SistemaSync): PuertoRegistro {
  return {
    serie: sistema.serie,
    siguienteNumero: () => sistema.numerador.siguiente(),
    bodegaPrincipal: () => sistema.bodegaPrincipal(),
    bodegaDelServicio: () => sistema.refrescarBodegaPrincipal(),
    agregarPendiente: (v) => sistema.pendientes.agregar(v),
    encolar: (tipo, payload, id) => sistema.sincronizador.encolar(tipo, payload, id),
  };
}

function DialogoTurno({
  sinConexion,
  alAbrir,
  alCerrar,
}: {
  sinConexion: boolean;
  alAbrir: (base: string) => Promise<void>;
  alCerrar: () => void;
}) {
  const { ocupado: abriendo, ejecutar } = usarAccionUnica();
  // Abierto el turno, el diálogo se va en el siguiente pintado; un segundo toque que llegue antes
  // (un doble clic cuando la cola responde rápido) no debe encolar otro `caja.abrir`.
  const abierto = useRef(false);
  const [error, setError] = useState<string | null>(null);
  const [contador, setContador] = useState<EstadoContador>(contadorVacio);
  const abrir = (base: string) =>
    ejecutar(async () => {
      if (abierto.current) return;
      setError(null);
      try {
        await alAbrir(base);
        abierto.current = true;
        setContador(contadorVacio());
      } catch (e) {
        setError(mensajeDeError(e));
      }
    });
  return (
    <Dialogo.Root open onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="vender-fondo" />
        <Dialogo.Content className="vender-dialogo">
          <Dialogo.Title>Abre la caja para cobrar</Dialogo.Title>
          <Dialogo.Description>
            Antes de cobrar, abre la caja: todo lo que cobres queda en el cuadre del turno.
          </Dialogo.Description>
          <p>
            {"Cuenta la base con la que empieza el turno. Así lo que vendas hoy cuadra al cierre."}
            {sinConexion && " Sin internet también funciona: se envía sola cuando vuelva."}
          </p>
          {error && (
            <p className="texto-peligro" role="alert">
              {error}
            </p>
          )}
          <ContadorEfectivo estado={contador} cambiar={setContador} etiquetaTotal="Base de efectivo" />
          <div className="vender-dialogo__acciones">
            <button type="button" className="boton" disabled={abriendo} onClick={() => void abrir("0")}>
              Abrir con $0
            </button>
            <button
              type="button"
              className="boton boton--principal"
              disabled={abriendo}
              onClick={() => void abrir(totalDe(contador).total)}
            >
              Abrir caja y cobrar
            </button>
          </div>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}

function VentaGuardada({
  sistema,
  grabada,
  sinConexion,
  pendientes,
  modos,
  alNueva,
}: {
  sistema: SistemaSync;
  grabada: VentaGrabada;
  sinConexion: boolean;
  pendientes: number;
  modos: ModosVenta;
  alNueva: () => void;
}) {
  const { id, numero } = grabada.guardada;
  const definitivo = useQuery({
    queryKey: ["venta", id],
    queryFn: () => sistema.api.pedir(`/ventas/${id}`, { esquema: validarDetalleVenta }),
    enabled: !sinConexion && pendientes === 0,
    retry: false,
    refetchOnWindowFocus: false,
  });
  const venta = definitivo.data;
  const mostrado = venta ? (venta.numeroCompleto ?? venta.serie) : numero;
  // El número definitivo de la serie de este dispositivo adelanta su numeración local.
  const definitivoRecibido = venta?.numeroCompleto ?? null;
  useEffect(() => {
    if (definitivoRecibido) void sistema.numerador.alcanzar(definitivoRecibido).catch(() => undefined);
  }, [definitivoRecibido, sistema]);
  // Los documentos llevan el número de esta venta: el provisional y, en cuanto llega, el definitivo.
  const detalle = useMemo(() => ({ ...grabada.detalle, numero: mostrado }), [grabada.detalle, mostrado]);
  return (
    <div className="venta-guardada">
      <div className="venta-guardada__marca" aria-hidden="true">
        {Array.from({ length: 25 }, (_, i) => (
          <span key={i} />
        ))}
      </div>
      <h2>{`Venta ${mostrado} guardada`}</h2>
      {grabada.vuelto !== undefined && (
        <p className="venta-guardada__vuelto" data-testid="vuelto-guardado">
          <span>Vuelto</span> <strong>{formatearPesos(grabada.vuelto)}</strong>
        </p>
      )}
      <p>
        {venta
          ? "Número definitivo confirmado por el servidor."
          : "Número provisional de este dispositivo; el definitivo se confirma al sincronizar."}
      </p>
      <p className="texto-suave">
        {sinConexion
          ? "Quedó en este dispositivo. Se envía sola cuando vuelva el internet."
          : "Ya descontó del inventario y sumó a la caja."}
      </p>
      <BloquePosventa documentos={documentosDe(sistema)} detalle={detalle} modos={modos} />
      <button type="button" className="boton boton--principal" onClick={alNueva}>
        Nueva venta
      </button>
    </div>
  );
}

export function DialogoCobro({
  sistema,
  empresa,
  caja,
  datos,
  alLimpiar,
  alCerrar,
  puerto,
}: {
  sistema: SistemaSync;
  /** El estado de la caja ya leído por la vista; null mientras es desconocido. */
  caja: EstadoCaja | null;
  empresa: Pick<Empresa, "permitirVentaSinTurno" | "redondeoEfectivo"> & Partial<Pick<Empresa, "modosVenta">>;
  datos: DatosCobro;
  alLimpiar: () => void;
  alCerrar: () => void;
  puerto?: PuertoRegistro;
}) {
  const enviador = usarEstadoEnviador(sistema);
  const sinConexion = enviador.conexion === "sin_conexion";
  const abrirTurno = usarAbrirTurno(sistema);
  // El turno se revisa una vez, al abrir: con el estado todavía desconocido se cobra sin turno.
  const [fase, setFase] = useState<"turno" | "pago">(() =>
    requiereTurno(caja, empresa.permitirVentaSinTurno) ? "turno" : "pago",
  );
  const turnoAbierto = useRef<string | undefined>(undefined);
  const [pago, setPago] = useState<EstadoPago>(pagoInicial);
  const { ocupado: guardando, ejecutar } = usarAccionUnica();
  const [grabada, setGrabada] = useState<VentaGrabada | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [ilegible, setIlegible] = useState(false);
  const fiado = usarFiado(sistema, datos, parteFiada(pago, datos.totales.total));
  // El total de la venta guardada se conserva: el carrito ya quedó vacío.
  const total = grabada ? grabada.guardada.total : datos.totales.total;
  const cobro = useMemo(
    () =>
      calcularCobro({
        total: datos.totales.total,
        metodo: pago.metodo,
        mixto: pago.mixto,
        montos: pago.montos,
        recibido: pago.recibido,
        redondeo: empresa.redondeoEfectivo,
        guardando,
      }),
    [datos.totales.total, pago, empresa.redondeoEfectivo, guardando],
  );

  // Un segundo toque mientras se graba se ignora: una sola venta y un solo comando.
  const confirmar = (x: number, y: number) =>
    ejecutar(async () => {
      setError(null);
      try {
        const turnoId = turnoAbierto.current ?? (caja?.abierta ? caja.turnoId : undefined);
        const r = await grabarVenta(
          datos,
          cobro,
          pago.recibido,
          turnoId,
          puerto ?? puertoDeSistema(sistema),
          fiado.autorizacion?.autorizacion,
        );
        // El vuelto que hay que entregar se queda a la vista en la pantalla de la venta guardada.
        const conVuelto = cobro.vuelto.mostrar && cobro.vuelto.alcanza;
        setGrabada(conVuelto ? { ...r, vuelto: cobro.vuelto.vuelto } : r);
        alLimpiar();
        celebrar(x, y);
      } catch (e) {
        setError(e instanceof FallaRegistro ? e.message : mensajeDeError(e));
      }
    });

  if (fase === "turno")
    return (
      <DialogoTurno
        sinConexion={sinConexion}
        alCerrar={alCerrar}
        alAbrir={async (base) => {
          turnoAbierto.current = await abrirTurno(base);
          setFase("pago");
        }}
      />
    );

  return (
    <Dialogo.Root open onOpenChange={(a) => !a && !guardando && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="vender-fondo" />
        <Dialogo.Content className="vender-dialogo vender-hoja" aria-describedby={undefined}>
          <Dialogo.Title className="solo-lectores">
            {grabada ? "Venta guardada" : "Cobrar la venta"}
          </Dialogo.Title>
          {grabada ? (
            <VentaGuardada
              sistema={sistema}
              grabada={grabada}
              sinConexion={sinConexion}
              pendientes={enviador.pendientes}
              modos={{
                restaurante: empresa.modosVenta?.includes("restaurante") === true,
                taller: empresa.modosVenta?.includes("taller") === true,
              }}
              alNueva={alCerrar}
            />
          ) : (
            <>
              <HojaPago
                total={total}
                cobro={cobro}
                pago={pago}
                sinConexion={sinConexion}
                alCambiar={setPago}
                alIlegible={setIlegible}
                fiado={fiado.disponible && <BloqueFiado fiado={fiado} sinConexion={sinConexion} />}
              />
              {error && (
                <p className="texto-peligro" role="alert">
                  {error}
                </p>
              )}
              <div className="vender-dialogo__acciones">
                <button type="button" className="boton" disabled={guardando} onClick={alCerrar}>
                  Cancelar
                </button>
                <button
                  type="button"
                  className="boton boton--principal"
                  disabled={!cobro.puedeConfirmar || guardando || ilegible || !fiado.permitido}
                  onClick={(e) => void confirmar(e.clientX, e.clientY)}
                >
                  Confirmar venta
                </button>
              </div>
            </>
          )}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
