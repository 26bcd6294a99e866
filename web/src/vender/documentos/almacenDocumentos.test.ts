import { describe, expect, it } from "vitest";
import { localStorageNuevo } from "../montarVender.test-util";
import { leerDocumentos, MAXIMO_HISTORIAL, registrarEmitido, subirPendientes } from "./almacenDocumentos";

const doc = (id: string, numero = "CAJA-000001") => ({
  id,
  tipo: "tiquete" as const,
  serie: "CAJA",
  numero,
  creadoEn: "2026-12-20T15:00:00.000Z",
  total: "1000.0000",
  datos: {},
});

describe("historial de documentos emitidos", () => {
  it("pone el más nuevo primero, reemplaza el del mismo id y guarda a lo más 200", () => {
    const kv = localStorageNuevo();
    for (let i = 0; i < MAXIMO_HISTORIAL + 5; i++) registrarEmitido("E", doc(`d${i}`), kv);
    registrarEmitido("E", doc("d3", "CAJA-000099"), kv);
    const d = leerDocumentos("E", kv);
    expect(d.historial).toHaveLength(MAXIMO_HISTORIAL);
    expect(d.historial[0]).toMatchObject({ id: "d3", numero: "CAJA-000099" });
    expect(d.historial.filter((h) => h.id === "d3")).toHaveLength(1);
    expect(d.pendientes.filter((p) => p === "d3")).toHaveLength(1);
  });

  it("sube los pendientes en orden y deja para después lo que falló", async () => {
    const kv = localStorageNuevo();
    registrarEmitido("E", doc("a"), kv);
    registrarEmitido("E", doc("b"), kv);
    registrarEmitido("E", doc("c"), kv);
    const subidos: string[] = [];
    await subirPendientes(
      "E",
      async (x) => {
        if (x.id === "b") throw new Error("sin red");
        subidos.push(x.id);
      },
      kv,
    );
    expect(subidos).toEqual(["a"]);
    expect(leerDocumentos("E", kv).pendientes).toEqual(["b", "c"]);
    kv.setItem("tolvena.documentos.E", "{roto");
    expect(leerDocumentos("E", kv).historial).toEqual([]);
  });
});
