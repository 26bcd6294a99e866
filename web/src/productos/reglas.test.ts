// Reglas puras de la vista de productos: búsqueda sin tildes, filtros, orden en intercalación
// española, valores iniciales y cuerpo a enviar, la ficha mostrada y los íconos recientes.
import { describe, expect, it } from "vitest";
import type { ProductoGestion } from "./lista";
import { categoriasDe, filtrar, FILTROS_VACIOS, indexar, ordenar, siguienteOrden } from "./lista";
import { construirCuerpo, sinCerosFinales, valoresIniciales } from "./definicion";
import { fichaMostrada } from "./EditorFicha";
import { anotarReciente, CLAVE_RECIENTES, leerRecientes } from "./recientes";
import { tonoDeTexto } from "../nucleo/inventario";

function producto(p: Partial<ProductoGestion> & { id: string; nombre: string }): ProductoGestion {
  return {
    empresaId: "e",
    sku: p.id.toUpperCase(),
    categoria: "General",
    precio: "1000",
    costoPromedio: "0",
    ivaPorcentaje: "19",
    precioIncluyeIva: true,
    stockMinimo: "0",
    activo: true,
    campos: {},
    stock: "5",
    ...p,
  };
}

const LISTA = [
  producto({
    id: "a",
    nombre: "Café molido",
    categoria: "Café y panadería",
    precio: "18500",
    stock: "3",
    stockMinimo: "3",
  }),
  producto({
    id: "b",
    nombre: "azúcar",
    categoria: "Despensa",
    precio: "4200",
    stock: "0",
    stockMinimo: "0",
  }),
  producto({ id: "c", nombre: "Ñame", categoria: "Frutas", precio: "900", stock: "-2", activo: false }),
  producto({
    id: "d",
    nombre: "Arroz",
    categoria: "Despensa",
    precio: "4800",
    stock: "12",
    codigoBarras: "7701234567897",
  }),
  producto({ id: "e", nombre: "Nuez", categoria: "Éxito", precio: "10000", stock: "1", stockMinimo: "0" }),
];
const ids = (l: { producto: ProductoGestion }[]) => l.map((e) => e.producto.id);
const indice = indexar(LISTA);

describe("lista de productos", () => {
  it.each([
    ["cafe", ["a"]],
    ["  CAFÉ ", ["a"]],
    ["7701234567", ["d"]], // por los dígitos del código de barras
    ["despensa", ["b", "d"]],
    ["ÑAME", ["c"]],
    ["name", ["c"]], // la ñ sin tilde es n a ambos lados
    ["xyz", []],
    ["", ["a", "b", "c", "d", "e"]],
  ])("buscar %j", (texto, esperado) => {
    expect(ids(filtrar(indice, { ...FILTROS_VACIOS, texto }))).toEqual(esperado);
  });

  it("stock bajo deja los que no están bien; solo activos y categoría combinan", () => {
    expect(ids(filtrar(indice, { ...FILTROS_VACIOS, stockBajo: true }))).toEqual(["a", "b", "c"]);
    expect(ids(filtrar(indice, { ...FILTROS_VACIOS, stockBajo: true, soloActivos: true }))).toEqual([
      "a",
      "b",
    ]);
    expect(ids(filtrar(indice, { ...FILTROS_VACIOS, categoria: "Despensa", texto: "arroz" }))).toEqual(["d"]);
    expect(indice.map((e) => e.etiquetaEstado)).toEqual(["Stock bajo", "Agotado", "Stock negativo", "", ""]);
  });

  it("orden español: tildes y mayúsculas no cuentan, la ñ va después de la n; números como decimales", () => {
    expect(ids(ordenar(indice, { clave: "nombre", ascendente: true }))).toEqual(["d", "b", "a", "e", "c"]);
    expect(ids(ordenar(indice, { clave: "precio", ascendente: true }))).toEqual(["c", "b", "d", "e", "a"]);
    expect(ids(ordenar(indice, { clave: "stock", ascendente: false }))).toEqual(["d", "a", "e", "b", "c"]);
    expect(categoriasDe(LISTA)).toEqual(["Café y panadería", "Despensa", "Éxito", "Frutas"]);
  });

  it("elegir la misma clave invierte; otra clave empieza ascendente", () => {
    const a = siguienteOrden({ clave: "nombre", ascendente: true }, "nombre");
    expect(a).toEqual({ clave: "nombre", ascendente: false });
    expect(siguienteOrden(a, "precio")).toEqual({ clave: "precio", ascendente: true });
  });
});

