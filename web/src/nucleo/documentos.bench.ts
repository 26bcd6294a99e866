// Documento de 200 líneas armado y dibujado a HTML y texto a través de WebAssembly.
import { bench, describe } from "vitest";
import { generarDocumento, type DatosDocumento } from "./documentos";

const datos: DatosDocumento = {
  id: "0193a000-0000-7000-8000-000000000001",
  tipo: "tiquete",
  serie: "CAJA",
  numero: "CAJA-000001",
  fecha: "2026-03-01T20:15:00Z",
  lineas: Array.from({ length: 200 }, (_, i) => ({
    descripcion: `Producto de prueba con nombre largo número ${i + 1}`,
    cantidad: String((i % 7) + 1),
    unitario: `${1000 + i * 137}.5000`,
    descuento: i % 5 === 0 ? "100" : "0",
    tipoImpuesto: i % 3 === 0 ? "ninguno" : i % 3 === 1 ? "iva" : "inc",
    tarifa: i % 3 === 1 ? "19" : "8",
    nota: i % 10 === 0 ? "sin azúcar" : "",
  })),
  descuentoGlobal: "5000",
  pagos: [
    { metodo: "Efectivo", valor: "100000" },
    { metodo: "Tarjeta", valor: "900000" },
  ],
  recibido: "120000",
};

describe("documentos en WebAssembly", () => {
  bench("200 líneas a modelo, HTML y texto (80 mm)", () => {
    generarDocumento(datos, { fichas: {} });
  });
});
