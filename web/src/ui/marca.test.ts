import { describe, expect, it } from "vitest";
import {
  bytesCodificados,
  hslAHex,
  leerColorExacto,
  coloresPersonalizados,
  primeraQueCabe,
  coloresSugeridos,
  tamanoLogo,
} from "./marca";

describe("colores de la marca", () => {
  it.each<[number, number, number, string]>([
    [0, 1, 0.5, "#ff0000"],
    [120, 1, 0.5, "#00ff00"],
    [240, 1, 0.25, "#000080"],
    [24, 0.7, 0.55, "#dd7c3c"],
    [360, 0.7, 0.4, "#ad1f1f"],
    [0, 0, 1, "#ffffff"],
  ])("HSL(%d, %d, %d) es %s", (h, s, l, hex) => expect(hslAHex(h, s, l)).toBe(hex));

  it("seis sugeridos y tres filas de doce personalizados, todos distintos en cada grupo", () => {
    expect(coloresSugeridos()).toHaveLength(6);
    expect(coloresSugeridos()[0]).toBe(hslAHex(24, 0.7, 0.55));
    expect(coloresPersonalizados().map((f) => f.length)).toEqual([12, 12, 12]);
    expect(coloresPersonalizados()[1]![0]).toBe(hslAHex(0, 0.7, 0.55));
    expect(new Set(coloresPersonalizados().flat()).size).toBe(36);
  });

  it.each<[string, string | null]>([
    ["#AABBCC", "#aabbcc"],
    ["aabbcc", "#aabbcc"],
    [" #abc ", "#aabbcc"],
    ["f0a", "#ff00aa"],
    ["#abcd", null],
    ["#ggg", null],
    ["rojo", null],
    ["", null],
  ])("el color exacto %j se lee como %j", (texto, color) => expect(leerColorExacto(texto)).toBe(color));
});

describe("logo", () => {
  it.each<[number, number, { ancho: number; alto: number }]>([
    [512, 256, { ancho: 64, alto: 32 }],
    [100, 400, { ancho: 16, alto: 64 }],
    [40, 30, { ancho: 40, alto: 30 }],
    [0, 0, { ancho: 64, alto: 64 }],
    [6400, 10, { ancho: 64, alto: 1 }],
  ])("%d × %d se reduce a %j, sin agrandar", (a, b, r) => expect(tamanoLogo(a, b)).toEqual(r));

  it("prueba calidades de mayor a menor hasta quedar por debajo de 20 000 bytes", () => {
    const probadas: number[] = [];
    const url = (bytes: number) => `data:image/webp;base64,${"A".repeat(Math.ceil((bytes * 4) / 3))}`;
    const r = primeraQueCabe((q) => {
      probadas.push(q);
      return url(q > 0.5 ? 30_000 : 19_000);
    });
    expect(probadas).toEqual([0.9, 0.75, 0.6, 0.45]);
    expect(bytesCodificados(r!)).toBeLessThan(20_000);
    expect(primeraQueCabe(() => url(20_000))).toBeNull();
  });
});
