import { describe, expect, it } from "vitest";
import { ajustarPaginaAlContenido } from "./documentos-pagina";

function pagina(regla: string, altoPx: number): Document {
  const doc = document.implementation.createHTMLDocument("x");
  doc.head.innerHTML = regla;
  Object.defineProperty(doc.documentElement, "scrollHeight", { value: altoPx });
  return doc;
}

describe("ajustarPaginaAlContenido", () => {
  it.each([
    ["80mm", 96, "@page{size:80mm 27mm;margin:0}"], // 96 px = 25,4 mm: 26 redondeado arriba, más 1 de holgura
    ["58mm", 1000, "@page{size:58mm 266mm;margin:0}"],
  ])("fija el alto medido de un rollo de %s", (ancho, px, esperado) => {
    const doc = pagina(
      `<style id="tolvena-pagina" data-ancho="${ancho}">@page{size:${ancho} 297mm;margin:0}</style>`,
      px,
    );
    ajustarPaginaAlContenido(doc);
    expect(doc.getElementById("tolvena-pagina")?.textContent).toBe(esperado);
  });

  it("deja igual una hoja A4", () => {
    const doc = pagina('<style id="tolvena-pagina">@page{size:A4;margin:0}</style>', 5000);
    ajustarPaginaAlContenido(doc);
    expect(doc.getElementById("tolvena-pagina")?.textContent).toBe("@page{size:A4;margin:0}");
  });
});
