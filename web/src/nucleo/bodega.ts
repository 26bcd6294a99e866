// Reglas del núcleo para la vista de bodega: una llamada por vista (todas las celdas, la lista, lo
// sin ubicar y el detalle de cada estante y producto), la ubicación automática, la revisión del
// traslado, las diferencias del conteo y las operaciones del editor de estantes.
import { enlaces, valor, type FallaNucleo } from "./modulo";
import type { Distribucion } from "./registros.tipos";

export interface CeldaMapa {
  fila: number;
  columna: number;
  celda: string;
  estanteId: string | null;
  nivel: number;
  tono: number;
  bajo: boolean;
  descripcion: string;
}
export interface EstanteSueltoVista {
  estanteId: string;
  codigo: string;
  productos: number;
  nivel: number;
  tono: number;
  bajo: boolean;
  descripcion: string;
}
export interface FilaListaBodega {
  productoId: string;
  estantes: string;
  enBodega: string;
  minimo: string;
  estado: "Stock negativo" | "Reponer" | "Bien";
}
export interface CantidadProducto {
  productoId: string;
  cantidad: string;
}
export interface VistaBodega {
  etiquetasFilas: string[];
  celdas: CeldaMapa[];
  sueltos: EstanteSueltoVista[];
  lista: FilaListaBodega[];
  sinUbicar: CantidadProducto[];
  productosBajos: number;
  hayEstanteVacio: boolean;
  contenidos: Record<string, { productos: CantidadProducto[]; nivel: number; segmentos: number }>;
  porProducto: Record<
    string,
    { enBodega: string; sinUbicar: string; estantes: { estanteId: string; cantidad: string }[] }
  >;
}
export interface ProductoParaBodega {
  id: string;
  nombre: string;
  stock: string;
  stockMinimo: string;
}
export interface TrasladoPropuesto {
  productoId: string;
  estanteOrigenId: string | null;
  estanteDestinoId: string;
  cantidad: string;
}
export interface FormularioTraslado {
  productoId: string | null;
  estanteOrigenId: string | null;
  cantidad: string;
  bodegaDestinoId: string;
  estanteDestinoId: string | null;
}
export interface LineaAntesDespues {
  etiqueta: string;
  antes: string;
  despues: string;
}
export interface RevisionTraslado {
  error: string | null;
  /** Lo disponible en el origen, para leer ("2,5"). */
  disponible: string;
  /** Lo mismo como decimal para el campo ("2.5000"). */
  disponibleDecimal: string;
  mismaBodega: boolean;
  origen: LineaAntesDespues | null;
  destino: LineaAntesDespues | null;
  /** La cantidad que se envía: recortada y con la primera coma vuelta punto. */
  cantidad: string;
}
export interface ResumenConteo {
  lineas: { productoId: string; sistema: string; contado: string; diferencia: string }[];
  aplicar: boolean;
}
export interface EstanteEditable {
  id: string;
  codigo: string;
  fila: number | null;
  columna: number | null;
}
export interface CuadriculaEditable {
  filas: number;
  columnas: number;
  estantes: EstanteEditable[];
}
export type OperacionCuadricula =
  | { tipo: "agregarFila" | "agregarColumna" | "quitarFila" | "quitarColumna" | "revisar" }
  | { tipo: "poner"; fila: number; columna: number }
  | { tipo: "suelto"; nombre: string };

interface EnlacesBodega {
  vistaBodega(distribucion: string, productos: string): string | FallaNucleo;
  ubicarEnEstantesVacios(distribucion: string): string | FallaNucleo;
  revisarTraslado(formulario: string, origen: string, destino: string): string | FallaNucleo;
  diferenciasConteo(distribucion: string, contadas: string): string | FallaNucleo;
  editarCuadricula(cuadricula: string, operacion: string, ids: string): string | FallaNucleo;
}
const m = () => enlaces<EnlacesBodega>();
const leer = <T>(v: string | FallaNucleo): T => JSON.parse(valor(v)) as T;

export const vistaBodega = (d: Distribucion, productos: readonly ProductoParaBodega[]): VistaBodega =>
  leer(m().vistaBodega(JSON.stringify(d), JSON.stringify(productos)));

export const ubicarEnEstantesVacios = (d: Distribucion): TrasladoPropuesto[] =>
  leer(m().ubicarEnEstantesVacios(JSON.stringify(d)));

/** `destino` es null mientras la distribución de la otra bodega no ha cargado. */
export const revisarTraslado = (
  f: FormularioTraslado,
  origen: Distribucion,
  destino: Distribucion | null,
): RevisionTraslado =>
  leer(m().revisarTraslado(JSON.stringify(f), JSON.stringify(origen), JSON.stringify(destino)));

export const diferenciasConteo = (
  d: Distribucion,
  contadas: readonly { productoId: string; contado: string }[],
): ResumenConteo => leer(m().diferenciasConteo(JSON.stringify(d), JSON.stringify(contadas)));

/** Aplica una operación a la copia de trabajo; `ids` son ids nuevos para los estantes que cree. */
export const editarCuadricula = (
  c: CuadriculaEditable,
  op: OperacionCuadricula,
  ids: readonly string[],
): { cuadricula: CuadriculaEditable; error: string | null } =>
  leer(m().editarCuadricula(JSON.stringify(c), JSON.stringify(op), JSON.stringify(ids)));
