// Importación de hojas de cálculo del núcleo: lectura de XLSX, XLS y CSV, mapeo de columnas,
// intérpretes de celdas, limpieza de filas y archivos de reporte. Cada llamada cruza una vez a
// WebAssembly con JSON; el progreso llega por la función de aviso.
import { inflateSync } from "fflate";
import { enlaces, valor, type FallaNucleo } from "./modulo";

export type Celda = string | number | null;
export type Fila = Celda[];
export type Entidad = "producto" | "cliente" | "proveedor" | "existencia" | "cartera";
export type TipoCampo =
  "texto" | "dinero" | "cantidad" | "porcentaje" | "entero" | "documento" | "telefono" | "correo" | "fecha";

export interface CampoImportacion {
  clave: string;
  etiqueta: string;
  tipo: TipoCampo;
  requerido: boolean;
  sinonimos: string[];
}
export interface PlantillaOrigen {
  id: string;
  nombre: string;
  origen: string;
  entidad: Entidad;
  columnas: Record<string, string[]>;
}
export interface ColumnaVistaPrevia {
  clave: string;
  etiqueta: string;
  formato: "" | "dinero" | "cantidad";
}

export interface Progreso {
  fase: string;
  hecho: number;
  total: number;
}
export type AlProgresar = (p: Progreso) => void;

export interface HojaLeida {
  nombre: string;
  filas: Fila[];
  filasOriginales: number[];
}
export interface ResultadoLectura {
  formato: "xlsx" | "xls" | "csv";
  hojas: HojaLeida[];
  hojaSugerida: number;
}

export type Mapeo = Record<string, number | null>;
export type Nivel = "alta" | "media" | "baja";
export interface ColumnaPropuesta {
  indice: number;
  encabezado: string;
  campo: string | null;
  confianza: number;
  nivel: Nivel | null;
}
export interface HojaPreparada {
  filaEncabezado: number;
  encabezados: string[];
  propuesta: { columnas: ColumnaPropuesta[]; mapeo: Mapeo; faltantes: string[] };
  plantilla: PlantillaOrigen | null;
}

export interface OpcionesProcesamiento {
  duplicados?: "fusionar" | string;
  permitirPrecioCero?: boolean;
  ivaPorDefecto?: string;
  categoriaPorDefecto?: string;
  categoriasExistentes?: string[];
  bodegaPorDefecto?: string;
  semilla?: string;
  tamanoLote?: number;
}
export interface EntradaProcesamiento {
  entidad: Entidad;
  filas: Fila[];
  filasOriginales: number[];
  filaEncabezado: number;
  mapeo: Mapeo;
  opciones?: OpcionesProcesamiento;
}
export interface Incidencia {
  campo: string;
  motivo: string;
  sugerencia: string;
}
export interface InformeFila {
  fila: number;
  estado: "valida" | "corregida" | "error";
  correcciones: string[];
  avisos: string[];
  errores: Incidencia[];
  original?: Fila;
}
export type Item = Record<string, unknown> & { id: string; fila: number };
export interface ResultadoProcesamiento {
  entidad: Entidad;
  filas: InformeFila[];
  salida: Item[];
  existenciasDerivadas: Item[];
  resumen: {
    total: number;
    validas: number;
    corregidas: number;
    conError: number;
    fusionadas: number;
    categoriasNuevas: string[];
  };
}

/** Una hoja leída y guardada en el núcleo: sus primeras filas (las que mira la preparación). */
export interface HojaResumida extends HojaLeida {
  totalFilas: number;
}
export interface ResumenLectura {
  formato: ResultadoLectura["formato"];
  hojas: HojaResumida[];
  hojaSugerida: number;
}
/** Lo que la revisión muestra de un procesamiento guardado en el núcleo. */
export interface ResumenProcesamiento {
  entidad: Entidad;
  resumen: ResultadoProcesamiento["resumen"];
  /** Las primeras 50 filas con error, en orden. */
  primerosErrores: InformeFila[];
  /** Los primeros ítems de la salida. */
  vistaPrevia: Item[];
  totalSalida: number;
  totalExistencias: number;
}
export type EntradaGuardada = Omit<EntradaProcesamiento, "filas" | "filasOriginales">;
/** Los ítems guardados listos para el servicio: la clave de la importación y los bloques. */
export interface EnvioImportacion {
  entidad: Entidad;
  clave: string;
  total: number;
  bloques: { id: string; indice: number; cantidad: number; items: Uint8Array }[];
}

