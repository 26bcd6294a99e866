import { describe, expect, it } from "vitest";
import {
  categorias,
  chequearSumar,
  modoPorOmision,
  modosHabilitados,
  resolverModo,
  textoFaltante,
  textosAviso,
  textoStock,
  visibles,
  crearFiltroVisibles,
  normalizar,
  pareceCodigo,
} from "./reglas";
import type { ItemCatalogo, ModoVenta } from "./tipos";

const item = (extra: Partial<ItemCatalogo> = {}): ItemCatalogo => ({
  id: "p1",
  nombre: "Gaseosa",
  categoria: "Bebidas",
  precio: "2500.0000",
  ivaPorcentaje: "19.0000",
  stock: "5.0000",
  stockMinimo: "2.0000",
  tono: 1,
  arte: "caja",
  esServicio: false,
  ...extra,
});

describe("texto de existencias de una ficha", () => {
  it.each([
    ["-3.0000", "2.0000", "Stock negativo (-3)"],
    ["0.0000", "2.0000", "Agotado"],
    ["1.0000", "2.0000", "Quedan 1, por agotarse"],
    // Con coma decimal: "2.5" se leería como veinticinco.
    ["2.5000", "3.0000", "Quedan 2,5, por agotarse"],
    ["2.0000", "2.0000", "2 disponibles"],
    ["40.0000", "0.0000", "40 disponibles"],
  ])("stock %s con mínimo %s: %s", (stock, stockMinimo, texto) => {
    expect(textoStock({ stock, stockMinimo })).toBe(texto);
  });
});

describe("chequeo al sumar una unidad", () => {
  it.each([
    // [stock, en venta, no volver a preguntar, permitir sin stock, se suma]
    ["3", 2, false, true, true],
    ["3", 3, false, true, false],
    ["3", 3, true, true, true],
    ["3", 3, true, false, false],
    ["0", 0, false, false, false],
    ["-2", 0, false, true, false],
  ])(
    "stock %s con %i en la venta (sin preguntar %s, permitido %s): suma %s",
    (stock, q, sin, permitir, suma) => {
      expect(chequearSumar(item({ stock }), q, sin, permitir).agregar).toBe(suma);
    },
  );

  it("los servicios se suman siempre, por su campo o por su categoría", () => {
    expect(chequearSumar(item({ stock: "0", esServicio: true }), 9, false, false).agregar).toBe(true);
    expect(chequearSumar(item({ stock: "0", categoria: "Servicios" }), 9, false, false).agregar).toBe(true);
  });

  it("el aviso lleva disponible, en venta, faltante y si está bloqueado", () => {
    const r = chequearSumar(item({ stock: "2" }), 3, false, false);
    expect(r).toMatchObject({
      agregar: false,
      aviso: { disponible: 2, enVenta: 3, falta: 2, bloqueado: true },
    });
  });
});

describe("textos del aviso de existencias", () => {
  const aviso = (stock: string, q: number, permitir: boolean) => {
    const r = chequearSumar(item({ stock, nombre: "Pan" }), q, false, permitir);
    if (r.agregar) throw new Error("se esperaba aviso");
    return textosAviso(r.aviso);
  };
  it.each([
    {
      caso: "sin stock, permitido, carrito vacío",
      t: aviso("0", 0, true),
      titulo: "No hay existencias de Pan",
      cuerpo:
        "Si vendes igual, el inventario quedará en -1 y lo verás marcado como stock negativo hasta que registres una compra o un ajuste. Faltan 1 unidad.",
      cifras: ["0", "1", "1"],
    },
    {
      caso: "bloqueado con stock 2 y dos en la venta",
      t: aviso("2", 2, false),
      titulo: "Ya no hay más Pan",
      cuerpo:
        "Ya tienes 2 unidades en esta venta. Tu negocio no deja vender sin existencias, así que no se puede sumar otra. Puedes cambiarlo en Ajustes, Cómo vendes.",
      cifras: ["2", "2", "1"],
    },
    {
      caso: "bloqueado sin stock y carrito vacío",
      t: aviso("0", 0, false),
      titulo: "No hay existencias de Pan",
      cuerpo:
        "Tu negocio no deja vender sin existencias, así que no se puede sumar otra. Puedes cambiarlo en Ajustes, Cómo vendes.",
      cifras: ["0", "0", "1"],
    },
    {
      caso: "permitido con una unidad y una en la venta",
      t: aviso("1", 1, true),
      titulo: "Solo quedan 1 unidad de Pan",
      cuerpo:
        "Ya tienes 1 unidad en esta venta. Si vendes igual, el inventario quedará en -1 y lo verás marcado como stock negativo hasta que registres una compra o un ajuste. Faltan 1 unidad.",
      cifras: ["1", "2", "1"],
    },
    {
      caso: "stock negativo se muestra como 0",
      t: aviso("-3", 2, true),
      titulo: "No hay existencias de Pan",
      cuerpo:
        "Ya tienes 2 unidades en esta venta. Si vendes igual, el inventario quedará en -6 y lo verás marcado como stock negativo hasta que registres una compra o un ajuste. Faltan 6 unidades.",
      cifras: ["0", "3", "6"],
    },
  ])("$caso", ({ t, titulo, cuerpo, cifras }) => {
    expect(t.titulo).toBe(titulo);
    expect(t.cuerpo).toBe(cuerpo);
    expect(t.cifras.map((c) => c.etiqueta)).toEqual(["En inventario", "En la venta", "Faltan"]);
    expect(t.cifras.map((c) => c.valor)).toEqual(cifras);
  });
});

