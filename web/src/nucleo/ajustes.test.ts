// El módulo WebAssembly da los mismos resultados que el núcleo nativo: mismo fixture de logo y mismo
// mapa de bits esperado que las pruebas en C++.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import {
  diasValidez,
  leerColorExacto,
  logoUnBit,
  resolucionAGuardar,
  tamanoLogoImpresion,
  tiempoRestanteSoporte,
  duracionSoporte,
} from "./ajustes";

const datos = (nombre: string) =>
  readFileSync(resolve(__dirname, "../../../nucleo/pruebas/datos/logo", nombre), "utf8");

describe("logo para imprimir en WebAssembly", () => {
  it("la muestra da el mismo mapa de bits que el núcleo nativo", () => {
    const pixeles = datos("muestra.rgba.txt").trim().split(/\s+/);
    const rgba = new Uint8ClampedArray(
      pixeles.flatMap((p) => [0, 2, 4, 6].map((i) => parseInt(p.slice(i, i + 2), 16))),
    );
    const esperado = datos("muestra.esperado.txt").replace(/[^#.]/g, "");
    const bn = logoUnBit(rgba);
    expect(bn.length).toBe(rgba.length);
    let obtenido = "";
    for (let i = 0; i < bn.length; i += 4) {
      expect([bn[i + 1], bn[i + 2], bn[i + 3]]).toEqual([bn[i], bn[i], 255]);
      obtenido += bn[i] === 0 ? "#" : ".";
    }
    expect(obtenido).toBe(esperado);
  });

  it.each([
    [800, 400, 384, 192],
    [100, 50, 100, 50],
    [1000, 1, 384, 1],
    [0, 0, 1, 1],
  ])("%d × %d se imprime a %d × %d", (a, b, ancho, alto) =>
    expect(tamanoLogoImpresion(a, b)).toEqual({ ancho, alto }),
  );
});

describe("reglas de ajustes en WebAssembly", () => {
  it.each<[string, string | null]>([
    ["#ABC", "#aabbcc"],
    ["1a2b3c", "#1a2b3c"],
    ["#GHI", null],
    ["#abcd", null],
  ])("color exacto %j → %j", (t, c) => expect(leerColorExacto(t)).toBe(c));

  it.each<[string, number]>([
    ["", 1],
    ["0", 1],
    ["400", 365],
    ["15", 15],
  ])("validez %j → %d días", (t, d) => expect(diasValidez(t)).toBe(d));

  it.each<[number, string]>([
    [30_000, "Queda menos de 1 min"],
    [61 * 60_000, "Quedan 1 hora y 1 min"],
    [45 * 60_000, "Quedan 45 min"],
  ])("faltan %d ms: %s", (ms, t) => expect(tiempoRestanteSoporte(ms)).toBe(t));

  it("duraciones del acceso y resolución solo con número", () => {
    expect([30, 60, 120, 240].map(duracionSoporte)).toEqual(["30 min", "1 hora", "2 horas", "4 horas"]);
    const r = { numero: " ", fecha: "2026-01-01", prefijo: "FE", desde: "1", hasta: "9", vigenciaHasta: "" };
    expect(resolucionAGuardar(r)).toBeNull();
    expect(resolucionAGuardar({ ...r, numero: " 187 " })).toEqual({ ...r, numero: "187" });
  });
});
