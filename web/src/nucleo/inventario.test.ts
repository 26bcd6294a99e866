// La fachada de productos a través de WebAssembly: los mismos resultados que el núcleo nativo.
import { describe, expect, it } from "vitest";
import {
  buscarIconos,
  cargarCatalogoIconos,
  estadoExistencias,
  sugerirIcono,
  tonoDeTexto,
  vistaPreviaPrecio,
} from "./inventario";

describe("inventario", () => {
  it("tono de texto en unidades UTF-16, como las cuenta el navegador", () => {
    for (const t of ["", "Café", "Ñandú", "😀 pan", "Arroz Diana 500 g"]) {
      let suma = 0;
      for (let i = 0; i < t.length; i++) suma += t.charCodeAt(i);
      expect(tonoDeTexto(t), t).toBe((suma % 6) + 1);
    }
  });

  it.each([
    ["3", "3", "bajo", "Stock bajo"],
    ["0", "7", "agotado", "Agotado"],
    ["1", "0", "ok", ""],
    ["-2", "0", "negativo", "Stock negativo"],
  ])("existencias %s con mínimo %s: %s", (stock, minimo, estado, etiqueta) => {
    expect(estadoExistencias(stock, minimo)).toEqual({ estado, etiqueta });
  });

  it("vista previa del precio con y sin IVA incluido, y nada mientras no se lee", () => {
    expect(vistaPreviaPrecio("10000", "19", false)).toBe("El cliente paga $11.900: el precio más el IVA.");
    expect(vistaPreviaPrecio("10000", "19", true)).toBe("Base sin IVA $8.403 más IVA $1.597.");
    expect(vistaPreviaPrecio("10 000", "19", true)).toBeNull();
    expect(vistaPreviaPrecio("99999999999999999999999999999999999999999", "19", false)).toBeNull();
  });

  it("catálogo, búsqueda y sugerencia", async () => {
    const c = await cargarCatalogoIconos();
    expect(c.iconos).toHaveLength(191);
    expect(c.categorias[0]).toEqual({ clave: "comida", etiqueta: "Comida y bebida" });
    expect(c.porId.get("pan")?.trazo).toMatch(/^M/);
    expect(buscarIconos("taladro")[0]).toEqual({ id: "taladro", puntos: 5 });
    expect(sugerirIcono("Pan tajado")).toEqual({ id: "pan", puntos: 8 });
    expect(sugerirIcono("Arroz")).toBeNull();
  });
});
