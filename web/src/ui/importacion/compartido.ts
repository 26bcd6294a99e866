// Lo que la página de importar y el diálogo de productos hacen igual: marcar como viejos los datos
// que una importación cambia y descargar una plantilla.
import type { QueryClient } from "@tanstack/react-query";
import { crearPlantillaExcel, type Entidad } from "../../nucleo/importar";
import { TIPO_XLSX, descargar } from "./textos";

/** Las lecturas que una importación o un deshacer dejan viejas. */
export const CLAVES_AFECTADAS = ["productos", "clientes", "cuentas", "proveedores", "importaciones"];

export function invalidarDatos(cache: QueryClient) {
  for (const k of CLAVES_AFECTADAS) void cache.invalidateQueries({ queryKey: [k] });
}

/** Descarga la plantilla de una entidad; devuelve false si no se pudo generar. */
export function descargarPlantilla(entidad: Entidad, archivo: string): boolean {
  try {
    descargar(crearPlantillaExcel(entidad), archivo, TIPO_XLSX);
    return true;
  } catch {
    return false;
  }
}
