// Lecturas y escrituras de la bodega. La lista de bodegas, la distribución y el kárdex van al
// servicio; los traslados y conteos se encolan, y la distribución se muestra con los traslados en
// cola superpuestos (así el mapa se mueve antes de que el comando llegue).
import { useQuery, type QueryClient } from "@tanstack/react-query";
import { useMemo, useSyncExternalStore } from "react";
import {
  bodegaPrincipal,
  nuevoId,
  validarBodega,
  validarDistribucion,
  validarMovimientoKardex,
} from "../nucleo/registros";
import type { Bodega, Distribucion, MovimientoKardex, Traslado } from "../nucleo/registros.tipos";
import { esquemaPagina, type Esquema } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";

export const CLAVE_LISTA = ["bodega", "lista"] as const;
export const claveDistribucion = (id: string) => ["bodega", "distribucion", id] as const;
export const claveKardex = (productoId: string) => ["kardex", productoId] as const;

const listaDe =
  <T>(registro: Esquema<T>): Esquema<T[]> =>
  (v) => {
    if (!Array.isArray(v)) return { ok: false, fallas: [{ campo: "", mensaje: "Debe ser una lista" }] };
    const r: T[] = [];
    for (const x of v) {
      const e = registro(x);
      if (!e.ok) return e;
      r.push(e.valor);
    }
    return { ok: true, valor: r };
  };

export function usarBodegas(sistema: SistemaSync) {
  return useQuery({
    queryKey: CLAVE_LISTA,
    queryFn: () => sistema.api.pedir("/bodegas", { esquema: listaDe(validarBodega) }),
  });
}

/** La bodega actual: la elegida entre las activas, si no la principal, si no la primera. */
export function bodegaActual(bodegas: readonly Bodega[], elegida: string | null): Bodega | undefined {
  const activas = bodegas.filter((b) => b.activa);
  return activas.find((b) => b.id === elegida) ?? bodegaPrincipal(activas) ?? activas[0];
}

export const leerDistribucion = (sistema: SistemaSync, id: string) =>
  sistema.api.pedir(`/bodegas/${encodeURIComponent(id)}/distribucion`, { esquema: validarDistribucion });

/** La distribución del servicio con los traslados en cola ya aplicados. */
export function usarDistribucion(sistema: SistemaSync, id: string | undefined) {
  const consulta = useQuery({
    queryKey: claveDistribucion(id ?? ""),
    queryFn: () => leerDistribucion(sistema, id!),
    enabled: Boolean(id),
    placeholderData: (previa) => previa,
  });
  const version = useSyncExternalStore(
    (o) => sistema.pendientes.suscribir(o),
    () => sistema.pendientes.version(),
  );
  const distribucion = useMemo<Distribucion | undefined>(
    () => (consulta.data ? sistema.pendientes.proyectarTraslados(consulta.data) : undefined),
    // la proyección cambia con cada traslado en cola
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [consulta.data, version, sistema],
  );
  return { consulta, distribucion };
}

export function usarKardex(sistema: SistemaSync, productoId: string | null) {
  return useQuery({
    queryKey: claveKardex(productoId ?? ""),
    enabled: Boolean(productoId),
    queryFn: async () =>
      (
        await sistema.api.pedir("/inventario/kardex", {
          consulta: { productoId, limite: 30, pagina: 1 },
          esquema: esquemaPagina(validarMovimientoKardex),
        })
      ).datos as MovimientoKardex[],
  });
}

/** Encola un traslado y lo superpone al instante. Devuelve el id del comando. */
export async function encolarTraslado(sistema: SistemaSync, traslado: Traslado): Promise<string> {
  const id = nuevoId();
  const comando = await sistema.sincronizador.encolar("inventario.trasladar", traslado, id);
  sistema.pendientes.agregarTraslado({
    ...(comando.payload as Record<string, unknown>),
    comandoId: comando.id,
  });
  return comando.id;
}

export const marcarBodegaVieja = (cache: QueryClient) => cache.invalidateQueries({ queryKey: ["bodega"] });
