// El destino de una importación (`destinoImportacion`): las llamadas al servicio con la sesión, y
// cada respuesta revisada contra su forma. Una falla de iniciar, enviar un bloque, finalizar o
// simular llega como ErrorDestino, reintentable cuando la conexión o el servicio fallaron de paso.
import { esReintentable, type ClienteApi, type Esquema } from "../../sync/api";
import type { DetalleImportacion, Entidad } from "../../nucleo/importar";

export type Politica = "omitir" | "actualizar";
export type EstadoImportacion = "en_curso" | "completada" | "con_errores" | "deshecha";

export interface Importacion {
  id: string;
  entidad: Entidad;
  archivo: string;
  usuarioNombre: string;
  politica: Politica;
  estado: EstadoImportacion;
  totalFilas: number;
  totalBloques: number;
  bloquesAplicados: number;
  resumen: Record<string, number>;
  padreId: string | null;
  creadaEn: string;
  completadaEn: string | null;
  deshechaEn: string | null;
  deshechaPor: string | null;
}
export interface ResultadoBloque {
  indice: number;
  creados: number;
  actualizados: number;
  omitidos: number;
  rechazados: number;
  detalle: DetalleImportacion[];
  repetido?: boolean;
}
export interface RespuestaInicio {
  importacion: Importacion;
  bloquesAplicados: number[];
  repetida: boolean;
}
export interface PlanDeshacer {
  posible: boolean;
  bloqueos: string[];
  efecto: {
    productosDesactivados: number;
    productosRestaurados: number;
    tercerosDesactivados: number;
    tercerosRestaurados: number;
    movimientosRevertidos: number;
    cuentasAnuladas: number;
  };
}
export interface PedidoInicio {
  clave: string;
  entidad: Entidad;
  archivo: string;
  politica: Politica;
  totalFilas: number;
  totalBloques: number;
  padreId?: string;
}

/** Los ítems de un bloque como el texto JSON de su lista, en bytes UTF-8 (así los arma el trabajador). */
export type ItemsJson = Uint8Array;

export interface DestinoImportacion {
  iniciar(p: PedidoInicio): Promise<RespuestaInicio>;
  enviarBloque(importacionId: string, indice: number, items: ItemsJson): Promise<ResultadoBloque>;
  finalizar(importacionId: string, parcial: boolean): Promise<Importacion>;
  simular(entidad: Entidad, politica: Politica, items: ItemsJson): Promise<ResultadoBloque>;
  historial(): Promise<Importacion[]>;
  revisarDeshacer(importacionId: string): Promise<PlanDeshacer>;
  deshacer(importacionId: string): Promise<PlanDeshacer>;
}

export class ErrorDestino extends Error {
  constructor(
    mensaje: string,
    readonly reintentable: boolean,
  ) {
    super(mensaje);
    this.name = "ErrorDestino";
  }
}

// --- Formas de las respuestas ---

type Obj = Record<string, unknown>;
const esObj = (v: unknown): v is Obj => typeof v === "object" && v !== null && !Array.isArray(v);
const esNum = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);
const esTextoONulo = (v: unknown) => v === null || typeof v === "string";
const ENTIDADES = ["producto", "cliente", "proveedor", "existencia", "cartera"];
const ESTADOS = ["en_curso", "completada", "con_errores", "deshecha"];
const ACCIONES = ["creado", "actualizado", "omitido", "rechazado"];

function falla(campo: string) {
  return { ok: false as const, fallas: [{ campo, mensaje: "Valor no válido" }] };
}

function revisarImportacion(v: unknown): string | null {
  if (!esObj(v)) return "importacion";
  if (typeof v.id !== "string") return "id";
  if (!ENTIDADES.includes(v.entidad as string)) return "entidad";
  for (const k of ["archivo", "usuarioNombre", "creadaEn"]) if (typeof v[k] !== "string") return k;
  if (v.politica !== "omitir" && v.politica !== "actualizar") return "politica";
  if (!ESTADOS.includes(v.estado as string)) return "estado";
  for (const k of ["totalFilas", "totalBloques", "bloquesAplicados"]) if (!esNum(v[k])) return k;
  if (!esObj(v.resumen) || !Object.values(v.resumen).every(esNum)) return "resumen";
  for (const k of ["padreId", "completadaEn", "deshechaEn", "deshechaPor"]) if (!esTextoONulo(v[k])) return k;
  return null;
}

