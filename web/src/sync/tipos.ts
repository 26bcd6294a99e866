// Registros que viajan por la cola de comandos.

export const TIPOS_COMANDO = [
  "venta.crear",
  "venta.anular",
  "inventario.contar",
  "inventario.trasladar",
  "cobro.registrar",
  "caja.abrir",
  "caja.cerrar",
  "caja.movimiento",
] as const;
export type TipoComando = (typeof TIPOS_COMANDO)[number];

/** Nombre de cada tipo en la vista de sincronización. */
export const ETIQUETA_COMANDO: Record<TipoComando, string> = {
  "venta.crear": "Venta",
  "venta.anular": "Anulación de venta",
  "inventario.contar": "Conteo de inventario",
  "inventario.trasladar": "Traslado de existencias",
  "cobro.registrar": "Cobro",
  "caja.abrir": "Apertura de caja",
  "caja.cerrar": "Cierre de caja",
  "caja.movimiento": "Movimiento de caja",
};

/** Un comando exactamente como se encola y como se envía. */
export interface Command {
  id: string;
  dispositivoId: string;
  tipo: TipoComando;
  payload: unknown;
  creadoEn: string;
}

export type EstadoEntrada = "pendiente" | "aplicado" | "duplicado" | "rechazado";

export interface EntradaCola {
  seq: number;
  comando: Command;
  estado: EstadoEntrada;
  intentos: number;
  error?: string;
}

export type ConteoCola = Record<EstadoEntrada, number>;

/** Respuesta del servicio por comando. */
export interface ResultadoComando {
  id: string;
  estado: "aplicado" | "duplicado" | "rechazado" | "reintentar";
  error?: string;
  /** Lo que un comando aplicado avisa (p. ej. una venta fechada antes de que existiera la empresa). */
  aviso?: string;
}

/** Producto o tercero tal como llega en la descarga del catálogo; se guarda entero. */
export interface RegistroCatalogo {
  id: string;
  actualizadoEn?: string;
  eliminadoEn?: string | null;
  [campo: string]: unknown;
}

export interface PaginaCatalogo {
  productos: RegistroCatalogo[];
  terceros: RegistroCatalogo[];
  cursor: string | null;
  cursorId?: string | null;
  hayMas: boolean;
}
