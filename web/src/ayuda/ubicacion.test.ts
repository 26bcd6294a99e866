import { describe, expect, it } from "vitest";
import { resalte, ubicarTarjeta } from "./ubicacion";

const V = { ancho: 1280, alto: 800 };
const T = { ancho: 300, alto: 200 };
const r = (x: number, y: number, ancho: number, alto: number) => ({ x, y, ancho, alto });

describe("ubicación de la tarjeta", () => {
  it.each([
    ["debajo, centrada", r(500, 100, 100, 40), V, { tipo: "flotante", x: 400, y: 156 }],
    ["debajo, pegada al margen izquierdo", r(0, 100, 40, 40), V, { tipo: "flotante", x: 12, y: 156 }],
    ["encima cuando abajo no cabe", r(500, 600, 100, 100), V, { tipo: "flotante", x: 400, y: 384 }],
    ["a la derecha cuando ni abajo ni arriba", r(100, 50, 200, 700), V, { tipo: "flotante", x: 316, y: 50 }],
    ["a la izquierda", r(900, 50, 370, 700), V, { tipo: "flotante", x: 584, y: 50 }],
    ["centrada abajo si nada cabe", r(0, 0, 1280, 800), V, { tipo: "flotante", x: 490, y: 576 }],
    ["centrada sin objetivo", null, V, { tipo: "centrada" }],
    [
      "acoplada abajo en pantalla angosta con el objetivo arriba",
      r(10, 100, 50, 50),
      { ancho: 390, alto: 844 },
      { tipo: "acoplada", borde: "abajo" },
    ],
    [
      "acoplada arriba con el objetivo abajo",
      r(10, 700, 50, 50),
      { ancho: 700, alto: 844 },
      { tipo: "acoplada", borde: "arriba" },
    ],
    ["flotante a 701 px", r(10, 100, 50, 50), { ancho: 701, alto: 844 }, { tipo: "flotante", x: 12, y: 166 }],
  ] as const)("%s", (_, o, v, esperado) => {
    expect(ubicarTarjeta(o, T, v)).toEqual(esperado);
  });
});

describe("resalte", () => {
  it.each([
    [r(100, 100, 50, 20), r(92, 92, 66, 36)],
    [r(-20, 780, 100, 100), r(-8, 772, 96, 36)],
    [r(2000, 100, 10, 10), null],
  ])("%j", (o, esperado) => {
    expect(resalte(o, V)).toEqual(esperado);
  });
});
