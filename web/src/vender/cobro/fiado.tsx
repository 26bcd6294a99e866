// La venta a crédito (fiado) en el cobro, sola o como parte de un pago dividido: solo con un cliente
// elegido que tiene cupo. El cupo disponible lo revisa el núcleo contra lo que el cliente ya debe: sus
// cuentas abiertas leídas del servicio (sin conexión, lo último leído), más lo fiado en las ventas que
// siguen en la cola, menos los cobros que siguen en la cola.
//
// Pasarse del cupo necesita una autorización. Un dueño o un administrador con la sesión abierta en
// este dispositivo la da él mismo (también sin conexión: el servicio registra a quien hizo la venta).
// Cualquier otro pide la credencial de quien puede autorizar, que verifica el servicio; por eso sin
// conexión no se puede: la clave nunca se revisa en el dispositivo.
import { useQuery } from "@tanstack/react-query";
import { useState, useSyncExternalStore, type FormEvent } from "react";
import { useEstadoSesion } from "../../marco/contexto";
import { revisarFiado, saldoParaCupo, type RevisionFiado } from "../../nucleo/cartera";
import { comparar, formatearPesos } from "../../nucleo/dinero";
import { validarAutorizacionFiado } from "../../nucleo/registros";
import { mensajeDeError } from "../../sync/api";
import type { SistemaSync } from "../../sync/sistema";
import { usarAccionUnica } from "../../ui/accionUnica";
import { CLAVE_COBROS_EN_COLA, leerCobrosEnCola, usarCuentasServicio } from "../../ui/cartera/consultas";
import type { DatosCobro } from "./registrar";
import "./fiado.css";

/** Los roles que autorizan un fiado por encima del cupo (los mismos que acepta el servicio). */
const ROLES_AUTORIZAN = new Set(["dueno", "administrador"]);

export interface AutorizacionDada {
  autorizacion: string;
  autorizadoPor: string;
  /** El monto fiado que se autorizó: fiar más pide otra autorización. */
  monto: string;
}

export interface EstadoFiado {
  /** Hay un cliente con cupo: se ofrece "A crédito (fiado)". */
  disponible: boolean;
  cliente: string;
  /** Lo que queda fiado con el pago elegido. */
  monto: string;
  revision: RevisionFiado | null;
  /** Las cuentas todavía no se han podido leer: el saldo se toma sin ellas. */
  sinSaldo: boolean;
  /** Quien cobra puede autorizar con su propia sesión. */
  puedeAutorizar: boolean;
  autorizado: boolean;
  autorizar: (si: boolean) => void;
  /** La autorización firmada que dio el servicio con la credencial de otro, si la hay y cubre el monto. */
  autorizacion: AutorizacionDada | null;
  pedirAutorizacion: (correo: string, clave: string) => Promise<void>;
  /** No hay fiado, cabe en el cupo o está autorizado. */
  permitido: boolean;
}

/** El rol de quien cobra; null fuera de una sesión (el cobro montado solo, en pruebas). */
function usarRol(): string | null {
  try {
    return useEstadoSesion().usuario?.rol ?? null;
  } catch {
    return null;
  }
}

/** Lo fiado en las ventas que siguen en la cola, por cliente. */
function usarFiadosEnCola(sistema: SistemaSync) {
  useSyncExternalStore(
    (o) => sistema.pendientes.suscribir(o),
    () => sistema.pendientes.version(),
  );
  return sistema.pendientes
    .obtener()
    .ventas.filter((v) => v.terceroId && v.credito)
    .map((v) => ({ terceroId: v.terceroId ?? "", credito: v.credito ?? "0" }));
}

