// Tipos de la vista de venta: el ítem del catálogo que leen las fichas, el carrito y los totales, y el
// estado de la venta en curso.

export type ModoVenta = "mostrador" | "restaurante" | "taller";
export const MODOS: readonly ModoVenta[] = ["mostrador", "restaurante", "taller"];
export const ETIQUETA_MODO: Record<ModoVenta, string> = {
  mostrador: "Mostrador",
  restaurante: "Restaurante",
  taller: "Taller",
};

/** Categoría reservada para el producto de servicio y los ítems libres: nunca sale en la cuadrícula. */
export const CATEGORIA_SERVICIOS = "Servicios";

export interface ItemCatalogo {
  id: string;
  nombre: string;
  categoria: string;
  /** Precio de lista (texto decimal). */
  precio: string;
  ivaPorcentaje: string;
  /** Solo un false explícito suma el IVA encima del precio. */
  precioIncluyeIva?: boolean;
  /** Unidades disponibles, ya descontadas las ventas que esperan en la cola. */
  stock: string;
  stockMinimo: string;
  tono: number;
  arte: "caja";
  codigoBarras?: string;
  esServicio: boolean;
  ficha?: { icono?: string; tono?: number };
  /** Ítem libre de servicio (se vende a su propio precio, sin inventario). */
  libre?: boolean;
  /** Se vende por peso: su cantidad lleva decimales, en `unidadPeso` ("kg", "g" o "lb"). */
  porPeso?: boolean;
  unidadPeso?: string;
}

/** Decimales de una cantidad por peso (los mismos que guarda el sistema). */
export const DECIMALES_PESO = 4;

/** Una cantidad sin el ruido de la suma en coma flotante (1,1 − 1 = 0,1, no 0,10000000000000009). */
export const redondearCantidad = (n: number): number =>
  Math.round(n * 10 ** DECIMALES_PESO) / 10 ** DECIMALES_PESO;

export interface ItemLibre {
  id: string;
  descripcion: string;
  /** Pesos enteros. */
  precio: string;
  ivaPorcentaje: "0";
}

export interface Extras {
  descuentos: Record<string, string>;
  notas: Record<string, string>;
  libres: ItemLibre[];
  descuentoGlobal: string;
  propinaPorcentaje: string | null;
  propinaValor: string | null;
  propinaQuitada: boolean;
  clienteId: string | null;
}

export const extrasIniciales = (): Extras => ({
  descuentos: {},
  notas: {},
  libres: [],
  descuentoGlobal: "0",
  propinaPorcentaje: null,
  propinaValor: null,
  propinaQuitada: false,
  clienteId: null,
});

/** Unidades (o peso, con decimales) por id de ítem. */
export type Cantidades = Record<string, number>;
export type Contexto = Record<string, string>;

/** Campos de contexto de cada modo, en orden. */
export interface CampoContexto {
  clave: string;
  etiqueta: string;
  entrada: "texto" | "digitos" | "pesos";
}
export const CAMPOS_CONTEXTO: Record<ModoVenta, readonly CampoContexto[]> = {
  mostrador: [],
  restaurante: [
    { clave: "mesa", etiqueta: "Mesa", entrada: "texto" },
    { clave: "mesero", etiqueta: "Mesero", entrada: "texto" },
    { clave: "comensales", etiqueta: "Comensales", entrada: "digitos" },
  ],
  taller: [
    { clave: "equipo", etiqueta: "Equipo", entrada: "texto" },
    { clave: "falla", etiqueta: "Falla reportada", entrada: "texto" },
    { clave: "tecnico", etiqueta: "Técnico", entrada: "texto" },
    { clave: "anticipo", etiqueta: "Anticipo (en pesos)", entrada: "pesos" },
  ],
};

/** Cuenta de restaurante puesta en espera (se guarda en `tolvena.cuentas-abiertas`). */
export interface CuentaAbierta {
  id: string;
  etiqueta: string;
  creadoEn: string;
  cantidades: Cantidades;
  extras: Extras;
  modo: ModoVenta;
  contexto: Contexto;
}
