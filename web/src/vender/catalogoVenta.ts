// El catálogo de la vista: los productos para vender del dispositivo convertidos en ítems, con las
// ventas pendientes ya descontadas del stock y los ítems libres de servicio al final.
import { tonoDeTexto } from "../nucleo/inventario";
import type { ProductoParaVender } from "../sync/catalogo";
import { CATEGORIA_SERVICIOS, type ItemCatalogo, type ItemLibre } from "./tipos";

const texto = (v: unknown, omision = ""): string => (typeof v === "string" ? v : omision);

function fichaDe(campos: unknown): ItemCatalogo["ficha"] {
  const f = (campos as { ficha?: unknown } | null | undefined)?.ficha;
  if (typeof f !== "object" || f === null) return undefined;
  const { icono, tono } = f as { icono?: unknown; tono?: unknown };
  const r: NonNullable<ItemCatalogo["ficha"]> = {};
  if (typeof icono === "string" && icono) r.icono = icono;
  if (typeof tono === "number" && Number.isInteger(tono) && tono >= 1 && tono <= 6) r.tono = tono;
  return r.icono || r.tono ? r : undefined;
}

export function itemDeProducto({ producto: p, stock }: ProductoParaVender): ItemCatalogo {
  const campos = p.campos as Record<string, unknown> | undefined;
  const ficha = fichaDe(campos);
  const item: ItemCatalogo = {
    id: p.id,
    nombre: texto(p.nombre),
    categoria: texto(p.categoria, "General") || "General",
    precio: texto(p.precio, "0"),
    ivaPorcentaje: texto(p.ivaPorcentaje, "0") || "0",
    stock,
    stockMinimo: texto(p.stockMinimo, "0") || "0",
    // Sin tono propio, el del nombre: el mismo que muestra la vista de productos.
    tono: ficha?.tono ?? tonoDeTexto(texto(p.nombre)),
    arte: "caja",
    esServicio: campos?.servicio === true,
  };
  if (p.precioIncluyeIva === false) item.precioIncluyeIva = false;
  if (typeof p.codigoBarras === "string" && p.codigoBarras) item.codigoBarras = p.codigoBarras;
  if (ficha) item.ficha = ficha;
  if (campos?.se_vende_por_peso === true) {
    item.porPeso = true;
    item.unidadPeso = texto(campos.unidad_peso, "kg") || "kg";
  }
  return item;
}

export function itemDeLibre(l: ItemLibre): ItemCatalogo {
  return {
    id: l.id,
    nombre: l.descripcion,
    categoria: CATEGORIA_SERVICIOS,
    precio: l.precio,
    ivaPorcentaje: "0",
    stock: "0",
    stockMinimo: "0",
    tono: 1,
    arte: "caja",
    esServicio: true,
    libre: true,
  };
}

/** El producto de servicio: el primero de la categoría "Servicios" (los ítems libres no cuentan). */
export const productoDeServicio = (productos: readonly ItemCatalogo[]): ItemCatalogo | undefined =>
  productos.find((p) => p.categoria === CATEGORIA_SERVICIOS && !p.libre);
