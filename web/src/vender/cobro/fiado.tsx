// La venta a crédito (fiado) en el cobro: solo con un cliente elegido que tiene cupo. El cupo
// disponible lo revisa el núcleo contra lo que el cliente ya debe (las cuentas abiertas leídas del
// servicio; sin conexión, lo último leído). Pasarse del cupo pide la autorización del dueño.
import { useState } from "react";
import { useEstadoSesion } from "../../marco/contexto";
import { revisarFiado, type RevisionFiado } from "../../nucleo/cartera";
import { comparar, formatearPesos, sumarLista } from "../../nucleo/dinero";
import type { SistemaSync } from "../../sync/sistema";
import { usarCuentasServicio } from "../../ui/cartera/consultas";
import type { DatosCobro } from "./registrar";

export interface EstadoFiado {
  /** Hay un cliente con cupo: se ofrece "A crédito (fiado)". */
  disponible: boolean;
  cliente: string;
  revision: RevisionFiado | null;
  /** Las cuentas todavía no se han podido leer: el saldo se toma en cero. */
  sinSaldo: boolean;
  puedeAutorizar: boolean;
  autorizado: boolean;
  autorizar: (si: boolean) => void;
  /** El fiado cabe en el cupo o el dueño lo autorizó. */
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

export function usarFiado(sistema: SistemaSync, datos: DatosCobro): EstadoFiado {
  const rol = usarRol();
  const cliente = datos.cliente as (DatosCobro["cliente"] & { cupoCredito?: string }) | null;
  const clienteId = datos.extras.clienteId;
  const cupo = cliente?.cupoCredito ?? "0";
  const disponible = clienteId !== null && cliente !== null && comparar(cupo, "0") > 0;
  const cuentas = usarCuentasServicio(sistema, disponible);
  const [autorizado, setAutorizado] = useState(false);
  const propias = (cuentas.data ?? []).filter((c) => c.terceroId === clienteId).map((c) => c.saldo);
  const saldo = propias.length ? sumarLista(propias) : "0";
  const revision = disponible ? revisarFiado(cliente.nombre, cupo, saldo, datos.totales.total) : null;
  const puedeAutorizar = rol === "dueno";
  return {
    disponible,
    cliente: cliente?.nombre ?? "",
    revision,
    sinSaldo: !cuentas.data,
    puedeAutorizar,
    autorizado,
    autorizar: setAutorizado,
    permitido: revision !== null && (revision.cabe || (puedeAutorizar && autorizado)),
  };
}

/** Lo que se ve al elegir "A crédito (fiado)". */
export function BloqueFiado({ fiado, total }: { fiado: EstadoFiado; total: string }) {
  const r = fiado.revision;
  if (!r) return null;
  return (
    <div className="bloque-fiado">
      <p>
        {fiado.cliente} queda debiendo {formatearPesos(total)}. Cupo disponible:{" "}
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
            Autorizo este fiado por encima del cupo (dueño)
          </label>
        ) : (
          <p className="texto-suave">Solo el dueño puede autorizar un fiado por encima del cupo.</p>
        ))}
    </div>
  );
}
