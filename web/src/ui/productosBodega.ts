// Productos de la lista de venta para la bodega: nombre, código, mínimo, precio y categoría, con la
// existencia de la copia local y las ventas en cola ya descontadas.
import { useQuery } from "@tanstack/react-query";
import { useMemo, useSyncExternalStore } from "react";
import type { SistemaSync } from "../sync/sistema";

export interface ProductoBodegaVista {
  id: string;
  nombre: string;
  codigoBarras: string | null;
  stock: string;
  stockMinimo: string;
  precio: string;
  categoria: string;
}

const texto = (v: unknown, omision = ""): string => (typeof v === "string" ? v : omision);

export function usarProductosBodega(sistema: SistemaSync): ProductoBodegaVista[] {
  const consulta = useQuery({
    queryKey: ["productos", "bodega"],
    queryFn: async () =>
      (await sistema.catalogo.productosParaVender()).map(({ producto: p, stock }): ProductoBodegaVista => ({
        id: p.id,
        nombre: texto(p.nombre),
        codigoBarras: texto(p.codigoBarras) || null,
        stock,
        stockMinimo: texto(p.stockMinimo, "0") || "0",
        precio: texto(p.precio, "0"),
        categoria: texto(p.categoria, "General") || "General",
      })),
  });
  const version = useSyncExternalStore(
    (o) => sistema.pendientes.suscribir(o),
    () => sistema.pendientes.version(),
  );
  return useMemo(
    () => (consulta.data ? sistema.pendientes.proyectarExistencias(consulta.data) : []),
    // la proyección cambia con cada venta pendiente
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [consulta.data, version, sistema],
  );
}