export type Interpretacion =
  | { tipo: "vacio" }
  | { tipo: "valor"; valor: string | number; correcciones: string[] }
  | { tipo: "problema"; motivo: string; sugerencia: string };
export type DocumentoInterpretado =
  | { ok: true; valor: string; notas: string[]; esNit: boolean }
  | { ok: false; motivo: string; sugerencia: string };

/** Falla esperada de la lectura o del procesamiento, con su código y el mensaje para el usuario. */
export class ErrorImportacion extends Error {
  constructor(
    readonly codigo: string,
    mensaje: string,
  ) {
    super(mensaje);
    this.name = "ErrorImportacion";
  }
}

type T = string | FallaNucleo;
type Aviso = (fase: string, hecho: number, total: number) => void;
interface EnlacesImportar {
  importarRegistrarInflador(f: (datos: Uint8Array, tamano: number) => Uint8Array | null): void;
  // Las respuestas grandes llegan como bytes UTF-8 sobre la memoria del módulo, válidos hasta la
  // siguiente llamada; importarSoltarRespuesta suelta su memoria.
  importarLeer(bytes: Uint8Array, aviso: Aviso | null): Uint8Array;
  importarPrepararHoja(hoja: string, entidad: string, extra: string): T;
  importarFilasParaPreparar(): number;
  importarProcesar(entrada: Uint8Array, aviso: Aviso | null, cancelado: (() => boolean) | null): Uint8Array;
  importarSoltarRespuesta(): void;
  importarLeerGuardando(bytes: Uint8Array, aviso: Aviso | null): Uint8Array;
  importarProcesarGuardada(
    hoja: number,
    entrada: string,
    aviso: Aviso | null,
    cancelado: (() => boolean) | null,
  ): Uint8Array;
  importarEnvioGuardado(existencias: boolean, politica: string, tamano: number): string | null;
  importarItemsGuardados(existencias: boolean, desde: number, hasta: number): Uint8Array | null;
  importarPartesXlsx(bytes: Uint8Array): string;
  importarCalentar(filas: number): boolean;
  importarCsvErroresGuardado(encabezados: string, mapeo: string): Uint8Array | null;
  importarXlsxErroresGuardado(encabezados: string, mapeo: string): Uint8Array | null;
  importarCsvReporteGuardado(detalle: string): Uint8Array | null;
  importarCatalogo(): T;
  importarFaltantes(entidad: string, mapeo: string): T;
  importarAsignarColumna(entidad: string, mapeo: string, clave: string, columna: number): T;
  importarCrearPlantillaExcel(entidad: string): Uint8Array;
  importarInterpretar(tipo: string, celda: string, etiqueta: string): T;
  importarTextoDeCelda(celda: string): T;
  importarDigitoVerificacionNit(cuerpo: string): number;
  importarInterpretarDocumento(texto: string): string;
  importarNormalizarEncabezado(t: string): string;
  importarSimilitud(a: string, b: string): number;
  importarDetectarFilaEncabezado(filas: string): number | FallaNucleo;
  importarNombrarEncabezados(fila: string): T;
  importarCsvErrores(entidad: string, encabezados: string, mapeo: string, filas: string): Uint8Array;
  importarCsvReporte(entidad: string, items: string, detalle: string): Uint8Array | null;
  importarFormatearVistaPrevia(valor: string, formato: string): T;
  importarClaveImportacion(entidad: string, politica: string, ids: string): T;
  importarIdLote(entidad: string, ids: string): T;
  importarIdDeterminista(entidad: string, semilla: string, pares: string): T;
  importarIdDeTexto(t: string): string;
}

