// Qué provoca un conjunto de cambios ya procesado: datos en caché marcados como viejos, un aviso
// corto (a lo sumo uno cada 8 s) y, si cambiaron los ajustes, la empresa leída de nuevo.
import type { Entidad } from "./canal";
import { relojSistema, type Reloj } from "./reloj";

export const CLAVES_POR_ENTIDAD: Record<Entidad, readonly string[]> = {
  productos: ["productos", "bodega", "resumen"],
  existencias: ["productos", "bodega", "kardex", "resumen"],
  terceros: ["clientes", "proveedores"],
  ventas: ["resumen", "venta", "ventas-devolver", "informes"],
  caja: ["caja", "resumen"],
  cartera: ["cuentas", "antiguedad", "cobros", "clientes", "resumen"],
  pagar: ["cuentas-pagar", "antiguedad-pagar", "pagos"],
  compras: ["ordenes", "proveedores"],
  ajustes: ["usuarios"],
  bodegas: ["bodega", "kardex"],
};

export const ORDEN_ENTIDADES: readonly Entidad[] = [
  "existencias",
  "productos",
  "caja",
  "cartera",
  "pagar",
  "compras",
  "terceros",
  "ventas",
  "ajustes",
  "bodegas",
];

const QUE: Record<Entidad, string> = {
  productos: "el catálogo",
  existencias: "el stock",
  terceros: "la lista de clientes y proveedores",
  ventas: "la lista de ventas",
  caja: "la caja",
  cartera: "la cartera",
  pagar: "el listado de cuentas por pagar",
  compras: "el listado de compras",
  ajustes: "la configuración",
  bodegas: "las bodegas y estantes",
};

export const ESPACIO_AVISOS_MS = 8000;

/** Las claves de caché por refrescar, sin repetir, en el orden de la tabla. */
export function clavesPorRefrescar(entidades: ReadonlySet<Entidad>): string[] {
  const r = new Set<string>();
  for (const e of ORDEN_ENTIDADES) if (entidades.has(e)) for (const c of CLAVES_POR_ENTIDAD[e]) r.add(c);
  return [...r];
}

export function textoAviso(entidades: ReadonlySet<Entidad>): string {
  const presentes = ORDEN_ENTIDADES.filter((e) => entidades.has(e));
  if (presentes.length === 2 && entidades.has("productos") && entidades.has("existencias"))
    return "Se actualizó el catálogo y el stock desde otro dispositivo";
  if (presentes.length === 1) return `Se actualizó ${QUE[presentes[0]!]} desde otro dispositivo`;
  return "Se actualizaron varios datos desde otro dispositivo";
}

export interface OpcionesReacciones {
  /** Marca como viejo todo resultado en caché cuya clave empieza por esta. */
  invalidar: (clave: string) => void;
  avisar: (texto: string) => void;
  /** GET /empresas/actual y reemplazo de la copia de la sesión; su falla se ignora. */
  recargarEmpresa?: () => Promise<unknown>;
  reloj?: Reloj;
}

export function crearReacciones(o: OpcionesReacciones): (entidades: ReadonlySet<Entidad>) => void {
  const reloj = o.reloj ?? relojSistema;
  let ultimoAviso: number | null = null;
  return (entidades) => {
    if (entidades.size === 0) return;
    for (const c of clavesPorRefrescar(entidades)) o.invalidar(c);
    const ahora = reloj.ahora();
    if (ultimoAviso === null || ahora - ultimoAviso >= ESPACIO_AVISOS_MS) {
      ultimoAviso = ahora;
      o.avisar(textoAviso(entidades));
    }
    if (entidades.has("ajustes") && o.recargarEmpresa) void o.recargarEmpresa().catch(() => undefined);
  };
}
