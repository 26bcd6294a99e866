// Normalización de texto del núcleo: la única forma de comparar en las búsquedas de la interfaz.
import { enlaces } from "./modulo";

interface EnlacesTexto {
  normalizarBusqueda(t: string): string;
}

/** Recortado, sin tildes y en minúsculas ("  María " → "maria"); lo que toda lista compara. */
export const normalizarBusqueda = (texto: string): string =>
  enlaces<EnlacesTexto>().normalizarBusqueda(texto);
