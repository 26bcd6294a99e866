// Validación de una página de catálogo de 5 000 productos a través de WebAssembly: una sola llamada
// al núcleo por página (incluye JSON.stringify de la entrada y JSON.parse de la respuesta). Como
// referencia, la misma página validada producto por producto (5 000 cruces).
import { bench, describe } from "vitest";
import { validarLista, validarProductoCatalogo } from "./registros";

const pagina = Array.from({ length: 5000 }, (_, i) => ({
  id: `0190a6f2-6b7e-7c3d-8e2f-${String(i).padStart(12, "0")}`,
  empresaId: "0190a6f2-6b7e-7c3d-8e2f-000000000001",
  sku: `SKU-${i}`,
  nombre: `Producto de prueba número ${i}`,
  categoria: i % 3 === 0 ? "Servicios" : "Abarrotes",
  precio: `${1000 + i}.5`,
  costoPromedio: "800",
  ivaPorcentaje: i % 2 === 0 ? "19" : "5",
  precioIncluyeIva: true,
  stockMinimo: "3",
  activo: true,
  campos: { marca: "Acme", ficha: { icono: "arroz", tono: 2 } },
  actualizadoEn: "2025-03-01T14:05:09.123Z",
  eliminadoEn: null,
  existencias: "42",
  ...(i % 4 === 0 ? { codigoBarras: "7702001234561" } : {}),
}));

if (!validarLista("ProductoCatalogo", pagina).ok) throw new Error("la página de medición debería ser válida");

describe("página de catálogo de 5 000 productos", () => {
  bench("validarLista (un cruce por página)", () => {
    validarLista("ProductoCatalogo", pagina);
  });
  bench("validarProductoCatalogo × 5 000 (un cruce por producto)", () => {
    for (const p of pagina) validarProductoCatalogo(p);
  });
});
