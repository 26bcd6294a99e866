// Documentos del negocio: modelo imprimible, página HTML y texto plano, tiquete simple, hojas de
// etiquetas y dibujos de códigos de barras. Todas las reglas viven en el núcleo; aquí solo se
// convierten tipos y se leen de la página las fichas de diseño que copian los documentos.
import { enlaces, valor, type FallaNucleo } from "./modulo";
// El resumen del tiquete simple tiene la misma forma que el comprobante de cierre de caja.
import type { ResumenTiquete } from "./caja";
import type { AnchoPapel, ConfigDocumentosEntrada, DocumentoEmitido, TipoDocumento } from "./registros";

export interface SeccionDocumento {
  clave: string;
  etiqueta: string;
  siempre: boolean;
  porDefecto: boolean;
}
export interface DefinicionTipo {
  tipo: TipoDocumento;
  nombre: string;
  titulo: string;
  fiscal: boolean;
  conValor: boolean;
  ancho: AnchoPapel;
  opcional: boolean;
  secciones: SeccionDocumento[];
}
export interface PlantillaResuelta {
  tipo: TipoDocumento;
  ancho: AnchoPapel;
  secciones: Record<string, boolean>;
  pie?: string;
}

export interface ClienteDocumento {
  nombre?: string;
  documento?: string;
  direccion?: string;
  telefono?: string;
  correo?: string;
}
export interface LineaDocumento {
  descripcion: string;
  cantidad: string;
  unitario: string;
  descuento?: string;
  nota?: string;
  tipoImpuesto?: "iva" | "inc" | "ninguno";
  tarifa?: string;
}
export interface DatosDocumento {
  id: string;
  tipo: TipoDocumento | string;
  serie: string;
  numero: string;
  fecha: string;
  cajero?: string;
  cliente?: ClienteDocumento;
  lineas: LineaDocumento[];
  descuentoGlobal?: string;
  propina?: string;
  pagos?: { metodo: string; valor: string }[];
  recibido?: string;
  saldo?: string;
  extras?: Record<string, string>;
}
/** Datos de una venta tal como los entrega el cobro. */
export interface DatosVenta {
  id: string;
  numero: string;
  fecha: string;
  metodo: "efectivo" | "tarjeta" | "transferencia" | "credito" | "mixto";
  pagos?: { metodo: string; valor: string }[];
  recibido?: string;
  cliente?: ClienteDocumento;
  contexto?: Record<string, string>;
  propina?: string;
  descuentoGlobal?: string;
  cajero?: string;
  lineas: {
    descripcion: string;
    cantidad: string;
    unitario: string;
    ivaPorcentaje: string;
    descuento?: string;
    nota?: string;
  }[];
}
/** La configuración de documentos de la empresa (el registro ConfigDocumentos). */
export type ConfiguracionDocumentos = ConfigDocumentosEntrada;

export type Bloque =
  | { tipo: "logo"; src: string }
  | { tipo: "texto"; texto: string; alinear: "centro" | "izquierda"; estilo: "normal" | "fuerte" | "grande" }
  | { tipo: "linea" }
  | { tipo: "fila"; izq: string; der: string; estilo: "normal" | "fuerte" | "grande" }
  | {
      tipo: "tabla";
      columnas: { titulo: string; alinear: "izq" | "der"; peso: number }[];
      filas: string[][];
    }
  | { tipo: "codigo"; valor: string; rotulo: string }
  | { tipo: "espacio" };