export const esquemaImportacion: Esquema<Importacion> = (v) => {
  const c = revisarImportacion(v);
  return c ? falla(c) : { ok: true, valor: v as Importacion };
};
export const esquemaHistorial: Esquema<Importacion[]> = (v) => {
  if (!Array.isArray(v)) return falla("historial");
  for (const i of v) {
    const c = revisarImportacion(i);
    if (c) return falla(c);
  }
  return { ok: true, valor: v as Importacion[] };
};
export const esquemaResultadoBloque: Esquema<ResultadoBloque> = (v) => {
  if (!esObj(v)) return falla("resultado");
  for (const k of ["indice", "creados", "actualizados", "omitidos", "rechazados"])
    if (!esNum(v[k])) return falla(k);
  if (!Array.isArray(v.detalle)) return falla("detalle");
  for (const d of v.detalle)
    if (!esObj(d) || typeof d.id !== "string" || !ACCIONES.includes(d.accion as string))
      return falla("detalle");
  if (v.repetido !== undefined && typeof v.repetido !== "boolean") return falla("repetido");
  return { ok: true, valor: v as unknown as ResultadoBloque };
};
export const esquemaInicio: Esquema<RespuestaInicio> = (v) => {
  if (!esObj(v)) return falla("inicio");
  const c = revisarImportacion(v.importacion);
  if (c) return falla(c);
  if (!Array.isArray(v.bloquesAplicados) || !v.bloquesAplicados.every(esNum))
    return falla("bloquesAplicados");
  if (typeof v.repetida !== "boolean") return falla("repetida");
  return { ok: true, valor: v as unknown as RespuestaInicio };
};
export const esquemaPlan: Esquema<PlanDeshacer> = (v) => {
  if (!esObj(v) || typeof v.posible !== "boolean") return falla("posible");
  if (!Array.isArray(v.bloqueos) || !v.bloqueos.every((b) => typeof b === "string")) return falla("bloqueos");
  if (!esObj(v.efecto) || !Object.values(v.efecto).every(esNum)) return falla("efecto");
  return { ok: true, valor: v as unknown as PlanDeshacer };
};

/** Convierte una falla de la API en ErrorDestino (con su mensaje y si vale la pena repetir). */
export function aErrorDestino(falla: unknown): ErrorDestino {
  if (falla instanceof ErrorDestino) return falla;
  const mensaje = falla instanceof Error && falla.message ? falla.message : "Error desconocido";
  return new ErrorDestino(mensaje, esReintentable(falla));
}

const codificador = new TextEncoder();
/** El cuerpo `{...campos, "items": <lista>}` con la lista ya escrita, sin volver a recorrerla. */
export function cuerpoConItems(campos: Record<string, unknown>, items: ItemsJson): Uint8Array<ArrayBuffer> {
  const inicio = JSON.stringify(campos);
  const antes = codificador.encode(`${inicio.slice(0, -1)}${inicio.length > 2 ? "," : ""}"items":`);
  const cuerpo = new Uint8Array(antes.length + items.length + 1);
  cuerpo.set(antes);
  cuerpo.set(items, antes.length);
  cuerpo[cuerpo.length - 1] = 0x7d; // }
  return cuerpo;
}

export function crearDestinoImportacion(api: ClienteApi): DestinoImportacion {
  const envolver = async <T>(f: () => Promise<T>): Promise<T> => {
    try {
      return await f();
    } catch (e) {
      throw aErrorDestino(e);
    }
  };
  const id = (v: string) => encodeURIComponent(v);
  return {
    iniciar: (p) =>
      envolver(() => api.pedir("/importaciones", { metodo: "POST", cuerpo: p, esquema: esquemaInicio })),
    enviarBloque: (importacionId, indice, items) =>
      envolver(() =>
        api.pedir(`/importaciones/${id(importacionId)}/bloques/${indice}`, {
          metodo: "POST",
          cuerpoJson: cuerpoConItems({}, items),
          esquema: esquemaResultadoBloque,
        }),
      ),
    finalizar: (importacionId, parcial) =>
      envolver(() =>
        api.pedir(`/importaciones/${id(importacionId)}/finalizar`, {
          metodo: "POST",
          cuerpo: { parcial },
          esquema: esquemaImportacion,
        }),
      ),
    simular: (entidad, politica, items) =>
      envolver(() =>
        api.pedir("/importaciones/simular", {
          metodo: "POST",
          cuerpoJson: cuerpoConItems({ entidad, politica }, items),
          esquema: esquemaResultadoBloque,
        }),
      ),
    historial: () => api.pedir("/importaciones", { esquema: esquemaHistorial }),
    revisarDeshacer: (importacionId) =>
      api.pedir(`/importaciones/${id(importacionId)}/deshacer`, { esquema: esquemaPlan }),
    deshacer: (importacionId) =>
      api.pedir(`/importaciones/${id(importacionId)}/deshacer`, { metodo: "POST", esquema: esquemaPlan }),
  };
}