describe("formulario de producto", () => {
  it("valores iniciales: nuevo con IVA 19 y activo; existente sin ceros finales y con sus campos", () => {
    expect(valoresIniciales()).toEqual({
      iva_porcentaje: 19,
      precio_incluye_iva: true,
      stock_minimo: 0,
      activo: true,
    });
    const p = producto({
      id: "x",
      nombre: "Pan",
      precio: "18500.0000",
      ivaPorcentaje: "5.00",
      stockMinimo: "2.50",
      precioIncluyeIva: false,
      campos: { marca: "Bimbo", ficha: { icono: "pan", tono: 2 }, servicio: false },
    });
    expect(valoresIniciales(p)).toMatchObject({
      precio: "18500",
      iva_porcentaje: 5,
      stock_minimo: 2.5,
      precio_incluye_iva: false,
      marca: "Bimbo",
      servicio: false,
    });
    expect(valoresIniciales(p)).not.toHaveProperty("ficha");
    expect(["10.", "10.50", "100", "0.0000"].map(sinCerosFinales)).toEqual(["10", "10.5", "100", "0"]);
  });

  it("el cuerpo: omisiones, sin código vacío, campos extra y ficha, y lo demás de campos se conserva", () => {
    const previo = producto({
      id: "x",
      nombre: "Pan",
      campos: { servicio: true, marca: "Vieja", ficha: { icono: "pan" } },
    });
    const cuerpo = construirCuerpo(
      {
        sku: "P1",
        nombre: "Pan",
        iva_porcentaje: 19,
        stock_minimo: 0,
        precio_incluye_iva: false,
        talla: "M",
      },
      "  ",
      { icono: "baguette", tono: 3 },
      previo,
    );
    expect(cuerpo).toEqual({
      sku: "P1",
      nombre: "Pan",
      categoria: "General",
      precio: "0",
      ivaPorcentaje: "19",
      stockMinimo: "0",
      precioIncluyeIva: false,
      activo: true,
      campos: { servicio: true, talla: "M", ficha: { icono: "baguette", tono: 3 } },
    });
    expect(construirCuerpo({ sku: "P", nombre: "N" }, "7701234567897", undefined).codigoBarras).toBe(
      "7701234567897",
    );
  });

  it("ficha: sugerida sigue el nombre con el tono del ícono; el tono elegido se queda; sin ícono, nada que guardar", () => {
    expect(fichaMostrada({}, "pan", "Pan tajado")).toEqual({ icono: "pan", tono: tonoDeTexto("pan") });
    expect(fichaMostrada({ tono: 4 }, "pan", "Pan tajado")).toEqual({ icono: "pan", tono: 4 });
    expect(fichaMostrada({ icono: "dona" }, "pan", "Pan")).toEqual({
      icono: "dona",
      tono: tonoDeTexto("dona"),
    });
    expect(fichaMostrada({}, null, "Arroz")).toBeUndefined();
    expect(fichaMostrada({ tono: 2 }, null, "Arroz")).toEqual({ tono: 2 });
  });

  it("recientes: a lo sumo 8, el último primero y sin repetidos; basura guardada se ignora", () => {
    const almacen = new Map<string, string>();
    const a = {
      getItem: (k: string) => almacen.get(k) ?? null,
      setItem: (k: string, v: string) => void almacen.set(k, v),
    };
    for (const id of ["a", "b", "c", "d", "e", "f", "g", "h", "i", "b"]) anotarReciente(id, a);
    expect(leerRecientes(a)).toEqual(["b", "i", "h", "g", "f", "e", "d", "c"]);
    almacen.set(CLAVE_RECIENTES, "{no es json");
    expect(leerRecientes(a)).toEqual([]);
  });
});