export interface ModeloImprimible {
  tipo: TipoDocumento;
  titulo: string;
  numero: string;
  ancho: AnchoPapel;
  bloques: Bloque[];
}
export interface TotalesDocumento {
  netos: string[];
  netosFinales: string[];
  impuestos: { tipo: "iva" | "inc"; tarifa: string; base: string; impuesto: string }[];
  totalVenta: string;
  totalImpuestos: string;
  subtotal: string;
  descuentos: string;
  propina: string;
  total: string;
}
export interface DocumentoGenerado {
  modelo: ModeloImprimible;
  html: string;
  texto: string;
  datos: DatosDocumento;
  totales: TotalesDocumento;
  /** La entrada del historial de documentos emitidos de este documento. */
  emitido: DocumentoEmitido;
}
export interface ProductoEtiqueta {
  nombre: string;
  codigoBarras?: string | null;
  precio: string;
  copias: string | number;
}
export type DisenoEtiqueta = "rollo" | "a4";
export interface HojaEtiquetas {
  diseno: DisenoEtiqueta;
  paginas: { nombre: string; codigo: string; precio: string }[][];
  html: string;
}
export interface ModosVenta {
  restaurante?: boolean;
  taller?: boolean;
}

interface EnlacesDocumentos {
  documentosGenerar(j: string): string | FallaNucleo;
  documentosTiquete(j: string): string | FallaNucleo;
  documentosEtiquetas(j: string): string | FallaNucleo;
  documentosTipos(): string | FallaNucleo;
  documentosActivos(j: string): string | FallaNucleo;
  documentosPlantilla(j: string): string | FallaNucleo;
  documentosDividir(j: string): string | FallaNucleo;
  documentosMuestra(j: string): string | FallaNucleo;
  documentosUsaTiqueteSimple(tipo: string, ancho: string, puente: boolean): boolean;
  svgEan(codigo: string): string | null;
  svgCodigo128(texto: string): string | null;
}
const m = () => enlaces<EnlacesDocumentos>();

function llamar<T>(respuesta: string | FallaNucleo): T {
  const r: unknown = JSON.parse(valor(respuesta));
  if (typeof r === "object" && r !== null && "error" in r) throw new Error(String(r.error));
  return r as T;
}

/** Fichas que copia la página de un documento. */
export const FICHAS_DOCUMENTO = [
  "--fuente-mono",
  "--fuente-texto",
  "--texto-xs",
  "--texto-sm",
  "--texto-lg",
  "--peso-normal",
  "--peso-fuerte",
  "--peso-negro",
  "--espacio-1",
  "--espacio-2",
  "--espacio-4",
  "--espacio-px",
  "--interlineado-normal",
  "--paleta-blanco",
  "--paleta-tinta",
  "--papel-58",
  "--papel-80",
  "--papel-a4",
  "--papel-margen",
  "--papel-borde",
  "--papel-codigo",
] as const;
/** Fichas que copia la página del tiquete simple, en su orden. */
export const FICHAS_TIQUETE = [
  "--fuente-texto",
  "--texto-xs",
  "--texto-sm",
  "--peso-medio",
  "--peso-fuerte",
  "--espacio-1",
  "--espacio-2",
  "--espacio-3",
  "--interlineado-normal",
  "--paleta-blanco",
  "--paleta-tinta",
  "--espacio-px",
] as const;

/**
 * Valores actuales de las fichas en el elemento raíz de la aplicación. Sin documento (o sin
 * valores) devuelve {} y el núcleo usa los de la hoja de estilo de la interfaz.
 */
export function leerFichas(nombres: readonly string[], raiz?: Element): Record<string, string> {
  const elemento = raiz ?? (typeof document === "undefined" ? undefined : document.documentElement);
  if (!elemento || typeof getComputedStyle === "undefined") return {};
  const estilo = getComputedStyle(elemento);
  const r: Record<string, string> = {};
  for (const n of nombres) {
    const v = estilo.getPropertyValue(n).trim();
    if (v !== "") r[n] = v;
  }
  return r;
}

export interface OpcionesDocumento {
  config?: ConfiguracionDocumentos;
  tipo?: TipoDocumento;
  /** Cliente escrito para esta impresión ("A nombre de"). */
  cliente?: { nombre?: string; documento?: string };
  fichas?: Record<string, string>;
}

