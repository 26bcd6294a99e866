// Cuentas de la caja en el núcleo: estado de caja, cierre, comprobante, aviso posterior y contador.
import { enlaces, valor, type FallaNucleo } from "./modulo";

type T = string | FallaNucleo;
interface EnlacesCaja {
  estadoCaja(json: string): T;
  registroCierre(json: string): T;
  comprobanteCierre(json: string): T;
  avisoPosterior(json: string): T;
  totalContador(json: string): T;
  cuadre(esperado: string, contado: string): T;
  conteoDesdeTexto(t: string): number;
  ajustarConteo(actual: number, delta: number): number;
}
const m = () => enlaces<EnlacesCaja>();
const json = <R>(v: T): R => JSON.parse(valor(v)) as R;

/** Billetes de 100 000 a 2 000 y monedas de 1 000 a 50, en el orden del contador. */
export const DENOMINACIONES = [100000, 50000, 20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50] as const;
export const PRIMERA_MONEDA = 6;

export type MapaMontos = Record<string, string>;
export interface MovimientoVista {
  id: string;
  tipo: "ingreso" | "retiro" | "gasto";
  valor: string;
  motivo: string;
  motivoCodigo?: string;
  creadoEn: string;
}
export interface UltimoCierreServicio {
  turnoId: string;
  valorEsperado: string | null;
  ajustePosterior: { efectivo: string; ventas: number; cobros: number };
}
export interface EstadoCaja {
  nombre: string;
  turno: string;
  abierta: boolean;
  turnoId?: string;
  contadoInicial: string;
  esperado: string;
  ventasEfectivo: string;
  propinas: MapaMontos;
  ingresos: string;
  retiros: string;
  gastos: string;
  redondeo?: string;
  /** Ventas con tarjeta y por transferencia: no entran al cajón. */
  ventasOtrosMedios?: MapaMontos;
  movimientos: MovimientoVista[];
  ultimoCierre: UltimoCierreServicio | null;
}
export interface RegistroCierre {
  caja: string;
  cerradoEn: string;
  inicial: string;
  ventasEfectivo: string;
  propinas: MapaMontos;
  ingresos: string;
  retiros: string;
  gastos: string;
  esperado: string;
  contado: string;
  diferencia: string;
  nota: string;
  turnoId?: string;
  redondeo?: string;
  ventasOtrosMedios?: MapaMontos;
  /** Solo en memoria: los movimientos del turno cerrado (el registro guardado no los lleva). */
  movimientos?: MovimientoVista[];
}
export interface ResumenTiquete {
  empresa: string;
  numero: string;
  fecha: string;
  lineas: { cantidad: string; descripcion: string; total: string }[];
  total: string;
  pie?: string;
}
export interface Cuadre {
  diferencia: string;
  estado: "cuadra" | "faltan" | "sobran";
  monto: string;
}
export interface AvisoPosterior {
  ventas: number;
  cobros: number;
  efectivo: string;
  ahoraDeberiaHaber: string;
  texto: string;
}

/** `estadoTurno` es la respuesta de `/caja/turnos/actual`; la hora de apertura llega ya formateada. */
export const estadoCaja = (estadoTurno: unknown, persona: string, horaApertura: string): EstadoCaja =>
  json(m().estadoCaja(JSON.stringify({ estadoTurno, persona, horaApertura })));
export const registroCierre = (
  estado: EstadoCaja,
  contado: string,
  nota: string,
  cerradoEn: string,
): RegistroCierre => json(m().registroCierre(JSON.stringify({ estado, contado, nota, cerradoEn })));
export const comprobanteCierre = (cierre: RegistroCierre, fecha: string): ResumenTiquete =>
  json(m().comprobanteCierre(JSON.stringify({ cierre, fecha })));
export const avisoPosterior = (
  cierre: RegistroCierre,
  ultimoCierre: { turno: unknown; resumen: unknown } | null,
): AvisoPosterior | null => json(m().avisoPosterior(JSON.stringify({ cierre, ultimoCierre })));
export const totalContador = (
  conteos: readonly number[],
  totalEscrito?: string | null,
): { total: string; piezas: number } =>
  json(m().totalContador(JSON.stringify({ conteos, totalEscrito: totalEscrito ?? undefined })));
export const cuadre = (esperado: string, contado: string): Cuadre => json(m().cuadre(esperado, contado));
export const conteoDesdeTexto = (texto: string): number => m().conteoDesdeTexto(texto);
export const ajustarConteo = (actual: number, delta: number): number => m().ajustarConteo(actual, delta);