/** Una parte de un XLSX descomprimida antes de la lectura: sus bytes comprimidos y lo que dan. */
export interface ParteInflada {
  comprimido: Uint8Array;
  salida: Uint8Array;
}
// Las partes que la lectura en curso encuentra ya descomprimidas (descomprimirPartesXlsx).
let infladas: ParteInflada[] = [];
function mismosBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

let registrado: EnlacesImportar | null = null;
const m = (): EnlacesImportar => {
  const e = enlaces<EnlacesImportar>();
  if (registrado !== e) {
    // El núcleo no trae zlib en el navegador: infla las entradas ZIP con fflate, salvo las que ya
    // llegan descomprimidas (comparadas byte a byte con las que pide). Nunca lanza.
    e.importarRegistrarInflador((datos, tamano) => {
      const hecha = infladas.find((p) => p.salida.length === tamano && mismosBytes(p.comprimido, datos));
      if (hecha) return hecha.salida;
      try {
        const salida = inflateSync(datos, { out: new Uint8Array(tamano + 1) });
        return salida.length === tamano ? salida : null;
      } catch {
        return null;
      }
    });
    registrado = e;
  }
  return e;
};
const json = <R>(v: T): R => JSON.parse(valor(v)) as R;

type Respuesta<R> = { ok: true; resultado: R } | { ok: false; codigo: string; mensaje: string };
function respuesta<R>(texto: string): R {
  const r = JSON.parse(texto) as Respuesta<R>;
  if (!r.ok) throw new ErrorImportacion(r.codigo, r.mensaje);
  return r.resultado;
}
const decodificador = new TextDecoder();
const codificador = new TextEncoder();
/** La respuesta en bytes decodificada de inmediato (antes de otra llamada que mueva la memoria). */
function respuestaEnBytes<R>(vista: Uint8Array): R {
  let texto: string;
  try {
    texto = decodificador.decode(vista);
  } finally {
    m().importarSoltarRespuesta();
  }
  return respuesta<R>(texto);
}
/** Texto JSON como bytes UTF-8: el enlace los copia tal cual, sin recorrer el texto en JavaScript. */
function jsonEnBytes(v: unknown): Uint8Array {
  const b = codificador.encode(JSON.stringify(v));
  // Una vista propia: los Uint8Array de otro ámbito (jsdom) no pasan el chequeo de tipo del enlace.
  return new Uint8Array(b.buffer, b.byteOffset, b.byteLength);
}
const aviso = (f?: AlProgresar): Aviso | null =>
  f ? (fase, hecho, total) => f({ fase, hecho, total }) : null;

interface Catalogo {
  campos: Record<Entidad, CampoImportacion[]>;
  etiquetas: Record<Entidad, string>;
  sinonimos: string[];
  plantillas: PlantillaOrigen[];
  vistaPrevia: Record<Entidad, ColumnaVistaPrevia[]>;
  correoEjemplo: string;
}
let catalogo: Catalogo | null = null;
const cat = (): Catalogo => (catalogo ??= json<Catalogo>(m().importarCatalogo()));

export const entidadesImportacion: readonly Entidad[] = [
  "producto",
  "cliente",
  "proveedor",
  "existencia",
  "cartera",
];
/** Campos de la entidad en el orden del formulario de mapeo y de la plantilla. */
export function catalogoCampos(entidad: Entidad): CampoImportacion[] {
  return cat().campos[entidad];
}
export function etiquetaEntidad(entidad: Entidad): string {
  return cat().etiquetas[entidad];
}
/** Todos los sinónimos de todas las entidades, sin repetir. */
export function todosLosSinonimos(): string[] {
  return cat().sinonimos;
}
export function plantillasOrigen(): PlantillaOrigen[] {
  return cat().plantillas;
}
export function columnasVistaPrevia(entidad: Entidad): ColumnaVistaPrevia[] {
  return cat().vistaPrevia[entidad];
}
export function correoEjemplo(): string {
  return cat().correoEjemplo;
}