/** Modelo, página HTML y texto de un documento, desde sus datos. */
export function generarDocumento(datos: DatosDocumento, opciones: OpcionesDocumento = {}): DocumentoGenerado {
  return llamar(
    m().documentosGenerar(
      JSON.stringify({ ...opciones, datos, fichas: opciones.fichas ?? leerFichas(FICHAS_DOCUMENTO) }),
    ),
  );
}

/** Lo mismo desde los datos de una venta, para el tipo pedido (por defecto "tiquete"). */
export function generarDocumentoDeVenta(
  venta: DatosVenta,
  opciones: OpcionesDocumento = {},
): DocumentoGenerado {
  return llamar(
    m().documentosGenerar(
      JSON.stringify({ ...opciones, venta, fichas: opciones.fichas ?? leerFichas(FICHAS_DOCUMENTO) }),
    ),
  );
}

/** Página del tiquete simple desde un resumen ya formateado. */
export function paginaTiquete(resumen: ResumenTiquete, fichas?: Record<string, string>): string {
  return llamar<{ html: string }>(
    m().documentosTiquete(JSON.stringify({ resumen, fichas: fichas ?? leerFichas(FICHAS_TIQUETE) })),
  ).html;
}

/** Resumen del tiquete simple de un documento (empresa, líneas, total y textoNoFactura de pie). */
export function resumenTiquete(datos: DatosDocumento, config?: ConfiguracionDocumentos): ResumenTiquete {
  return llamar<{ resumen: ResumenTiquete }>(m().documentosTiquete(JSON.stringify({ datos, config })))
    .resumen;
}

/** Si un documento se imprime con el tiquete simple (solo "tiquete" de 80 mm en el escritorio). */
export const usaTiqueteSimple = (tipo: string, ancho: AnchoPapel, hayPuente: boolean): boolean =>
  m().documentosUsaTiqueteSimple(tipo, ancho, hayPuente);

/** Páginas de etiquetas y su HTML listo para imprimir. */
export function hojaEtiquetas(
  productos: readonly ProductoEtiqueta[],
  diseno: DisenoEtiqueta,
  fichas?: Record<string, string>,
): HojaEtiquetas {
  const lista = productos.map((p) => ({ ...p, copias: String(p.copias) }));
  return llamar(
    m().documentosEtiquetas(
      JSON.stringify({ productos: lista, diseno, fichas: fichas ?? leerFichas(FICHAS_DOCUMENTO) }),
    ),
  );
}

export const tiposDocumento = (): DefinicionTipo[] => llamar(m().documentosTipos());

/** Tipos activos de la empresa y el que se imprime al cobrar. */
export function tiposActivos(
  config: ConfiguracionDocumentos | undefined,
  modos: ModosVenta = {},
): { activos: TipoDocumento[]; alCobrar: TipoDocumento } {
  return llamar(m().documentosActivos(JSON.stringify({ config, modos })));
}

export const plantillaResuelta = (
  config: ConfiguracionDocumentos | undefined,
  tipo: TipoDocumento,
): PlantillaResuelta => llamar(m().documentosPlantilla(JSON.stringify({ config, tipo })));

/** Pre-cuenta dividida en partes iguales (2 a 20): un documento por parte. */
export const dividirPrecuenta = (datos: DatosDocumento, partes: number): DatosDocumento[] =>
  llamar(m().documentosDividir(JSON.stringify({ datos, partes })));

/** Documento de muestra del editor de plantillas, fechado en `fecha` (ISO). */
export const documentoMuestra = (tipo: TipoDocumento, fecha: string): DatosDocumento =>
  llamar(m().documentosMuestra(JSON.stringify({ tipo, fecha })));

/** SVG de un EAN-13, EAN-8 o UPC-A válido; null para cualquier otro código (se imprime como texto). */
export const svgEan = (codigo: string): string | null => m().svgEan(codigo);
/** SVG Code 128 del texto; null para un texto vacío. */
export const svgCodigo128 = (texto: string): string | null => m().svgCodigo128(texto);

export { ajustarPaginaAlContenido } from "./documentos-pagina";
