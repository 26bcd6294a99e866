// El estado de la caja que consulta el cobro: el turno actual del servicio con los comandos de caja y
// las ventas pendientes del dispositivo superpuestos. Sin lectura todavía (o ilegible) es desconocido.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { estadoCaja, type EstadoCaja } from "../../nucleo/caja";
import { validarEstadoTurno } from "../../nucleo/registros";
import type { SistemaSync } from "../../sync/sistema";
import { abrirTurno } from "../../ui/abrirTurno";
import { usarCajaProyectada } from "../../ui/cajaProyectada";

export const CLAVE_CAJA = ["caja", "turno-actual"] as const;

export function usarCaja(sistema: SistemaSync): EstadoCaja | null {
  const consulta = useQuery({
    queryKey: CLAVE_CAJA,
    queryFn: async () =>
      estadoCaja(await sistema.api.pedir("/caja/turnos/actual", { esquema: validarEstadoTurno }), "", ""),
    retry: false,
  });
  return usarCajaProyectada(sistema, consulta.data, consulta.isFetching);
}

/** Se pide turno cuando el estado se conoce, no hay turno abierto y la empresa no permite vender sin él. */
export const requiereTurno = (caja: EstadoCaja | null, permitirVentaSinTurno: boolean): boolean =>
  caja !== null && !caja.abierta && !permitirVentaSinTurno;

/** Abre el turno en el dispositivo como la vista de caja (aviso y cierre guardado olvidado). */
export function usarAbrirTurno(sistema: SistemaSync) {
  const cache = useQueryClient();
  return (baseEfectivo: string): Promise<string> => abrirTurno(sistema, cache, baseEfectivo);
}
