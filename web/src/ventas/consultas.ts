// Lecturas del servicio que comparten la anulación y la devolución: listas de ventas, el detalle de
// una venta, sus devoluciones y los nombres de sus clientes (de la lista local de clientes).
import { queryOptions, useQuery, useQueryClient } from "@tanstack/react-query";
import { useSyncExternalStore } from "react";
import { nombreCliente } from "../nucleo/devoluciones";
import { validarDetalleVenta, validarLista, validarResumenVenta, validarTercero } from "../nucleo/registros";
import type { Devolucion, ResumenVenta } from "../nucleo/registros.tipos";
import { esquemaPagina, listarTodo, type Esquema } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";

export const numeroDeVenta = (v: { numeroCompleto?: string | null; serie: string }): string =>
  v.numeroCompleto ?? v.serie;

/** El día `AAAA-MM-DD` de un instante ISO tal como lo guardó el servicio. */
export const fechaCorta = (instante: string): string => instante.slice(0, 10);

const devolucionesDelServicio: Esquema<Devolucion[]> = (v) =>
  Array.isArray(v)
    ? validarLista("Devolucion", v)
    : { ok: false, fallas: [{ campo: "", mensaje: "Debe ser una lista" }] };

export interface FiltroVentas {
  estado: "confirmado" | "anulado";
  desde?: string;
  hasta?: string;
  limite: number;
  /** Resolver el nombre del cliente de cada venta (la lista de devoluciones no lo muestra). */
  conClientes?: boolean;
}

/** Una página de ventas (la primera) con los nombres de sus clientes ya resueltos. */
export function usarVentas(sistema: SistemaSync, clave: string, filtro: FiltroVentas) {
  return useQuery({
    queryKey: [clave, filtro],
    queryFn: async () => {
      const consulta: Record<string, unknown> = { estado: filtro.estado, limite: filtro.limite, pagina: 1 };
      if (filtro.desde) consulta.desde = filtro.desde;
      if (filtro.hasta) consulta.hasta = filtro.hasta;
      const pagina = await sistema.api.pedir("/ventas", {
        consulta,
        esquema: esquemaPagina(validarResumenVenta),
      });
      if (filtro.conClientes === false) return pagina.datos.map((v) => ({ ...v, cliente: "" }));
      return conClientes(sistema, pagina.datos);
    },
  });
}

export type VentaConCliente = ResumenVenta & { cliente: string };

/**
 * Nombres de los clientes de las ventas: de la lista local de clientes y, si alguno falta (el catálogo
 * todavía se descarga o el cliente es nuevo), de la lista del servicio. Sin ninguna, "Cliente".
 */
async function conClientes(sistema: SistemaSync, ventas: ResumenVenta[]): Promise<VentaConCliente[]> {
  const nombres = new Map<string, string>();
  const faltan: string[] = [];
  for (const id of new Set(ventas.map((v) => v.terceroId).filter((t): t is string => !!t))) {
    const t = await sistema.almacen.obtenerTercero(id).catch(() => undefined);
    if (typeof t?.nombre === "string") nombres.set(id, t.nombre);
    else faltan.push(id);
  }
  if (faltan.length > 0) {
    const delServicio = await listarTodo(sistema.api, "/terceros", validarTercero).catch(() => []);
    for (const t of delServicio) if (faltan.includes(t.id)) nombres.set(t.id, t.nombre);
  }
  return ventas.map((v) => ({ ...v, cliente: nombreCliente(v.terceroId, nombres.get(v.terceroId ?? "")) }));
}

const consultaDetalle = (sistema: SistemaSync, id: string) =>
  queryOptions({
    queryKey: ["venta", id],
    queryFn: async () => {
      const venta = await sistema.api.pedir(`/ventas/${id}`, { esquema: validarDetalleVenta });
      const [conCliente] = await conClientes(sistema, [venta]);
      return { ...venta, cliente: conCliente!.cliente };
    },
  });

const consultaDevoluciones = (sistema: SistemaSync, ventaId: string) =>
  queryOptions({
    queryKey: ["devoluciones", ventaId],
    queryFn: () => sistema.api.pedir(`/ventas/${ventaId}/devoluciones`, { esquema: devolucionesDelServicio }),
  });

export const usarDetalleVenta = (sistema: SistemaSync, id: string) => useQuery(consultaDetalle(sistema, id));
export const usarDevoluciones = (sistema: SistemaSync, ventaId: string) =>
  useQuery(consultaDevoluciones(sistema, ventaId));

/**
 * Lee de antemano una venta y sus devoluciones (al pasar el puntero o el foco por su fila): si la
 * conexión se cae justo después, la venta todavía se puede abrir y anular.
 */
export function usarPrecargaVenta(sistema: SistemaSync): (id: string) => void {
  const cache = useQueryClient();
  return (id) => {
    void cache.prefetchQuery(consultaDetalle(sistema, id));
    void cache.prefetchQuery(consultaDevoluciones(sistema, id));
  };
}

/** Las ventas con una anulación en cola; se relee cuando cambia la cola. */
export function usarAnulacionesPendientes(sistema: SistemaSync) {
  const pendientes = useSyncExternalStore(
    (o) => sistema.sincronizador.suscribir(o),
    () => sistema.sincronizador.obtenerEstado().pendientes,
  );
  return useQuery({
    queryKey: ["anulaciones-pendientes", pendientes],
    queryFn: () => sistema.pendientes.anulacionesPendientes(),
    networkMode: "always",
  });
}
