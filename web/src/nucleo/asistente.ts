// Asistente de configuración de una empresa nueva: tipos de negocio, datos y su forma en el servicio,
// reanudación, reglas de cada paso, resumen, configuración de documentos, clave temporal y municipios.
// Cada función es una llamada al núcleo con JSON de ida y vuelta.
import { enlaces, valor, type FallaNucleo } from "./modulo";
import type { Regimen } from "./registros.tipos";

type T = string | FallaNucleo;
interface EnlacesAsistente {
  asistenteTipos(): T;
  asistenteDatos(datos: string): T;
  asistenteElegirTipo(datos: string, tipo: string): T;
  asistenteCambiarNit(datos: string, texto: string): T;
  asistenteErroresEmpresa(datos: string): T;
  asistentePuedeContinuar(paso: string, datos: string): boolean;
  asistenteFormaServidor(datos: string): T;
  asistenteReconstruir(respuesta: string): T;
  asistenteLeerCopia(texto: string): T;
  asistenteResumen(datos: string): T;
  asistenteErroresInvitado(nombre: string, correo: string): T;
  asistenteConfigDocumentos(actual: string, datos: string): T;
  asistenteAlTerminar(datos: string): T;
  asistenteClaveTemporal(bytes: number[]): string | null;
  asistenteMunicipios(consulta: string, limite: number): T;
}
const m = () => enlaces<EnlacesAsistente>();
const json = <R>(t: T): R => JSON.parse(valor(t)) as R;

export const PASOS = ["tipo", "empresa", "marca", "venta", "productos", "equipo", "resumen"] as const;
export type PasoAsistente = (typeof PASOS)[number];
export type ClaveTipoNegocio = "comercio" | "restaurante" | "taller" | "otro";
export type RolInvitado = "administrador" | "cajero" | "bodega";

export interface TipoAsistente {
  clave: ClaveTipoNegocio;
  titulo: string;
  descripcion: string;
  plantilla: string;
  modoVenta: "mostrador" | "restaurante" | "taller";
  tipoDocumento: string;
  propina: boolean;
  bodega: string;
  categorias: string[];
}

export interface EmpresaAsistente {
  razonSocial: string;
  nit: string;
  digitoVerificacion: string;
  regimen: Regimen;
  direccion: string;
  ciudad: string;
  telefono: string;
  correo: string;
}
export interface ProductoManual {
  nombre: string;
  precio: string;
}
export interface Invitado {
  nombre: string;
  correo: string;
  rol: RolInvitado;
}
export interface DatosAsistente {
  tipo?: ClaveTipoNegocio;
  modulos: string[];
  empresa: EmpresaAsistente;
  marca: { color?: string; logo?: string };
  venta: { cajas: number; bodega: string; ivaIncluido: boolean; propinaSugerida: boolean; serie: string };
  productos: { modo: "importar" | "manual" | "luego"; manuales: ProductoManual[]; importados: number };
  equipo: { invitados: Invitado[] };
}
export interface Reanudacion {
  paso: PasoAsistente;
  datos: DatosAsistente;
}
export type ErroresEmpresa = Partial<
  Record<"razonSocial" | "nit" | "ciudad" | "telefono" | "correo", string>
>;
export interface ResumenAsistente {
  filas: { etiqueta: string; valor: string }[];
  activa?: { titulo: string; texto: string };
}
export interface ProductoAlTerminar {
  nombre: string;
  categoria: string;
  precio: string;
  ivaPorcentaje: string;
  precioIncluyeIva: boolean;
  stockMinimo: string;
  campos: Record<string, never>;
}

let tipos: TipoAsistente[] | null = null;
/** Los cuatro tipos de negocio en el orden en que se ofrecen. */
export function tiposNegocio(): TipoAsistente[] {
  tipos ??= json<TipoAsistente[]>(m().asistenteTipos());
  return tipos;
}
export const tipoNegocio = (clave: string | undefined): TipoAsistente | undefined =>
  tiposNegocio().find((t) => t.clave === clave);

/** Los datos completos, con los valores por omisión donde falte o no se entienda algo. */
export const leerDatosAsistente = (datos: unknown): DatosAsistente =>
  json(m().asistenteDatos(JSON.stringify(datos ?? {})));
export const datosPorOmision = (): DatosAsistente => leerDatosAsistente({});
/** Fija el tipo, los módulos de su plantilla y la propina sugerida (solo restaurante). */
export const elegirTipo = (datos: DatosAsistente, tipo: ClaveTipoNegocio): DatosAsistente =>
  json(m().asistenteElegirTipo(JSON.stringify(datos), tipo));
/** Guarda solo los dígitos del NIT escrito (hasta 15) y recalcula su dígito de verificación. */
export const cambiarNit = (datos: DatosAsistente, texto: string): DatosAsistente =>
  json(m().asistenteCambiarNit(JSON.stringify(datos), texto));
export const erroresEmpresa = (datos: DatosAsistente): ErroresEmpresa =>
  json(m().asistenteErroresEmpresa(JSON.stringify(datos)));
/** Si el botón principal del paso está habilitado. */
export const puedeContinuar = (paso: PasoAsistente, datos: DatosAsistente): boolean =>
  m().asistentePuedeContinuar(paso, JSON.stringify(datos));
/** Lo que viaja en `datos` de PUT /onboarding. */
export const formaServidor = (datos: DatosAsistente): Record<string, unknown> =>
  json(m().asistenteFormaServidor(JSON.stringify(datos)));
/** Paso y datos desde la respuesta de GET /onboarding. */
export const reconstruir = (respuesta: unknown): Reanudacion =>
  json(m().asistenteReconstruir(JSON.stringify(respuesta ?? null)));
/** La copia del dispositivo, o null si no se puede leer. */
export const leerCopia = (texto: string): Reanudacion | null =>
  json<Reanudacion | null>(m().asistenteLeerCopia(texto));
export const resumenAsistente = (datos: DatosAsistente): ResumenAsistente =>
  json(m().asistenteResumen(JSON.stringify(datos)));
export const erroresInvitado = (
  nombre: string,
  correo: string,
): Partial<Record<"nombre" | "correo", string>> => json(m().asistenteErroresInvitado(nombre, correo));
/** La configuración de documentos `actual` con la empresa, el tipo de documento y la propina de los datos. */
export const configDocumentos = <C extends object>(actual: C | undefined, datos: DatosAsistente): C =>
  json(m().asistenteConfigDocumentos(JSON.stringify(actual ?? {}), JSON.stringify(datos)));
/** Los productos a crear (solo a mano y con nombre) y los modos de venta de la empresa al terminar. */
export const alTerminar = (datos: DatosAsistente): { productos: ProductoAlTerminar[]; modos: string[] } =>
  json(m().asistenteAlTerminar(JSON.stringify(datos)));
/** Clave temporal desde bytes aleatorios; null si los bytes no alcanzan. */
export const claveTemporalDe = (bytes: Uint8Array): string | null =>
  m().asistenteClaveTemporal(Array.from(bytes));
/** Etiquetas de municipios que contienen la consulta, sin distinguir tildes. */
export const buscarMunicipios = (consulta: string, limite = 50): string[] =>
  json(m().asistenteMunicipios(consulta, limite));
