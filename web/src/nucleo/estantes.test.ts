import { describe, expect, it } from "vitest";
import { codigoEstante } from "./estantes";

describe("codigoEstante", () => {
  it.each([
    [0, 0, "A1"],
    [1, 2, "B3"],
    [25, 19, "Z20"],
    [26, 0, "?1"],
  ])("fila %i, columna %i es %s", (fila, columna, codigo) => {
    expect(codigoEstante(fila, columna)).toBe(codigo);
  });
});