/** Lee XLSX, XLS o CSV. Lanza ErrorImportacion con el código y el mensaje de la falla. */
export function leer(bytes: Uint8Array, progreso?: AlProgresar): ResultadoLectura {
  // Una vista propia: los Uint8Array de otro ámbito (un trabajador, jsdom) no pasan el chequeo
  // de tipo del enlace.
  const propio = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return respuestaEnBytes<ResultadoLectura>(m().importarLeer(propio, aviso(progreso)));
}

export function prepararHoja(
  hoja: HojaLeida,
  entidad: Entidad,
  extra: PlantillaOrigen[] = [],
): HojaPreparada {
  // El núcleo solo mira las primeras filas: no hace falta mandarle la hoja entera.
  const n = m().importarFilasParaPreparar();
  const inicio: HojaLeida = {
    nombre: hoja.nombre,
    filas: hoja.filas.slice(0, n),
    filasOriginales: hoja.filasOriginales.slice(0, n),
  };
  return json<HojaPreparada>(
    m().importarPrepararHoja(JSON.stringify(inicio), entidad, JSON.stringify(extra)),
  );
}

/**
 * Limpia, fusiona y valida las filas. `cancelado`, si se da, se consulta en cada pausa (cada
 * 2 000 filas); al devolver true la llamada termina con ErrorImportacion "cancelado".
 */
export function procesar(
  entrada: EntradaProcesamiento,
  alProgresar?: AlProgresar,
  cancelado?: () => boolean,
): ResultadoProcesamiento {
  return respuestaEnBytes<ResultadoProcesamiento>(
    m().importarProcesar(jsonEnBytes(entrada), aviso(alProgresar), cancelado ?? null),
  );
}

/**
 * Lee como `leer` y guarda la lectura en el núcleo (reemplaza la anterior y su procesamiento);
 * devuelve de cada hoja solo sus primeras filas y cuántas tiene. Las `partes` ya descomprimidas
 * (descomprimirPartesXlsx de los mismos bytes) no se vuelven a descomprimir.
 */
export function leerGuardando(
  bytes: Uint8Array,
  progreso?: AlProgresar,
  partes: ParteInflada[] = [],
): ResumenLectura {
  const propio = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  infladas = partes;
  try {
    return respuestaEnBytes<ResumenLectura>(m().importarLeerGuardando(propio, aviso(progreso)));
  } finally {
    infladas = [];
  }
}

/**
 * Descomprime un flujo deflate crudo con el DecompressionStream de la plataforma (código nativo, en
 * su hilo); null si está dañado o no da exactamente `tamano` bytes (nunca escribe más que eso).
 */
async function inflarConFlujo(comprimido: Uint8Array, tamano: number): Promise<Uint8Array | null> {
  try {
    const flujo = new DecompressionStream("deflate-raw");
    const escritor = flujo.writable.getWriter();
    const escrito = escritor.write(comprimido as Uint8Array<ArrayBuffer>).then(() => escritor.close());
    escrito.catch(() => undefined);
    const lector = flujo.readable.getReader();
    const salida = new Uint8Array(tamano);
    let n = 0;
    for (;;) {
      const { done, value } = await lector.read();
      if (done) break;
      if (n + value.length > tamano) {
        await lector.cancel();
        return null;
      }
      salida.set(value, n);
      n += value.length;
    }
    await escrito;
    return n === tamano ? salida : null;
  } catch {
    return null;
  }
}

/** Si la plataforma trae DecompressionStream para descomprimirPartesXlsx. */
export const hayFlujosDeDescompresion = (): boolean => typeof DecompressionStream === "function";

/**
 * Las partes grandes de un XLSX (textos compartidos, estilos y hojas) descomprimidas con
 * DecompressionStream, mucho más rápido en el navegador que fflate dentro de la lectura: se dan a
 * `leerGuardando`. Una parte que así no sale queda fuera (la lectura la descomprime como siempre);
 * de otros formatos, ninguna.
 */
