// Tablero del día e informes en el núcleo: un panel o una exportación por llamada, JSON de ida y vuelta.
import { enlaces, valor, type FallaNucleo } from "./modulo";

type T = string | FallaNucleo;
interface EnlacesInformes {
  informesModeloHoy(entrada: string): T;
  informesPanelHoy(modelo: string, contexto: string): T;
  informesInicioComparacion(hoy: string): T;
  informesPeriodo(clave: string, hoy: string): T;
  informesComprobarPeriodo(desde: string, hasta: string): T;
  informesPanelTabla(tabla: string): T;
  informesIndicadores(resumen: string): T;
  informesSerie(serie: string): T;
  informesMedios(tabla: string): T;
  informesCsv(tabla: string): Uint8Array | FallaNucleo;
  informesNombreCsv(informe: string, desde: string, hasta: string): T;
}
const m = () => enlaces<EnlacesInformes>();
const json = <R>(v: T): R => JSON.parse(valor(v)) as R;

/** Fecha y hora locales de "ahora" tal como las leen el tablero y los periodos. */
export interface Ahora {
  fecha: string;
  hora: number;
}

export interface VentaComparada {
  fecha: string;
  hora: number;
  total: string;
}

export interface EntradaModeloHoy {
  resumen: unknown;
  ventas: VentaComparada[];
  hoy: Ahora;
  objetivo: string;
  caja: unknown;
  cantidadCuentas: number;
  nombrePersona: string;
  nombreNegocio: string;
}

/** El modelo del tablero: lo del servicio con los valores locales (se le superponen las ventas en cola). */
export interface ModeloHoy {
  ventasHoy: string;
  ventasPorHora: { hora: number; total: string; cantidad: number }[];
  porCobrar: string;
  facturasPorVencer: number;
  productosPorAgotarse: number;
  nombrePersona: string;
  nombreNegocio: string;
  semanaPasada: string;
  semanaPasadaPorHora: { hora: number; total: string }[];
  meta: { nombre: string; diasRestantes: number; actual: string; objetivo: string };
  caja: unknown;
  cantidadCuentas: number;
  equipo: unknown[];
  actividad: unknown[];
}

export interface ColumnaHora {
  hora: number;
  etiqueta: string;
  total: string;
  cantidad: number;
  bloques: number;
  actual: boolean;
  semanaPasada: string;
  bloquesSemanaPasada: number;
  texto: string;
  textoSemanaPasada: string;
}

export interface TareaTablero {
  id: string;
  titulo: string;
  detalle: string;
  accion: string;
  ruta: string;
  hecha: boolean;
  boton: string;
  etiqueta: string;
}

export interface PanelHoy {
  saludo: string;
  frase: { texto: string; enlace?: "vender" | "cobrar" | "bodega" }[];
  duenio: boolean;
  ventasHoy: string;
  variacionPorcentaje: number;
  textoVariacion: string;
  valorBloque: string;
  notaBloque: string;
  columnas: ColumnaHora[];
  maximoBloques: number;
  ventasHechas: number;
  horaMasFuerte: { texto: string; total: string } | null;
  meta: { titulo: string; conMeta: boolean; nota: string; porcentaje: number; texto: string };
  tareas: TareaTablero[];
  pendientes: number;
  notaTareas: string;
}

export interface ContextoHoy {
  hoy: Ahora;
  rol: string;
  accesos: { cobrar: boolean; bodega: boolean; caja: boolean; vender: boolean };
  hechas: string[];
}

export const modeloHoy = (e: EntradaModeloHoy): ModeloHoy => json(m().informesModeloHoy(JSON.stringify(e)));
export const panelHoy = (modelo: ModeloHoy, contexto: ContextoHoy): PanelHoy =>
  json(m().informesPanelHoy(JSON.stringify(modelo), JSON.stringify(contexto)));
/** Desde dónde leer las ventas confirmadas que comparan (el primero del mes o hace siete días). */
export const inicioComparacion = (hoy: string): string => valor(m().informesInicioComparacion(hoy));

export type ClavePeriodo = "hoy" | "7dias" | "30dias" | "mes" | "mes-anterior";
export interface Rango {
  desde: string;
  hasta: string;
}
export const periodoPredefinido = (clave: ClavePeriodo, hoy: string): Rango =>
  json<Rango>(m().informesPeriodo(clave, hoy));
/** El mensaje del rango propio, o null cuando sirve. */
export const comprobarPeriodo = (desde: string, hasta: string): string | null =>
  valor(m().informesComprobarPeriodo(desde, hasta)) || null;

export interface PanelTabla {
  columnas: { clave: string; etiqueta: string; derecha: boolean }[];
  filas: string[][];
  totales: string[] | null;
  csv: boolean;
  pagina: number;
  hayMas: boolean;
  paginado: boolean;
}
export interface Indicador {
  clave: string;
  titulo: string;
  valor: string;
  nota: string;
}
export interface PanelSerie {
  vacio: boolean;
  linea: string;
  titulo: string;
  etiqueta: string;
  grafico: {
    ancho: number;
    alto: number;
    base: string;
    izquierda: number;
    derecha: number;
    area: string;
    lineaActual: string;
    lineaAnterior: string;
    puntos: { x: string; y: string; titulo: string }[];
    etiquetas: { x: string; texto: string; ancla: "start" | "middle" | "end" }[];
  };
  tabla: PanelTabla;
}
export interface PanelMedios {
  vacio: boolean;
  sectores: { nombre: string; tono: number; trazo: string; detalle: string }[];
}

export const panelTabla = (tabla: unknown): PanelTabla => json(m().informesPanelTabla(JSON.stringify(tabla)));
export const panelIndicadores = (resumen: unknown): Indicador[] =>
  json(m().informesIndicadores(JSON.stringify(resumen)));
export const panelSerie = (serie: unknown): PanelSerie => json(m().informesSerie(JSON.stringify(serie)));
export const panelMedios = (tabla: unknown): PanelMedios => json(m().informesMedios(JSON.stringify(tabla)));
/** Los bytes UTF-8 del CSV de una tabla, con la marca de orden de bytes al comienzo. */
export const exportarCsv = (tabla: unknown): Uint8Array => valor(m().informesCsv(JSON.stringify(tabla)));
export const nombreArchivoCsv = (informe: string, desde: string, hasta: string): string =>
  valor(m().informesNombreCsv(informe, desde, hasta));
