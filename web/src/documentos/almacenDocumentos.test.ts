import { describe, expect, it } from "vitest";
import { localStorageNuevo } from "../pruebas/almacenamiento";
import { ErrorApi } from "../sync/api";
import {
  guardarConfigDocumentos,
  leerDocumentos,
  MAXIMO_HISTORIAL,
  registrarEmitido,
  subirPendientes,
  suscribirDocumentos,
} from "./almacenDocumentos";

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

describe("almacén de documentos en el dispositivo", () => {
  it.each([
    ["el nombre viejo de la marca", { configPendiente: true }, true],
    ["el nombre actual", { pendienteConfig: true }, true],
    ["el actual manda sobre el viejo", { pendienteConfig: false, configPendiente: true }, false],
    ["sin marca", {}, false],
  ])("lee %s de configuración pendiente", (_n, guardado, esperado) => {
    const kv = localStorageNuevo();
    kv.setItem("tolvena.documentos.E", JSON.stringify({ config: { textoPie: "Hola" }, ...guardado }));
    expect(leerDocumentos("E", kv)).toMatchObject({
      pendienteConfig: esperado,
      config: { textoPie: "Hola" },
    });
    // Al volver a guardar queda solo el nombre actual.
    registrarEmitido("E", doc("x"), kv);
    const crudo = JSON.parse(kv.getItem("tolvena.documentos.E")!) as Record<string, unknown>;
    expect(crudo).not.toHaveProperty("configPendiente");
    expect(crudo.pendienteConfig).toBe(esperado);
  });

  it("una configuración guardada que no cumple las reglas cuenta como ausente; el resto se conserva", () => {
    const kv = localStorageNuevo();
    kv.setItem(
      "tolvena.documentos.E",
      JSON.stringify({
        config: { validezCotizacionDias: 999 },
        historial: [doc("a"), { id: 3 }],
        pendientes: ["a", 7],
      }),
    );
    const d = leerDocumentos("E", kv);
    expect(d.config).toEqual({});
    expect(d.historial.map((h) => h.id)).toEqual(["a"]);
    expect(d.pendientes).toEqual(["a"]);
  });

  it("guardar la configuración la deja pendiente y avisa a los suscritos de esa empresa", () => {
    const kv = localStorageNuevo();
    const avisos: string[] = [];
    const dejarE = suscribirDocumentos("E", () => avisos.push("E"));
    const dejarF = suscribirDocumentos("F", () => avisos.push("F"));
    guardarConfigDocumentos("E", { textoPie: "Vuelva pronto" }, kv);
    expect(leerDocumentos("E", kv)).toMatchObject({
      pendienteConfig: true,
      config: { textoPie: "Vuelva pronto" },
    });
    expect(leerDocumentos("F", kv).pendienteConfig).toBe(false);
    expect(avisos).toEqual(["E"]);
    dejarE();
    dejarF();
  });

  it("un documento rechazado por el servicio queda pendiente y los siguientes suben", async () => {
    const kv = localStorageNuevo();
    for (const id of ["a", "b", "c"]) registrarEmitido("E", doc(id), kv);
    const subidos: string[] = [];
    await subirPendientes(
      "E",
      async (x) => {
        if (x.id === "b") throw new ErrorApi("Los datos enviados no son válidos.", 400, "invalido");
        subidos.push(x.id);
      },
      kv,
    );
    expect(subidos).toEqual(["a", "c"]);
    expect(leerDocumentos("E", kv).pendientes).toEqual(["b"]);
  });
});
