// Regla del núcleo para nombrar los estantes de la cuadrícula de una bodega.
import { enlaces } from "./modulo";

interface EnlacesEstantes {
  codigoEstante(fila: number, columna: number): string;
}

/** "A1" para la fila 0, columna 0; "B3" para la fila 1, columna 2; filas fuera de 0–25 dan "?". */
export const codigoEstante = (fila: number, columna: number): string =>
  enlaces<EnlacesEstantes>().codigoEstante(fila, columna);
