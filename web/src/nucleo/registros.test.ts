// La fachada de los registros sobre WebAssembly: validación con valores por omisión, fallas con
// sus mensajes, listas en una llamada, zonas horarias con Intl y nuevoId.
import { describe, expect, it, vi } from "vitest";
import { enlaces } from "./modulo";
import {
  nuevoId,
  nuevoIdAleatorio,
  validarEmpresa,
  validarLista,
  validarNuevaVenta,
  validarProducto,
} from "./registros";

const ID = "0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f";
const producto = { id: ID, empresaId: ID, sku: "A1", nombre: "Arroz", precio: "2500" };
const empresa = { id: ID, nombre: "Tienda Doña Rosa", modulos: ["ventas"] };

describe("validarProducto", () => {
  it("llena los valores por omisión y conserva campos desconocidos", () => {
    const r = validarProducto({ ...producto, marcaDeAgua: { x: 1 } });
    expect(r).toEqual({
      ok: true,
      valor: {
        ...producto,
        categoria: "General",
        costoPromedio: "0",
        ivaPorcentaje: "19",
        precioIncluyeIva: true,
        stockMinimo: "0",
        activo: true,
        campos: {},
        marcaDeAgua: { x: 1 },
      },
    });
  });

  it.each([
    [{ ivaPorcentaje: "100.5" }, "ivaPorcentaje", "Debe estar entre 0 y 100"],
    [{ precio: "-1" }, "precio", "No puede ser negativo"],
    [{ precio: 2500 }, "precio", "Debe ser un decimal de hasta 14 enteros y 4 decimales"],
    [{ campos: { nota: "x".repeat(9990) } }, "campos", "Campos demasiado grandes"],
  ])("rechaza %j en %s", (cambio, campo, mensaje) => {
    expect(validarProducto({ ...producto, ...cambio })).toEqual({ ok: false, fallas: [{ campo, mensaje }] });
  });
});

describe("validarEmpresa con la base de zonas de Intl", () => {
  it.each([
    ["UTC", true],
    ["America/Bogota", true],
    [" America/Bogota ", true],
    ["EST", false],
    ["Mars/Base", false],
  ])("zona %j válida: %s", (zonaHoraria, valida) => {
    const r = validarEmpresa({ ...empresa, zonaHoraria });
    expect(r.ok).toBe(valida);
    if (!r.ok)
      expect(r.fallas).toEqual([
        { campo: "zonaHoraria", mensaje: "La zona horaria no es válida (ejemplo: America/Bogota)." },
      ]);
    else expect(r.valor.zonaHoraria).toBe(zonaHoraria.trim());
  });

  it("sin ajustes lee los valores por omisión", () => {
    const r = validarEmpresa(empresa);
    expect(r.ok && r.valor).toMatchObject({
      modosVenta: ["mostrador"],
      redondeoEfectivo: { paso: 50, modo: "cercano" },
      zonaHoraria: "America/Bogota",
      colorPrimario: "--peach",
    });
  });
});

describe("validarLista", () => {
  it("una página entera en una llamada; una falla rechaza la página con el índice", () => {
    const pagina = Array.from({ length: 5 }, () => producto);
    const bien = validarLista("Producto", pagina);
    expect(bien.ok && bien.valor.length).toBe(5);
    const mal = validarLista("Producto", [...pagina, { ...producto, sku: "" }]);
    expect(mal).toEqual({ ok: false, fallas: [{ campo: "5.sku", mensaje: "Valor no válido" }] });
  });
});

describe("validarLista cruza al núcleo una vez por página", () => {
  it("5 000 productos, una sola llamada al enlace y ninguna por registro", () => {
    const modulo = enlaces<Record<string, (...a: unknown[]) => unknown>>();
    const lista = vi.spyOn(modulo, "validarListaRegistros");
    const uno = vi.spyOn(modulo, "validarRegistro");
    try {
      const r = validarLista(
        "Producto",
        Array.from({ length: 5000 }, () => producto),
      );
      expect(r.ok && r.valor.length).toBe(5000);
      expect(lista).toHaveBeenCalledTimes(1);
      expect(uno).not.toHaveBeenCalled();
    } finally {
      lista.mockRestore();
      uno.mockRestore();
    }
  });
});

describe("datos que JSON no puede escribir", () => {
  it("un ciclo o un BigInt se rechazan como dato malo, sin lanzar", () => {
    const ciclo: Record<string, unknown> = { ...producto };
    ciclo.yo = ciclo;
    const falla = { ok: false, fallas: [{ campo: "", mensaje: "Valor no válido" }] };
    expect(validarProducto(ciclo)).toEqual(falla);
    expect(validarLista("Producto", [{ ...producto, precio: 10n }])).toEqual(falla);
  });
});

describe("validarNuevaVenta", () => {
  it("rechaza un pago de cero con su mensaje y la ruta del pago", () => {
    const venta = {
      id: ID,
      serie: "A1",
      bodegaId: ID,
      creadoEn: "2025-03-01T14:05:09.123Z",
      lineas: [{ productoId: ID, cantidad: "1" }],
      pagos: [
        { metodo: "efectivo", valor: "1000" },
        { metodo: "tarjeta", valor: "0" },
      ],
    };
    expect(validarNuevaVenta(venta)).toEqual({
      ok: false,
      fallas: [{ campo: "pagos.1.valor", mensaje: "El valor de cada pago debe ser mayor que cero" }],
    });
  });
});

describe("nuevoId", () => {
  const patron = /^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
  it("es versión 7, variante 10, y lleva el tiempo en los primeros 48 bits", () => {
    const id = nuevoId(0x0190a6f26b7e, new Uint8Array(16));
    expect(id).toBe("0190a6f2-6b7e-7000-8000-000000000000");
    expect(nuevoId()).toMatch(patron);
  });
  it("10 000 en el mismo milisegundo son distintos", () => {
    const ahora = Date.now();
    const ids = new Set(Array.from({ length: 10_000 }, () => nuevoId(ahora)));
    expect(ids.size).toBe(10_000);
    for (const id of ids) expect(id).toMatch(patron);
  });
  it("ordenan por tiempo de creación aunque los bytes aleatorios digan otra cosa", () => {
    const base = 1_700_000_000_000;
    const tarde = nuevoId(base + 1, new Uint8Array(16));
    const temprano = nuevoId(base, new Uint8Array(16).fill(0xff));
    expect([tarde, temprano].sort()).toEqual([temprano, tarde]);
  });
  it("el aleatorio es versión 4", () => {
    expect(nuevoIdAleatorio()).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
  });
});