export async function descomprimirPartesXlsx(bytes: Uint8Array): Promise<ParteInflada[]> {
  const propio = new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const partes = JSON.parse(m().importarPartesXlsx(propio)) as {
    desde: number;
    comprimido: number;
    tamano: number;
  }[];
  const listas = await Promise.all(
    partes.map(async (p) => {
      const comprimido = propio.subarray(p.desde, p.desde + p.comprimido);
      const salida = await inflarConFlujo(comprimido, p.tamano);
      return salida ? { comprimido, salida } : null;
    }),
  );
  return listas.filter((p): p is ParteInflada => p !== null);
}

/**
 * Corre una importación pequeña de `filas` productos dentro del núcleo (libro, preparación y
 * limpieza) sin tocar lo guardado, para que el motor optimice ese código antes del primer archivo.
 * Verdadero si salió completa.
 */
export function calentarImportacion(filas = 500): boolean {
  return m().importarCalentar(filas);
}

/** Procesa la hoja `hoja` de la lectura guardada, guarda el resultado y devuelve su resumen. */
export function procesarGuardada(
  hoja: number,
  entrada: EntradaGuardada,
  alProgresar?: AlProgresar,
  cancelado?: () => boolean,
): ResumenProcesamiento {
  return respuestaEnBytes<ResumenProcesamiento>(
    m().importarProcesarGuardada(hoja, JSON.stringify(entrada), aviso(alProgresar), cancelado ?? null),
  );
}

const sinGuardado = () =>
  new ErrorImportacion("lectura_perdida", "El archivo ya no está cargado: vuelve a elegirlo.");

/**
 * La clave y los bloques de `tamano` ítems del procesamiento guardado (sus existencias iniciales
 * derivadas si `existencias`), cada bloque como el texto JSON de su lista de ítems.
 */
export function envioGuardado(existencias: boolean, politica: string, tamano: number): EnvioImportacion {
  const texto = m().importarEnvioGuardado(existencias, politica, tamano);
  if (texto === null) throw sinGuardado();
  const e = JSON.parse(texto) as Omit<EnvioImportacion, "bloques"> & { bloques: string[] };
  const bloques = e.bloques.map((id, indice) => {
    const items = m().importarItemsGuardados(existencias, indice * tamano, (indice + 1) * tamano);
    if (items === null) throw sinGuardado();
    return { id, indice, cantidad: Math.min(tamano, e.total - indice * tamano), items };
  });
  return { ...e, bloques };
}

/** filas-con-error.csv del procesamiento guardado. */
export function csvErroresGuardado(encabezados: string[], mapeo: Mapeo): Uint8Array {
  const r = m().importarCsvErroresGuardado(JSON.stringify(encabezados), JSON.stringify(mapeo));
  if (r === null) throw sinGuardado();
  return r;
}
/** filas-con-error.xlsx del procesamiento guardado: las mismas filas que el CSV, en un libro. */
export function xlsxErroresGuardado(encabezados: string[], mapeo: Mapeo): Uint8Array {
  const r = m().importarXlsxErroresGuardado(JSON.stringify(encabezados), JSON.stringify(mapeo));
  if (r === null) throw sinGuardado();
  return r;
}
/** no-importadas.csv de los ítems guardados con el detalle de la importación. */
export function csvReporteGuardado(detalle: DetalleImportacion[]): Uint8Array {
  const r = m().importarCsvReporteGuardado(JSON.stringify(detalle));
  if (r === null) throw sinGuardado();
  return r;
}

