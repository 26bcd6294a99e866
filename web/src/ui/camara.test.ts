// Reglas del visor de cámara que no necesitan cámara: fallas al abrirla y códigos repetidos.
import { describe, expect, it } from "vitest";
import { clasificarFalla, FiltroRepetidos, MENSAJES_FALLA, REPETIDO_MS } from "./camara";

describe("cámara", () => {
  it.each([
    ["NotAllowedError", "denegada"],
    ["SecurityError", "denegada"],
    ["NotFoundError", "sin_camara"],
    ["OverconstrainedError", "sin_camara"],
    ["NotReadableError", "ocupada"],
    ["AbortError", "ocupada"],
    ["TypeError", "error"],
    [undefined, "error"],
  ])("%s es %s", (nombre, falla) => {
    expect(clasificarFalla(nombre ? new DOMException("x", nombre) : null)).toBe(falla);
  });

  it("solo se puede reintentar lo que el usuario puede arreglar", () => {
    const reintentables = Object.entries(MENSAJES_FALLA)
      .filter(([, m]) => m.reintentar)
      .map(([k]) => k);
    expect(reintentables.sort()).toEqual(["denegada", "error", "ocupada"]);
  });

  it("el mismo código se entrega una vez y otra vez solo pasados 1,5 s desde la entrega", () => {
    const f = new FiltroRepetidos();
    const lecturas: [string, number][] = [
      ["111", 0],
      ["111", 150],
      ["111", REPETIDO_MS - 1],
      ["222", REPETIDO_MS - 1], // otro código pasa enseguida
      ["111", REPETIDO_MS],
      ["111", REPETIDO_MS + 150],
      ["111", 3 * REPETIDO_MS],
    ];
    expect(lecturas.filter(([c, t]) => f.aceptar(c, t)).map(([c, t]) => `${c}@${t}`)).toEqual([
      "111@0",
      "222@1499",
      "111@1500",
      "111@4500",
    ]);
  });
});
