// Reglas de clientes y cartera en el núcleo: saldo y cupo por cliente, tono del avatar, textos de
// vencimiento, validación del cobro, celular y mensaje de WhatsApp, barra de antigüedad y fiado.
import { enlaces, valor, type FallaNucleo } from "./modulo";

type T = string | FallaNucleo;
interface EnlacesCartera {
  carteraSaldos(cuentas: string, clientes: string): T;
  carteraCelular(telefono: string): string | null;
  carteraRecordatorio(cliente: string, negocio: string, saldo: string, dias: number, telefono: string): T;
  carteraValidarCobro(valor: string, saldo: string): string | null | FallaNucleo;
  carteraBarra(alDia: string, unoASiete: string, masDeSiete: string): T;
  carteraFiado(cliente: string, cupo: string, saldo: string, monto: string): T;
  carteraSaldoCupo(entrada: string): T;
  carteraTono(nombre: string): number;
  carteraVencimiento(dias: number): string;
  carteraVencimientoMensaje(dias: number): string;
  carteraColumna(dias: number): string;
}
const m = () => enlaces<EnlacesCartera>();

export interface SaldoCliente {
  saldo: string;
  disponible: string;
}
/** Saldo (suma de las cuentas con ese nombre) y cupo disponible de cada cliente, en su orden. */
export function saldosDeClientes(
  cuentas: readonly { cliente: string; monto: string }[],
  clientes: readonly { nombre: string; cupo: string }[],
): SaldoCliente[] {
  return JSON.parse(
    valor(m().carteraSaldos(JSON.stringify(cuentas), JSON.stringify(clientes))),
  ) as SaldoCliente[];
}

/** Tono 1–6 del avatar según el nombre. */
export const tonoAvatar = (nombre: string): number => m().carteraTono(nombre);
/** "Vencida hace 2 días", "Vence hoy", "Vence en 1 día". */
export const textoVencimiento = (dias: number): string => m().carteraVencimiento(dias);
/** "venció hace 2 días", "vence hoy", "vence en 1 día". */
export const vencimientoEnMensaje = (dias: number): string => m().carteraVencimientoMensaje(dias);
export type ColumnaVencimiento = "vencidas" | "semana" | "adelante";
export const columnaVencimiento = (dias: number): ColumnaVencimiento =>
  m().carteraColumna(dias) as ColumnaVencimiento;

/** El número para WhatsApp (57…), o null si el teléfono no es un celular. */
export const celularWhatsApp = (telefono: string): string | null => m().carteraCelular(telefono);

/** Mensaje de error del cobro, o null si el valor sirve. */
export function validarValorCobro(v: string, saldo: string): string | null {
  const r = m().carteraValidarCobro(v, saldo);
  return r === null ? null : valor(r);
}

export interface Recordatorio {
  numero: string | null;
  mensaje: string;
  enlace: string;
}
export function recordatorio(
  cliente: string,
  negocio: string,
  saldo: string,
  dias: number,
  telefono: string,
): Recordatorio {
  return JSON.parse(valor(m().carteraRecordatorio(cliente, negocio, saldo, dias, telefono))) as Recordatorio;
}

/** Bloques (de 26) de "Al día", "1 a 7 días" y "Más de 7 días". */
export const bloquesAntiguedad = (alDia: string, unoASiete: string, mas: string): [number, number, number] =>
  JSON.parse(valor(m().carteraBarra(alDia, unoASiete, mas))) as [number, number, number];

export interface RevisionFiado {
  cabe: boolean;
  disponible: string;
  mensaje: string;
}
/** La parte a crédito de una venta frente al cupo disponible del cliente. */
export const revisarFiado = (cliente: string, cupo: string, saldo: string, monto: string): RevisionFiado =>
  JSON.parse(valor(m().carteraFiado(cliente, cupo, saldo, monto))) as RevisionFiado;

export interface EntradaSaldoCupo {
  terceroId: string;
  /** Las cuentas abiertas leídas del servicio (de todos los clientes). */
  cuentas: readonly { id: string; terceroId: string; saldo: string }[];
  /** Los cobros aún en cola. */
  cobros: readonly { cuentaId: string; valor: string }[];
  /** Lo fiado en las ventas aún en cola. */
  fiados: readonly { terceroId: string; credito: string }[];
}
/** Lo que debe el cliente para revisar su cupo, contando la cola del dispositivo. */
export const saldoParaCupo = (entrada: EntradaSaldoCupo): string =>
  JSON.parse(valor(m().carteraSaldoCupo(JSON.stringify(entrada)))) as string;
