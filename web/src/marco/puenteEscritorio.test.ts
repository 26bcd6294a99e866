import { describe, expect, it } from "vitest";
import {
  crearPuente,
  detectarPuente,
  leerRefresco,
  MENSAJE_SIN_ESCRITORIO,
  puenteAusente,
} from "./puenteEscritorio";

function inyectado(respuestas: Record<string, unknown> = {}, fallas: Record<string, unknown> = {}) {
  const llamadas: [string, unknown][] = [];
  return {
    llamadas,
    objeto: {
      invocar: async (c: string, a?: Record<string, unknown>) => {
        llamadas.push([c, a]);
        if (c in fallas) throw fallas[c];
        return respuestas[c] ?? null;
      },
    },
  };
}

describe("puente de escritorio", () => {
  it("se detecta solo con el objeto inyectado", () => {
    const w = window as unknown as { __TOLVENA_PUENTE__?: unknown };
    expect(detectarPuente()).toBeNull();
    w.__TOLVENA_PUENTE__ = { otra: 1 };
    expect(detectarPuente()).toBeNull();
    w.__TOLVENA_PUENTE__ = inyectado().objeto;
    expect(detectarPuente()).not.toBeNull();
    delete w.__TOLVENA_PUENTE__;
  });

  it("los envoltorios llaman a los comandos con sus argumentos por nombre", async () => {
    const x = inyectado({ llavero_leer: "r-1" });
    const p = crearPuente(x.objeto);
    await p.llavero.guardar("tolvena.refresco", "r-1");
    expect(await p.llavero.leer("tolvena.refresco")).toBe("r-1");
    await p.llavero.borrar("tolvena.refresco");
    await p.bandeja.publicar("sin_conexion", 1);
    expect(x.llamadas).toEqual([
      ["llavero_guardar", { clave: "tolvena.refresco", valor: "r-1" }],
      ["llavero_leer", { clave: "tolvena.refresco" }],
      ["llavero_borrar", { clave: "tolvena.refresco" }],
      ["bandeja_estado", { estado: "sin_conexion", pendientes: 1 }],
    ]);
  });

  it.each([
    [{ llavero_leer: 42 }, null],
    [{ llavero_leer: "" }, ""],
  ])("leer devuelve solo textos: %j", async (respuestas, esperado) => {
    expect(await crearPuente(inyectado(respuestas).objeto).llavero.leer("k")).toBe(esperado);
  });

  it.each([
    [
      { version: "2.0.0", notas: "Nuevo" },
      { version: "2.0.0", notas: "Nuevo" },
    ],
    [{ version: "2.0.0" }, null],
    [null, null],
  ])("buscar actualización %j", async (r, esperado) => {
    expect(await crearPuente(inyectado({ actualizacion_buscar: r }).objeto).actualizador.buscar()).toEqual(
      esperado,
    );
  });

  it("un rechazo del cascarón llega como Error con su texto", async () => {
    const p = crearPuente(inyectado({}, { bandeja_estado: "La bandeja no existe" }).objeto);
    await expect(p.bandeja.publicar("error", 0)).rejects.toThrow("La bandeja no existe");
  });

  it("los atajos escuchan tolvena:atajo hasta que se deja de escuchar", () => {
    const p = crearPuente(inyectado().objeto);
    const vistas: string[] = [];
    const dejar = p.atajos.escuchar((a) => vistas.push(a));
    window.dispatchEvent(new CustomEvent("tolvena:atajo", { detail: "buscar" }));
    dejar();
    window.dispatchEvent(new CustomEvent("tolvena:atajo", { detail: "abrir_caja" }));
    expect(vistas).toEqual(["buscar"]);
  });

  it("sin cascarón cada comando falla con el mensaje de escritorio", async () => {
    await expect(leerRefresco(null)).rejects.toThrow(MENSAJE_SIN_ESCRITORIO);
    await expect(puenteAusente.bandeja.publicar("error", 0)).rejects.toThrow(MENSAJE_SIN_ESCRITORIO);
    expect(() => puenteAusente.atajos.escuchar(() => {})).toThrow(MENSAJE_SIN_ESCRITORIO);
  });
});
