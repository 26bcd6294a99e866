// Mediciones del motor de sincronización sobre IndexedDB (fake-indexeddb en Node): escribir una
// página de 5 000 productos del catálogo, la latencia de encolar y buscar entre 20 000 productos (por
// el índice de palabras de la base local; sin texto, recorriendo la tabla).
import "fake-indexeddb/auto";
import { bench, describe } from "vitest";
import { abrirAlmacen } from "./almacen";
import { Catalogo } from "./catalogo";
import { productosDelCatalogo } from "./transporte";
import { Sincronizador } from "./sincronizador";
import type { TransporteSync } from "./transporte";
import type { PaginaCatalogo, RegistroCatalogo } from "./tipos";

/** EAN-13 con su dígito verificador GS1, para que el catálogo de medición sea válido. */
function ean13(doce: string): string {
  const suma = [...doce].reduce((s, d, i) => s + Number(d) * (i % 2 === 0 ? 1 : 3), 0);
  return doce + String((10 - (suma % 10)) % 10);
}

const producto = (i: number): RegistroCatalogo => ({
  id: `0190a1b2-0000-7000-8000-${String(i).padStart(12, "0")}`,
  empresaId: "0190a1b2-0000-7000-8000-00000000e001",
  nombre: `Producto de prueba número ${i} ${i % 97 === 0 ? "Café" : "Arroz"}`,
  sku: `SKU-${i}`,
  codigoBarras: ean13(String(770000000000 + i)),
  precio: "12500.0000",
  ivaPorcentaje: "19.0000",
  activo: i % 10 !== 0,
  existencias: "25.0000",
  actualizadoEn: `2026-03-01T12:00:${String(i % 60).padStart(2, "0")}.000Z`,
});

const paginaGrande: PaginaCatalogo = {
  productos: Array.from({ length: 5000 }, (_, i) => producto(i)),
  terceros: [],
  cursor: "2026-03-01T12:00:59.000Z",
  cursorId: null,
  hayMas: false,
};
const transporte: TransporteSync = {
  enviarComandos: async (c) => c.map((x) => ({ id: x.id, estado: "aplicado" as const })),
  descargarCatalogo: async () => paginaGrande,
};

const almacenCatalogo = await abrirAlmacen("medicion-catalogo");
const catalogo = new Catalogo(almacenCatalogo, transporte);

const almacenBusqueda = await abrirAlmacen("medicion-busqueda");
await almacenBusqueda.guardarProductos(Array.from({ length: 20_000 }, (_, i) => producto(i)));

const almacenCola = await abrirAlmacen("medicion-cola");
let n = 0;
const sincronizador = new Sincronizador({
  almacen: almacenCola,
  transporte,
  dispositivoId: "web-medicion",
  nuevoId: () => `cmd-${++n}`,
});
const venta = {
  id: "v",
  serie: "CAJA",
  bodegaId: "b1",
  creadoEn: "2026-03-01T12:00:00.000Z",
  lineas: Array.from({ length: 5 }, (_, i) => ({
    productoId: `p${i}`,
    cantidad: "1",
    precioUnitario: "2500",
  })),
  metodoPago: "efectivo",
};

describe("catálogo", () => {
  bench("descargar una página de 5 000 productos", async () => {
    await almacenCatalogo.escribirMeta("catalogo.cursor", "");
    await catalogo.descargar();
  });
});

describe("validación", () => {
  bench("validar en el núcleo una página de 5 000 productos", () => {
    if (!productosDelCatalogo(paginaGrande.productos)) throw new Error("la página de medición no es válida");
  });
});

describe("cola", () => {
  bench("encolar una venta (sin enviar)", async () => {
    await sincronizador.encolar("venta.crear", venta);
  });
});

describe("búsqueda entre 20 000 productos", () => {
  bench("texto raro (el nombre completo de un producto)", async () => {
    await almacenBusqueda.buscarProductos("producto de prueba número 19999", 30);
  });
  bench("texto común, límite 30", async () => {
    await almacenBusqueda.buscarProductos("cafe", 30);
  });
  bench("texto vacío, límite 30", async () => {
    await almacenBusqueda.buscarProductos("", 30);
  });
});
