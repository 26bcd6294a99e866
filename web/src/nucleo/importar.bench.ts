// Costo de importar un inventario de 20 000 productos guardado por LibreOffice, a través de
// WebAssembly: lectura del XLSX (inflado con fflate), preparación de la hoja y procesamiento.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { bench, describe } from "vitest";
import { leer, prepararHoja, procesar } from "./index";

const bytes = new Uint8Array(
  readFileSync(resolve(__dirname, "../../../nucleo/pruebas/importar/datos/productos20000.xlsx")),
);
const lectura = leer(bytes);
const hoja = lectura.hojas[0]!;
const preparada = prepararHoja(hoja, "producto");
const entrada = {
  entidad: "producto" as const,
  filas: hoja.filas,
  filasOriginales: hoja.filasOriginales,
  filaEncabezado: preparada.filaEncabezado,
  mapeo: preparada.propuesta.mapeo,
};

describe("importar 20 000 productos", () => {
  bench("leer", () => {
    leer(bytes);
  });
  bench("prepararHoja", () => {
    prepararHoja(hoja, "producto");
  });
  bench("procesar", () => {
    procesar(entrada);
  });
  bench("leer + prepararHoja + procesar", () => {
    const r = leer(bytes);
    const h = prepararHoja(r.hojas[0]!, "producto");
    procesar({ ...entrada, filas: r.hojas[0]!.filas, mapeo: h.propuesta.mapeo });
  });
});
