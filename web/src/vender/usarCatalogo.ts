// Lectura del catálogo de la vista (clave `productos`): descarga primero, luego la copia local (o el
// servicio sin copia), con el stock de las ventas que esperan en la cola ya descontado.
import { useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback, useMemo, useSyncExternalStore } from "react";
import { MAXIMO_PARA_VENDER, stockDeCatalogo } from "../sync/catalogo";
import type { SistemaSync } from "../sync/sistema";
import { itemDeProducto } from "./catalogoVenta";
import { marcar } from "./marcas";
import type { ItemCatalogo } from "./tipos";

export const CLAVE_PRODUCTOS = ["productos"] as const;
/** Cuántos productos de la copia local trae, como mucho, una búsqueda más allá de la memoria. */
export const MAXIMO_BUSQUEDA_FUERA = 60;

/** La lectura del catálogo de la venta; el marco la usa también para precargarla al ir a /vender. */
export const consultaCatalogoVenta = (sistema: Pick<SistemaSync, "catalogo">, cache: QueryClient) => ({
  queryKey: CLAVE_PRODUCTOS,
  queryFn: async () => {
    // En el primer ingreso la cuadrícula se dibuja con las primeras páginas guardadas; al terminar la
    // descarga la lista se vuelve a leer de la copia local.
    const productos = await sistema.catalogo.productosParaVender({
      alCompletar: () => void cache.invalidateQueries({ queryKey: CLAVE_PRODUCTOS }),
    });
    const items = productos.map(itemDeProducto);
    marcar("vender:datos");
    return items;
  },
});

export function usarCatalogo(sistema: SistemaSync) {
  const cache = useQueryClient();
  const consulta = useQuery(consultaCatalogoVenta(sistema, cache));
  // Funciones estables: con unas nuevas en cada dibujo React vuelve a suscribirse en cada toque.
  const suscribir = useCallback((o: () => void) => sistema.pendientes.suscribir(o), [sistema]);
  const leerVersion = useCallback(() => sistema.pendientes.version(), [sistema]);
  const version = useSyncExternalStore(suscribir, leerVersion);
  const productos = useMemo<ItemCatalogo[]>(
    () => (consulta.data ? sistema.pendientes.proyectarExistencias(consulta.data) : []),
    // la proyección cambia con cada venta o anulación pendiente
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [consulta.data, version, sistema],
  );
  // Con la lista en memoria llena, la búsqueda sigue en la copia local del dispositivo: así se
  // encuentra todo producto activo aunque el catálogo pase de lo que se tiene en memoria.
  const lleno = (consulta.data?.length ?? 0) >= MAXIMO_PARA_VENDER;
  const buscarFuera = useMemo(
    () =>
      lleno
        ? async (texto: string): Promise<ItemCatalogo[]> => {
            const hallados = await sistema.catalogo.buscarProductos(texto, MAXIMO_BUSQUEDA_FUERA);
            const items = hallados.map((p) => itemDeProducto({ producto: p, stock: stockDeCatalogo(p) }));
            return sistema.pendientes.proyectarExistencias(items);
          }
        : undefined,
    [lleno, sistema],
  );
  return { consulta, productos, buscarFuera };
}
