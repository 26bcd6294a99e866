// El producto como entidad del motor de formularios: sus campos propios y después los campos extra
// de producto de la plantilla. El código de barras y la ficha van aparte en el formulario. Las
// claves de campo de una entidad van en minúsculas con guion bajo (iva_porcentaje ↔ ivaPorcentaje).
import { camposDeEntidad } from "../nucleo/plantillas";
import type { CampoEntidadEntrada, DefinicionEntidadEntrada } from "../nucleo/registros.tipos";
import type { Ficha } from "../ui/FichaProducto";
import type { CuerpoProducto } from "./consultas";
import type { ProductoGestion } from "./lista";

export const CAMPOS_PROPIOS: CampoEntidadEntrada[] = [
  { clave: "sku", etiqueta: "Código (SKU)", tipo: "texto", obligatorio: true },
  { clave: "nombre", etiqueta: "Nombre", tipo: "texto", obligatorio: true },
  { clave: "categoria", etiqueta: "Categoría", tipo: "texto", obligatorio: true },
  { clave: "precio", etiqueta: "Precio de venta", tipo: "dinero", obligatorio: true },
  { clave: "iva_porcentaje", etiqueta: "IVA (%)", tipo: "numero", obligatorio: true },
  {
    clave: "precio_incluye_iva",
    etiqueta: "El precio ya incluye IVA",
    tipo: "si_no",
    ayuda: "Es lo habitual en el comercio. Si no, el IVA se suma al precio al cobrar.",
  },
  { clave: "stock_minimo", etiqueta: "Existencia mínima", tipo: "numero", obligatorio: true },
  {
    clave: "activo",
    etiqueta: "Producto activo",
    tipo: "si_no",
    ayuda: "Los productos inactivos no se pueden vender.",
  },
];
const PROPIAS = new Set(CAMPOS_PROPIOS.map((c) => c.clave));

let entidad: DefinicionEntidadEntrada | null = null;
export function entidadProducto(): DefinicionEntidadEntrada {
  entidad ??= {
    clave: "producto",
    etiqueta: "Producto",
    etiquetaPlural: "Productos",
    campos: [...CAMPOS_PROPIOS, ...camposDeEntidad("producto_extra")],
  };
  return entidad;
}
export const camposExtra = () => entidadProducto().campos.filter((c) => !PROPIAS.has(c.clave));

/** 18500.0000 → 18500; 2.50 → 2.5. */
export const sinCerosFinales = (t: string): string =>
  t.includes(".") ? t.replace(/0+$/, "").replace(/\.$/, "") : t;

const numero = (t: string): number | string => {
  const n = Number(t);
  return t.trim() !== "" && Number.isFinite(n) ? n : t;
};

/** Valores iniciales: los de un producto nuevo, o los del existente con todas sus entradas de campos. */
export function valoresIniciales(p?: ProductoGestion): Record<string, unknown> {
  if (!p) return { iva_porcentaje: 19, precio_incluye_iva: true, stock_minimo: 0, activo: true };
  const { ficha: _ficha, ...campos } = p.campos ?? {};
  return {
    ...campos,
    sku: p.sku,
    nombre: p.nombre,
    categoria: p.categoria,
    precio: sinCerosFinales(p.precio),
    iva_porcentaje: numero(sinCerosFinales(p.ivaPorcentaje)),
    precio_incluye_iva: p.precioIncluyeIva,
    stock_minimo: numero(sinCerosFinales(p.stockMinimo)),
    activo: p.activo,
  };
}

const textoDe = (v: unknown, omision: string): string =>
  v === undefined || v === null || v === "" ? omision : String(v);

/**
 * El producto a enviar con los datos ya validados. `campos` conserva las entradas que el producto
 * ya tenía (otras vistas guardan ahí lo suyo) y suma los campos extra del formulario y la ficha.
 */
export function construirCuerpo(
  datos: Record<string, unknown>,
  codigoBarras: string,
  ficha: Ficha | undefined,
  previo?: ProductoGestion,
): CuerpoProducto {
  const campos: Record<string, unknown> = { ...(previo?.campos ?? {}) };
  for (const c of camposExtra()) delete campos[c.clave];
  delete campos.ficha;
  for (const [k, v] of Object.entries(datos)) if (!PROPIAS.has(k)) campos[k] = v;
  if (ficha) campos.ficha = ficha;
  const cuerpo: CuerpoProducto = {
    sku: textoDe(datos.sku, ""),
    nombre: textoDe(datos.nombre, ""),
    categoria: textoDe(datos.categoria, "General"),
    precio: textoDe(datos.precio, "0"),
    ivaPorcentaje: textoDe(datos.iva_porcentaje, "0"),
    stockMinimo: textoDe(datos.stock_minimo, "0"),
    precioIncluyeIva: datos.precio_incluye_iva !== false,
    activo: datos.activo !== false,
    campos,
  };
  if (codigoBarras.trim()) cuerpo.codigoBarras = codigoBarras.trim();
  return cuerpo;
}