export function usarFiado(sistema: SistemaSync, datos: DatosCobro, monto: string): EstadoFiado {
  const rol = usarRol();
  const cliente = datos.cliente as (DatosCobro["cliente"] & { cupoCredito?: string }) | null;
  const clienteId = datos.extras.clienteId;
  const cupo = cliente?.cupoCredito ?? "0";
  const disponible = clienteId !== null && cliente !== null && comparar(cupo, "0") > 0;
  const cuentas = usarCuentasServicio(sistema, disponible);
  const cobros = useQuery({
    queryKey: CLAVE_COBROS_EN_COLA,
    queryFn: () => leerCobrosEnCola(sistema),
    enabled: disponible,
  });
  const fiados = usarFiadosEnCola(sistema);
  const [autorizado, setAutorizado] = useState(false);
  const [autorizacion, setAutorizacion] = useState<AutorizacionDada | null>(null);
  const saldo =
    disponible && clienteId
      ? saldoParaCupo({
          terceroId: clienteId,
          cuentas: cuentas.data ?? [],
          cobros: cobros.data ?? [],
          fiados,
        })
      : "0";
  const hayFiado = comparar(monto, "0") > 0;
  const revision = disponible ? revisarFiado(cliente.nombre, cupo, saldo, monto) : null;
  const puedeAutorizar = rol !== null && ROLES_AUTORIZAN.has(rol);
  const vigente = autorizacion && comparar(monto, autorizacion.monto) <= 0 ? autorizacion : null;
  const pedirAutorizacion = async (correo: string, clave: string) => {
    if (!clienteId) return;
    const r = await sistema.api.pedir("/cartera/autorizaciones-fiado", {
      metodo: "POST",
      cuerpo: { correo, clave, terceroId: clienteId, monto },
      esquema: validarAutorizacionFiado,
    });
    setAutorizacion({ ...r, monto });
  };
  return {
    disponible,
    cliente: cliente?.nombre ?? "",
    monto,
    revision,
    sinSaldo: !cuentas.data,
    puedeAutorizar,
    autorizado,
    autorizar: setAutorizado,
    autorizacion: vigente,
    pedirAutorizacion,
    permitido:
      !hayFiado ||
      (revision !== null && (revision.cabe || (puedeAutorizar && autorizado) || vigente !== null)),
  };
}

/** La credencial de quien autoriza, verificada por el servicio. */
function PedirCredencial({ fiado, sinConexion }: { fiado: EstadoFiado; sinConexion: boolean }) {
  const [correo, setCorreo] = useState("");
  const [clave, setClave] = useState("");
  const [error, setError] = useState<string | null>(null);
  const { ocupado, ejecutar } = usarAccionUnica();
  if (fiado.autorizacion)
    return (
      <p className="bloque-fiado__autorizado" role="status">
        Autorizado por {fiado.autorizacion.autorizadoPor}.
      </p>
    );
  if (sinConexion)
    return (
      <p className="texto-suave">
        Sin conexión no se puede verificar la clave de quien autoriza: solo un dueño o un administrador con su
        sesión abierta en este dispositivo puede autorizar este fiado.
      </p>
    );
  const enviar = (e: FormEvent) => {
    e.preventDefault();
    void ejecutar(async () => {
      setError(null);
      try {
        await fiado.pedirAutorizacion(correo.trim(), clave);
        setClave("");
      } catch (falla) {
        setError(mensajeDeError(falla));
      }
    });
  };
  return (
    <form className="bloque-fiado__credencial" onSubmit={enviar} aria-label="Autorización del fiado">
      <p>Para fiar por encima del cupo, el dueño o un administrador escribe aquí su correo y su clave.</p>
      <label className="vender-campo">
        <span>Correo de quien autoriza</span>
        <input
          type="email"
          autoComplete="off"
          value={correo}
          onChange={(e) => setCorreo(e.target.value)}
          required
        />
      </label>
      <label className="vender-campo">
        <span>Clave</span>
        <input
          type="password"
          autoComplete="off"
          value={clave}
          onChange={(e) => setClave(e.target.value)}
          required
        />
      </label>
      {error && (
        <p className="texto-peligro" role="alert">
          {error}
        </p>
      )}
      <button type="submit" className="boton" disabled={ocupado || !correo.trim() || !clave}>
        {ocupado ? "Verificando…" : "Autorizar fiado"}
      </button>
    </form>
  );
}

/** Lo que se ve cuando hay una parte fiada. */
export function BloqueFiado({ fiado, sinConexion }: { fiado: EstadoFiado; sinConexion: boolean }) {
  const r = fiado.revision;
  if (!r) return null;
  return (
    <div className="bloque-fiado">
      <p>
        {fiado.cliente} queda debiendo {formatearPesos(fiado.monto)}. Cupo disponible:{" "}
        {formatearPesos(r.disponible)}.
      </p>
      {fiado.sinSaldo && (
        <p className="texto-suave">
          No se pudo leer lo que ya debe: el cupo se revisa sin sus cuentas abiertas.
        </p>
      )}
      {!r.cabe && (
        <p className="texto-peligro" role="alert">
          {r.mensaje}
        </p>
      )}
      {!r.cabe &&
        (fiado.puedeAutorizar ? (
          <label className="bloque-fiado__autorizar">
            <input
              type="checkbox"
              checked={fiado.autorizado}
              onChange={(e) => fiado.autorizar(e.target.checked)}
            />{" "}
            Autorizo este fiado por encima del cupo
          </label>
        ) : (
          <PedirCredencial fiado={fiado} sinConexion={sinConexion} />
        ))}
    </div>
  );
}
