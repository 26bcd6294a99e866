// El estado de caja que muestra la vista: lo del servicio con los comandos de caja y las ventas que
// siguen en la cola superpuestos. Sin red, lo último que el servicio dijo en este dispositivo.
import { useQuery } from "@tanstack/react-query";
import { estadoCaja, type EstadoCaja } from "../nucleo/caja";
import { validarEstadoTurno } from "../nucleo/registros";
import { claveRespaldo, leerConRespaldo } from "../sync/respaldo";
import type { SistemaSync } from "../sync/sistema";
import { usarCajaProyectada } from "../ui/cajaProyectada";
import { horaColombiana } from "./formato";

export const CLAVE_ESTADO_CAJA = ["caja", "estado"] as const;

export interface LecturaCaja {
  estado: EstadoCaja;
  /** El último cierre tal como lo tiene el servicio (para el aviso de ventas posteriores). */
  ultimoCierre: { turno: unknown; resumen: unknown } | null;
}

export function usarEstadoCaja(sistema: SistemaSync, persona: string) {
  const consulta = useQuery({
    queryKey: [...CLAVE_ESTADO_CAJA, persona],
    queryFn: async (): Promise<LecturaCaja> => {
      const crudo = (await leerConRespaldo(
        claveRespaldo(sistema.empresaId, "caja.turno-actual"),
        () => sistema.api.pedir("/caja/turnos/actual", { esquema: validarEstadoTurno }),
        validarEstadoTurno,
      )) as {
        turno: { abiertoEn?: string } | null;
        ultimoCierre: { turno: unknown; resumen: unknown } | null;
      };
      const hora = crudo.turno?.abiertoEn ? horaColombiana(crudo.turno.abiertoEn) : "";
      return { estado: estadoCaja(crudo, persona, hora), ultimoCierre: crudo.ultimoCierre ?? null };
    },
  });
  const estado = usarCajaProyectada(sistema, consulta.data?.estado, consulta.isFetching);
  return { consulta, estado, ultimoCierre: consulta.data?.ultimoCierre ?? null };
}