describe("faltante de una línea", () => {
  it.each([
    ["3.0000", 5, "2 sin existencias"],
    ["-2.0000", 1, "1 sin existencias"],
    ["5.0000", 5, null],
    ["1.0000", 2.5, "1,5 sin existencias"],
  ])("stock %s con %d unidades: %s", (stock, n, texto) => {
    expect(textoFaltante(item({ stock }), n)).toBe(texto);
  });
  it("nunca para servicios", () => {
    expect(textoFaltante(item({ stock: "0", esServicio: true }), 4)).toBeNull();
  });
});

describe("filtro de la cuadrícula", () => {
  const cat = [
    item({ id: "a", nombre: "Café Tostado", categoria: "Granos", codigoBarras: "7701234567890" }),
    item({ id: "b", nombre: "Arepa", categoria: "Panadería" }),
    item({ id: "c", nombre: "Servicio", categoria: "Servicios", esServicio: true }),
    item({ id: "d", nombre: "Cafetera", categoria: "Granos" }),
  ];
  const indice = cat.map((i) => ({ item: i, nombreNormal: normalizar(i.nombre) }));
  it.each([
    ["Todos", "", ["a", "b", "d"]],
    ["Todos", "  CAFÉ ", ["a", "d"]],
    ["Todos", "cafe t", ["a"]],
    ["Panadería", "", ["b"]],
    ["Granos", "arepa", []],
    ["Todos", "77012345", []],
    ["Todos", "servicio", []],
  ])("chip %s y texto %j", (chip, texto, ids) => {
    expect(visibles(indice, chip, texto).map((i) => i.id)).toEqual(ids);
  });
  // El filtro con memoria debe responder lo mismo que `visibles` en cualquier secuencia de tecleo:
  // alargar, borrar, cambiar de chip, espacios que la normalización quita y un catálogo nuevo.
  // Cada paso es "chip|texto".
  it.each([
    ["escribir letra por letra", ["Todos|c", "Todos|ca", "Todos|caf", "Todos|café t"]],
    ["borrar y volver a escribir", ["Todos|cafet", "Todos|cafe", "Todos|ar", "Todos|a"]],
    ["cambiar de chip con texto", ["Todos|a", "Granos|a", "Granos|ar", "Panadería|ar"]],
    ["espacios y mayúsculas", ["Todos|CAF", "Todos| caf ", "Todos| caf e", "Todos|"]],
    ["texto que no está y luego sí", ["Todos|x", "Todos|xa", "Todos|a", "Todos|aré"]],
  ])("%s", (_, pasos) => {
    const filtro = crearFiltroVisibles();
    for (const paso of pasos) {
      const [chip = "", texto = ""] = paso.split("|");
      expect(
        filtro(indice, chip, texto).map((i) => i.id),
        paso,
      ).toEqual(visibles(indice, chip, texto).map((i) => i.id));
    }
  });
  it("el filtro con memoria vuelve a recorrer todo cuando cambia el catálogo", () => {
    const filtro = crearFiltroVisibles();
    expect(filtro(indice, "Todos", "caf").map((i) => i.id)).toEqual(["a", "d"]);
    const otro = [...indice, { item: item({ id: "e", nombre: "Cafecito" }), nombreNormal: "cafecito" }];
    expect(filtro(otro, "Todos", "cafe").map((i) => i.id)).toEqual(["a", "d", "e"]);
  });
  it("las categorías salen en orden de primera aparición, sin Servicios", () => {
    expect(categorias(cat)).toEqual(["Todos", "Granos", "Panadería"]);
  });
  it.each([
    ["123456", true],
    [" 7701234567890 ", true],
    ["12345", false],
    ["12a456", false],
  ])("Enter con %j busca código: %s", (t, si) => {
    expect(pareceCodigo(t)).toBe(si);
  });
});

describe("modos de venta", () => {
  const todos: ModoVenta[] = ["mostrador", "restaurante", "taller"];
  it.each([
    [["mostrador"], "mostrador"],
    [["mostrador", "taller"], "taller"],
    [todos, "restaurante"],
    [[], "mostrador"],
  ] as [ModoVenta[], ModoVenta][])("habilitados %j: por omisión %s", (h, omision) => {
    expect(modoPorOmision(modosHabilitados(h))).toBe(omision);
  });
  it.each([
    // [modo, elegido, habilitados, resultado]
    ["mostrador", false, ["mostrador", "restaurante"], "restaurante"],
    ["mostrador", true, ["mostrador", "restaurante"], "mostrador"],
    ["taller", true, ["mostrador"], "mostrador"],
    ["restaurante", true, ["mostrador", "taller"], "taller"],
    ["taller", false, ["mostrador", "taller"], "taller"],
  ] as [ModoVenta, boolean, ModoVenta[], ModoVenta][])("%s (elegido %s) con %j → %s", (m, e, h, r) => {
    expect(resolverModo(m, e, h)).toBe(r);
  });
  it("descarta valores desconocidos de la empresa", () => {
    expect(modosHabilitados(["barra", "taller"])).toEqual(["taller"]);
  });
});
