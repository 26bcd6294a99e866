// Costo de la cadena del trabajador con 20 000 productos de un XLSX de LibreOffice: cada mensaje
// pasa por structuredClone, como entre hilos del navegador. La lectura y la limpieza se quedan en
// el núcleo del trabajador; de vuelta viajan sus resúmenes, y los bloques para el servicio (en
// bytes) cuando se piden. Al lado, lo que costaba devolver el resultado completo.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { bench, describe } from "vitest";
import { leer, prepararHoja, procesar, type ResumenLectura } from "../../nucleo/importar";
import { crearAtencion } from "./atender";
import type { PedidoTrabajador, RespuestaTrabajador } from "./mensajes";

const bytes = new Uint8Array(
  readFileSync(resolve(__dirname, "../../../../nucleo/pruebas/importar/datos/productos20000.xlsx")),
);

/** Un pedido de ida y su respuesta final de vuelta, clonados como lo haría postMessage. */
function ida(atender: ReturnType<typeof crearAtencion>, pedido: PedidoTrabajador): RespuestaTrabajador {
  let final: RespuestaTrabajador | null = null;
  atender(structuredClone(pedido), (r, transferir) => {
    if (r.tipo !== "progreso") final = structuredClone(r, { transfer: transferir ?? [] });
  });
  return final!;
}

const atender = crearAtencion();
const leida = ida(atender, { id: 1, tipo: "leer", bytes }) as { resultado: ResumenLectura };
const { filaEncabezado, propuesta } = prepararHoja(leida.resultado.hojas[0]!, "producto");
const entrada = { entidad: "producto" as const, filaEncabezado, mapeo: propuesta.mapeo };
const procesarGuardada: PedidoTrabajador = { id: 2, tipo: "procesar", lectura: 1, hoja: 0, entrada };
ida(atender, procesarGuardada);

const completa = leer(bytes).hojas[0]!;
const resultadoCompleto = procesar({
  ...entrada,
  filas: completa.filas,
  filasOriginales: completa.filasOriginales,
});

describe("cadena del trabajador, 20 000 productos (con clonado entre hilos)", () => {
  bench("leer y preparar (resumen de vuelta)", () => {
    const a = crearAtencion();
    const r = ida(a, { id: 1, tipo: "leer", bytes }) as { resultado: ResumenLectura };
    prepararHoja(r.resultado.hojas[0]!, "producto");
  });
  bench("limpiar la hoja guardada (resumen de vuelta)", () => {
    ida(atender, procesarGuardada);
  });
  bench("leer, preparar y limpiar (la cadena de la revisión)", () => {
    const a = crearAtencion();
    const r = ida(a, { id: 1, tipo: "leer", bytes }) as { resultado: ResumenLectura };
    const p = prepararHoja(r.resultado.hojas[0]!, "producto");
    ida(a, { ...procesarGuardada, lectura: 1, entrada: { ...entrada, filaEncabezado: p.filaEncabezado } });
  });
  bench("armar los 40 bloques en bytes (transferidos)", () => {
    ida(atender, { id: 3, tipo: "envio", politica: "omitir", tamano: 500 });
  });
  bench("antes: solo clonar el resultado completo de vuelta", () => {
    structuredClone(resultadoCompleto);
  });
});
