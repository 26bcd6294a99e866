import { describe, expect, it } from "vitest";
import { aplicarTema, colorPrimario, leerMarca, leerTema } from "./temas";

const almacen = (valores: Record<string, string>) => ({ getItem: (k: string) => valores[k] ?? null });

describe("temas", () => {
  it.each([
    [{}, "light"],
    [{ "tolvena.tema": '"dark"' }, "dark"],
    [{ "tolvena.tema": '"empresa"' }, "empresa"],
    [{ "tolvena.tema": "dark" }, "light"],
    [{ "tolvena.tema": '"neon"' }, "light"],
  ])("%j → %s", (valores, tema) => {
    expect(leerTema(almacen(valores))).toBe(tema);
  });

  it.each([
    [
      '{"color":"#123456","logo":"data:image/png;base64,AAAA"}',
      { color: "#123456", logo: "data:image/png;base64,AAAA" },
    ],
    ['{"color":"rojo","logo":"javascript:alert(1)"}', {}],
    ["{roto", {}],
  ])("marca %s", (guardada, marca) => {
    expect(leerMarca("e1", almacen({ "tolvena.marca.e1": guardada }))).toEqual(marca);
  });

  it("el color de la marca gana al de la empresa", () => {
    expect(colorPrimario({ color: "#aa0000" }, "--peach")).toBe("#aa0000");
    expect(colorPrimario({}, "--peach")).toBe("--peach");
  });

  it("el tema de empresa pone el acento y los otros lo quitan", () => {
    const raiz = document.createElement("html");
    aplicarTema("empresa", "--peach", raiz);
    expect(raiz.dataset.tema).toBe("empresa");
    expect(raiz.style.getPropertyValue("--color-acento")).toBe("var(--peach)");
    aplicarTema("dark", "--peach", raiz);
    expect(raiz.dataset.tema).toBe("oscuro");
    expect(raiz.style.getPropertyValue("--color-acento")).toBe("");
  });
});
