// Lectura del catálogo de la vista (clave `productos`): descarga primero, luego la copia local (o el
// servicio sin copia), con el stock de las ventas que esperan en la cola ya descontado.
import { useQuery } from "@tanstack/react-query";
import { useMemo, useSyncExternalStore } from "react";
import type { SistemaSync } from "../sync/sistema";
import { itemDeProducto } from "./catalogoVenta";
import { marcar } from "./marcas";
import type { ItemCatalogo } from "./tipos";

export const CLAVE_PRODUCTOS = ["productos"] as const;

export function usarCatalogo(sistema: SistemaSync) {
  const consulta = useQuery({
    queryKey: CLAVE_PRODUCTOS,
    queryFn: async () => {
      const items = (await sistema.catalogo.productosParaVender()).map(itemDeProducto);
      marcar("vender:datos");
      return items;
    },
  });
  const version = useSyncExternalStore(
    (o) => sistema.pendientes.suscribir(o),
    () => sistema.pendientes.version(),
  );
  const productos = useMemo<ItemCatalogo[]>(
    () => (consulta.data ? sistema.pendientes.proyectarExistencias(consulta.data) : []),
    // la proyección cambia con cada venta o anulación pendiente
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [consulta.data, version, sistema],
  );
  return { consulta, productos };
}
