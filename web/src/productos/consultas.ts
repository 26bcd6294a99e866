// Lecturas y escrituras de la administración de productos. La lista viene del servicio (productos y
// existencias de todas las bodegas); sin conexión se muestra la copia local del catálogo, que solo
// tiene los productos activos. Las escrituras van siempre al servicio.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { sumarLista } from "../nucleo/dinero";
import { validarExistencia, validarProducto } from "../nucleo/registros";
import type { Existencia, Producto } from "../nucleo/registros.tipos";
import { ErrorApi, listarTodo } from "../sync/api";
import { stockDeCatalogo } from "../sync/catalogo";
import type { SistemaSync } from "../sync/sistema";
import { marcar } from "../ui/marcas";
import type { ProductoGestion } from "./lista";

export const CLAVE_GESTION = ["productos", "gestion"] as const;

export interface ListaGestion {
  productos: ProductoGestion[];
  /** true cuando la lista es la copia local porque el servicio no responde. */
  local: boolean;
}

const sinRed = (e: unknown) => e instanceof ErrorApi && e.sinRed;

function conStock(productos: readonly Producto[], existencias: readonly Existencia[]): ProductoGestion[] {
  const porProducto = new Map<string, string[]>();
  for (const e of existencias) {
    const l = porProducto.get(e.productoId);
    if (l) l.push(e.existencia);
    else porProducto.set(e.productoId, [e.existencia]);
  }
  return productos.map((p) => {
    const l = porProducto.get(p.id);
    return { ...p, stock: l ? sumarLista(l) : "0" };
  });
}

export async function leerExistencias(sistema: SistemaSync): Promise<Existencia[]> {
  return listarTodo(sistema.api, "/inventario/existencias", validarExistencia);
}

export async function leerListaGestion(sistema: SistemaSync): Promise<ListaGestion> {
  try {
    const [productos, existencias] = await Promise.all([
      listarTodo(sistema.api, "/productos", validarProducto),
      leerExistencias(sistema),
    ]);
    return { productos: conStock(productos, existencias), local: false };
  } catch (e) {
    if (!sinRed(e) && sistema.conectividad.estaEnLinea()) throw e;
    const locales = await sistema.almacen.buscarProductos("", 5000);
    if (locales.length === 0) throw e;
    const productos = locales.map((r) => {
      const p = validarProducto(r);
      return p.ok ? { ...p.valor, stock: stockDeCatalogo(r) } : null;
    });
    return { productos: productos.filter((p): p is ProductoGestion => p !== null), local: true };
  }
}

export function usarListaGestion(sistema: SistemaSync) {
  return useQuery({
    queryKey: CLAVE_GESTION,
    queryFn: async () => {
      const l = await leerListaGestion(sistema);
      marcar("productos:datos");
      return l;
    },
  });
}

/** Lo que el servicio recibe al crear o actualizar: el producto sin id (ni código de barras vacío). */
export type CuerpoProducto = Pick<
  Producto,
  | "sku"
  | "nombre"
  | "categoria"
  | "precio"
  | "ivaPorcentaje"
  | "precioIncluyeIva"
  | "stockMinimo"
  | "activo"
  | "campos"
> & { codigoBarras?: string };

export function cuerpoDe(p: Producto, cambios: Partial<CuerpoProducto> = {}): CuerpoProducto {
  const c: CuerpoProducto = {
    sku: p.sku,
    nombre: p.nombre,
    categoria: p.categoria,
    precio: p.precio,
    ivaPorcentaje: p.ivaPorcentaje,
    precioIncluyeIva: p.precioIncluyeIva,
    stockMinimo: p.stockMinimo,
    activo: p.activo,
    campos: p.campos ?? {},
    ...cambios,
  };
  const codigo = "codigoBarras" in cambios ? cambios.codigoBarras : p.codigoBarras;
  if (codigo && codigo.trim()) c.codigoBarras = codigo;
  else delete c.codigoBarras;
  return c;
}

/** Crea (sin id) o actualiza un producto; después marca viejo todo lo de productos y bodega. */
export function usarGuardarProducto(sistema: SistemaSync) {
  const cache = useQueryClient();
  return useCallback(
    async (cuerpo: CuerpoProducto, id?: string): Promise<ProductoGestion> => {
      const guardado = await sistema.api.pedir(id ? `/productos/${encodeURIComponent(id)}` : "/productos", {
        metodo: id ? "PATCH" : "POST",
        cuerpo,
        esquema: validarProducto,
      });
      let stock = "0";
      if (id) {
        // El stock del producto actualizado sale de una lista de existencias nueva.
        const existencias = await leerExistencias(sistema).catch(() => null);
        const previo = cache.getQueryData<ListaGestion>(CLAVE_GESTION)?.productos.find((p) => p.id === id);
        stock = existencias
          ? sumarLista(existencias.filter((e) => e.productoId === id).map((e) => e.existencia))
          : (previo?.stock ?? "0");
      }
      const resultado: ProductoGestion = { ...guardado, stock };
      cache.setQueryData<ListaGestion>(CLAVE_GESTION, (l) => {
        if (!l) return l;
        const productos = id
          ? l.productos.map((p) => (p.id === id ? resultado : p))
          : [...l.productos, resultado];
        return { ...l, productos };
      });
      void cache.invalidateQueries({ queryKey: ["productos"], refetchType: "none" });
      void cache.invalidateQueries({ queryKey: ["bodega"], refetchType: "none" });
      return resultado;
    },
    [sistema, cache],
  );
}
