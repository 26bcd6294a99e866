import "fake-indexeddb/auto";
import { describe, expect, it } from "vitest";
import { abrirAlmacen } from "./almacen";
import {
  almacenEnMemoria,
  cambiarSerie,
  CLAVE_DISPOSITIVO,
  crearNumerador,
  guardarMemoBodega,
  leerDispositivo,
  leerMemoBodega,
  type AlmacenClaveValor,
} from "./dispositivo";

let ids = 0;
const nuevoId = () => `id-${++ids}`;

describe("registro del dispositivo", () => {
  it.each([
    { nombre: "ausente", guardado: null },
    { nombre: "JSON roto", guardado: "{no" },
    { nombre: "serie de 9", guardado: JSON.stringify({ id: "x", serie: "ABCDEFGHI" }) },
    { nombre: "id vacío", guardado: JSON.stringify({ id: "", serie: "CAJA" }) },
  ])("$nombre: hace uno nuevo web-… con serie CAJA y lo guarda", ({ guardado }) => {
    const kv = almacenEnMemoria();
    if (guardado !== null) kv.setItem(CLAVE_DISPOSITIVO, guardado);
    const d = leerDispositivo(kv, nuevoId);
    expect(d.id).toMatch(/^web-id-\d+$/);
    expect(d.serie).toBe("CAJA");
    expect(leerDispositivo(kv, nuevoId)).toEqual(d);
  });

  it("un registro válido se conserva", () => {
    const kv = almacenEnMemoria();
    kv.setItem(CLAVE_DISPOSITIVO, JSON.stringify({ id: "web-abc", serie: "CAJA2" }));
    expect(leerDispositivo(kv, nuevoId)).toEqual({ id: "web-abc", serie: "CAJA2" });
  });

  it("si el almacenamiento rechaza la escritura, cada lectura hace uno nuevo", () => {
    const kv: AlmacenClaveValor = {
      getItem: () => null,
      setItem: () => {
        throw new Error("QuotaExceededError");
      },
    };
    expect(leerDispositivo(kv, nuevoId).id).not.toBe(leerDispositivo(kv, nuevoId).id);
  });
});

describe("cambiarSerie", () => {
  it.each([
    ["caja 2", null],
    ["caja2", "CAJA2"],
    ["  caja1 ", "CAJA1"],
    ["mostrador", null],
    ["ABCDEFGHI", null],
    ["", null],
    ["CAJA-1", null],
  ])("%j → %j", (texto, esperado) => {
    const kv = almacenEnMemoria();
    const antes = leerDispositivo(kv, nuevoId);
    expect(cambiarSerie(texto, kv, nuevoId)).toBe(esperado);
    const despues = leerDispositivo(kv, nuevoId);
    expect(despues.id).toBe(antes.id);
    expect(despues.serie).toBe(esperado ?? "CAJA");
  });
});

describe("Numerador", () => {
  it("da CAJA-000001, CAJA-000002 y más dígitos desde el millón", async () => {
    const a = await abrirAlmacen("prueba-numerador");
    const num = crearNumerador(a, "CAJA");
    expect(await num.siguiente()).toBe("CAJA-000001");
    expect(await num.siguiente()).toBe("CAJA-000002");
    const otra = crearNumerador({ ...a, siguienteContador: async () => 1_000_000 } as typeof a, "CAJA");
    expect(await otra.siguiente()).toBe("CAJA-1000000");
  });

  it("un número definitivo de su serie adelanta la numeración local, nunca la atrasa", async () => {
    const a = await abrirAlmacen("prueba-numerador-alcanzar");
    const num = crearNumerador(a, "CAJA");
    expect(await num.siguiente()).toBe("CAJA-000001");
    await num.alcanzar("CAJA-000012");
    expect(await num.siguiente()).toBe("CAJA-000013");
    // Uno menor, de otra serie o que no es un número de venta no cambia nada.
    for (const n of ["CAJA-000005", "CAJA2-000900", "DEV-000900", "CAJA-12a", ""]) await num.alcanzar(n);
    expect(await num.siguiente()).toBe("CAJA-000014");
  });
});

describe("memoria de la bodega principal", () => {
  it("guarda por empresa un texto JSON y descarta valores inválidos", () => {
    const kv = almacenEnMemoria();
    expect(leerMemoBodega(kv, "e1")).toBeNull();
    guardarMemoBodega(kv, "e1", "b-9");
    expect(kv.getItem("tolvena.bodega-principal.e1")).toBe('"b-9"');
    expect(leerMemoBodega(kv, "e1")).toBe("b-9");
    expect(leerMemoBodega(kv, "e2")).toBeNull();
    kv.setItem("tolvena.bodega-principal.e2", '""');
    expect(leerMemoBodega(kv, "e2")).toBeNull();
  });
});