export function faltantes(entidad: Entidad, mapeo: Mapeo): string[] {
  return json<string[]>(m().importarFaltantes(entidad, JSON.stringify(mapeo)));
}
/** Da la columna al campo y se la quita a cualquier otro campo; null la quita del campo. */
export function asignarColumna(entidad: Entidad, mapeo: Mapeo, clave: string, columna: number | null): Mapeo {
  return json<Mapeo>(m().importarAsignarColumna(entidad, JSON.stringify(mapeo), clave, columna ?? -1));
}
/** Bytes de un libro XLSX de plantilla con los encabezados y ejemplos de la entidad. */
export function crearPlantillaExcel(entidad: Entidad): Uint8Array {
  return m().importarCrearPlantillaExcel(entidad);
}

export function interpretar(tipo: TipoCampo, celda: Celda, etiqueta: string): Interpretacion {
  return json<Interpretacion>(m().importarInterpretar(tipo, JSON.stringify(celda), etiqueta));
}
export function textoDeCelda(celda: Celda): string {
  return valor(m().importarTextoDeCelda(JSON.stringify(celda)));
}
/** Dígito de verificación de un NIT (cuerpo solo dígitos). */
export function digitoVerificacionNit(cuerpo: string): number {
  const d = m().importarDigitoVerificacionNit(cuerpo);
  if (d < 0) throw new Error(`digitoVerificacionNit: "${cuerpo}" no es solo dígitos`);
  return d;
}
export function interpretarDocumento(texto: string): DocumentoInterpretado {
  return JSON.parse(m().importarInterpretarDocumento(texto)) as DocumentoInterpretado;
}
export function normalizarEncabezado(texto: string): string {
  return m().importarNormalizarEncabezado(texto);
}
export function similitud(a: string, b: string): number {
  return m().importarSimilitud(a, b);
}
export function detectarFilaEncabezado(filas: Fila[]): number {
  return valor(m().importarDetectarFilaEncabezado(JSON.stringify(filas)));
}
export function nombrarEncabezados(fila: Fila): string[] {
  return json<string[]>(m().importarNombrarEncabezados(JSON.stringify(fila)));
}

/** Bytes de filas-con-error.csv (UTF-8 con marca de orden y líneas CR LF), listos para descargar. */
export function csvErrores(
  entidad: Entidad,
  encabezados: string[],
  mapeo: Mapeo,
  filas: InformeFila[],
): Uint8Array {
  return m().importarCsvErrores(
    entidad,
    JSON.stringify(encabezados),
    JSON.stringify(mapeo),
    JSON.stringify(filas),
  );
}
export interface DetalleImportacion {
  id: string;
  accion: "creado" | "actualizado" | "omitido" | "rechazado";
  motivo?: string;
}
/** Bytes de no-importadas.csv a partir de los ítems enviados y el detalle de la importación. */
export function csvReporte(entidad: Entidad, items: Item[], detalle: DetalleImportacion[]): Uint8Array {
  const r = m().importarCsvReporte(entidad, JSON.stringify(items), JSON.stringify(detalle));
  if (r === null) throw new Error("csvReporte: los ítems y el detalle deben ser listas");
  return r;
}
/** Valor de la tabla de revisión: "—" si está vacío; números con formato colombiano. */
export function formatearVistaPrevia(v: unknown, formato: ColumnaVistaPrevia["formato"]): string {
  return valor(m().importarFormatearVistaPrevia(v === undefined ? "" : JSON.stringify(v), formato));
}

export function claveImportacion(entidad: Entidad, politica: string, ids: string[]): string {
  return valor(m().importarClaveImportacion(entidad, politica, JSON.stringify(ids)));
}
export function idLote(entidad: Entidad, ids: string[]): string {
  return valor(m().importarIdLote(entidad, JSON.stringify(ids)));
}
/** Id con forma de UUID que depende solo del contenido; las claves con undefined cuentan. */
export function idDeterminista(entidad: string, semilla: string, item: Record<string, unknown>): string {
  const pares = Object.keys(item).map((k) => (item[k] === undefined ? [k] : [k, item[k]]));
  return valor(m().importarIdDeterminista(entidad, semilla, JSON.stringify(pares)));
}
export function idDeTexto(texto: string): string {
  return m().importarIdDeTexto(texto);
}
