// Costo de la cadena del trabajador con 20 000 productos de un XLSX de LibreOffice: cada mensaje
// pasa por structuredClone, como entre hilos del navegador. Compara procesar reenviando las filas
// con procesar la hoja que el trabajador ya guardó de la lectura.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { bench, describe } from "vitest";
import { prepararHoja, type ResultadoLectura, type ResultadoProcesamiento } from "../../nucleo/importar";
import { crearAtencion } from "./atender";
import type { PedidoTrabajador, RespuestaTrabajador } from "./mensajes";

const bytes = new Uint8Array(
  readFileSync(resolve(__dirname, "../../../../nucleo/pruebas/importar/datos/productos20000.xlsx")),
);

/** Un pedido de ida y su respuesta final de vuelta, clonados como lo haría postMessage. */
function ida(atender: ReturnType<typeof crearAtencion>, pedido: PedidoTrabajador): RespuestaTrabajador {
  let final: RespuestaTrabajador | null = null;
  atender(structuredClone(pedido), (r) => {
    if (r.tipo !== "progreso") final = structuredClone(r);
  });
  return final!;
}

const atender = crearAtencion();
const leida = ida(atender, { id: 1, tipo: "leer", bytes }) as { resultado: ResultadoLectura };
const hoja = leida.resultado.hojas[0]!;
const { filaEncabezado, propuesta } = prepararHoja(hoja, "producto");
const sinFilas = { entidad: "producto" as const, filaEncabezado, mapeo: propuesta.mapeo };
const conFilas = { ...sinFilas, filas: hoja.filas, filasOriginales: hoja.filasOriginales };

const procesado = (r: RespuestaTrabajador) => (r as { resultado: ResultadoProcesamiento }).resultado;
const resultado = procesado(ida(atender, { id: 4, tipo: "procesar", entrada: conFilas }));

describe("cadena del trabajador, 20 000 productos (con clonado entre hilos)", () => {
  bench("leer (ida y vuelta)", () => {
    ida(crearAtencion(), { id: 1, tipo: "leer", bytes });
  });
  bench("procesar reenviando las filas", () => {
    procesado(ida(atender, { id: 2, tipo: "procesar", entrada: conFilas }));
  });
  bench("procesar la hoja guardada", () => {
    procesado(ida(atender, { id: 3, tipo: "procesarLeida", lectura: 1, hoja: 0, entrada: sinFilas }));
  });
  bench("solo clonar las filas de ida", () => {
    structuredClone(conFilas);
  });
  bench("solo clonar el resultado de vuelta", () => {
    structuredClone(resultado);
  });
});
