// Los tipos TypeScript de los registros no se separan de sus definiciones en C++: el archivo
// registros.tipos.ts debe ser, ya formateado, exactamente la fuente que genera el núcleo.
// Para regenerarlo: TOLVENA_REGENERAR_TIPOS=1 npx vitest run src/nucleo/registros.tipos.test.ts
import { readFileSync, writeFileSync } from "node:fs";
import { resolve } from "node:path";
import { format, resolveConfig } from "prettier";
import { describe, expect, it } from "vitest";
import * as registros from "./registros";

const ruta = resolve(__dirname, "registros.tipos.ts");

describe("tipos de los registros", () => {
  it("registros.tipos.ts es la fuente que genera el núcleo", async () => {
    const config = (await resolveConfig(ruta)) ?? {};
    const generado = await format(registros.fuenteTiposDelNucleo(), { ...config, filepath: ruta });
    if (process.env.TOLVENA_REGENERAR_TIPOS === "1") writeFileSync(ruta, generado);
    expect(readFileSync(ruta, "utf8")).toBe(generado);
  });

  it("cada registro del núcleo tiene su función validar en la fachada", () => {
    const nombres = registros.nombresDeRegistrosDelNucleo();
    expect(nombres).toContain("Producto");
    const fachada = registros as unknown as Record<string, unknown>;
    const sinFuncion = nombres.filter((n) => typeof fachada[`validar${n}`] !== "function");
    expect(sinFuncion).toEqual([]);
    expect([...registros.nombresRegistros].sort()).toEqual([...nombres].sort());
  });
});
