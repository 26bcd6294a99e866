// Búsquedas y filtros de las vistas de compras: texto sin tildes y en minúsculas para proveedores;
// en minúsculas para órdenes y productos (así lo buscan los usuarios por número o código).
import type { Producto } from "../nucleo/registros.tipos";
import { normalizarBusqueda } from "../sync/almacen";
import type { Proveedor } from "./consultas";

/** Proveedores cuyo nombre, documento o contacto contienen el texto; los inactivos solo con `verInactivos`. */
export function filtrarProveedores(
  lista: readonly Proveedor[],
  texto: string,
  verInactivos: boolean,
): Proveedor[] {
  const q = normalizarBusqueda(texto);
  return lista.filter(
    (p) =>
      (verInactivos || p.activo) &&
      normalizarBusqueda([p.nombre, p.documento, p.contacto].join(" ")).includes(q),
  );
}

/** "Borrador" mientras la orden no tiene número. */
export const numeroDeOrden = (o: { numeroCompleto?: string | null }): string =>
  o.numeroCompleto ?? "Borrador";

/** Las órdenes del estado elegido ("" para todas) cuyo número y proveedor contienen el texto. */
export function filtrarOrdenes<T extends { numero: string; proveedor: string; estado: string }>(
  lista: readonly T[],
  estado: string,
  texto: string,
): T[] {
  const q = texto.trim().toLowerCase();
  return lista.filter(
    (o) => (estado === "" || o.estado === estado) && `${o.numero} ${o.proveedor}`.toLowerCase().includes(q),
  );
}

export const codigoDeProducto = (p: Producto): string => p.codigoBarras || p.sku;

/** A lo sumo 8 productos activos que no están en la orden; con el texto vacío, ninguno. */
export function buscarProductos(
  productos: readonly Producto[],
  texto: string,
  enLaOrden: ReadonlySet<string>,
): Producto[] {
  if (texto === "") return [];
  const q = texto.toLowerCase();
  const r: Producto[] = [];
  for (const p of productos) {
    if (!p.activo || enLaOrden.has(p.id)) continue;
    if (!`${p.nombre} ${codigoDeProducto(p)}`.toLowerCase().includes(q)) continue;
    r.push(p);
    if (r.length === 8) break;
  }
  return r;
}
