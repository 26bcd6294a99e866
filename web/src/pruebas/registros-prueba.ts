// Registros mínimos bien formados para pruebas del motor de sincronización.

/** Un identificador con forma UUID, distinto por número. */
export const uuid = (n: number): string => `00000000-0000-7000-8000-${n.toString(16).padStart(12, "0")}`;

export const EMPRESA = uuid(0xe1);

export function productoCatalogo(n: number, extra: Record<string, unknown> = {}) {
  return {
    id: uuid(n),
    empresaId: EMPRESA,
    sku: `SKU-${n}`,
    nombre: `Producto ${n}`,
    precio: "1000.0000",
    actualizadoEn: "2026-01-01T00:00:00.000Z",
    existencias: "0.0000",
    activo: true,
    ...extra,
  };
}

export function bodega(n: number, extra: Record<string, unknown> = {}) {
  return {
    id: uuid(n),
    empresaId: EMPRESA,
    nombre: `Bodega ${n}`,
    activa: true,
    principal: false,
    filas: 2,
    columnas: 4,
    ...extra,
  };
}

export function empresa(extra: Record<string, unknown> = {}) {
  return { id: EMPRESA, nombre: "Tienda", modulos: ["vender"], ...extra };
}
