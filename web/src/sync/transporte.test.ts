import { describe, expect, it } from "vitest";
import { crearTransporteSync, ErrorLoteGrande, ErrorTransporte } from "./transporte";
import { fetchFalso, json, type Paso } from "../pruebas/fetch-falso";
import { productoCatalogo } from "../pruebas/registros-prueba";

function transporte(guion: Paso[], token: string | null = "tk") {
  const f = fetchFalso(guion);
  const t = crearTransporteSync({
    urlBase: "http://s.test/api/",
    dispositivoId: "web-1",
    tokenVigente: async () => token,
    fetch: f.fetch,
  });
  return { t, llamadas: f.llamadas };
}

async function fallaDe(p: Promise<unknown>): Promise<ErrorTransporte> {
  try {
    await p;
  } catch (e) {
    if (e instanceof ErrorTransporte) return e;
    throw e;
  }
  throw new Error("se esperaba una falla");
}

const comando = {
  id: "c1",
  dispositivoId: "web-1",
  tipo: "venta.crear" as const,
  payload: {},
  creadoEn: "t",
};

describe("TransporteSync", () => {
  it("envía los comandos con sus encabezados, sin Accept", async () => {
    const k = transporte([json({ resultados: [{ id: "c1", estado: "aplicado" }] })]);
    expect(await k.t.enviarComandos([comando])).toEqual([{ id: "c1", estado: "aplicado" }]);
    expect(k.llamadas[0]).toMatchObject({
      url: "http://s.test/api/sync/comandos",
      metodo: "POST",
      cabeceras: {
        "content-type": "application/json",
        "x-dispositivo-id": "web-1",
        authorization: "Bearer tk",
      },
      cuerpo: { comandos: [comando] },
    });
    expect(Object.keys(k.llamadas[0]!.cabeceras).map((c) => c.toLowerCase())).not.toContain("accept");
  });

  it.each([
    {
      nombre: "sin red",
      paso: new TypeError("fetch"),
      mensaje: "No hay conexión con el servidor.",
      recuperable: true,
      estado: undefined,
    },
    {
      nombre: "503",
      paso: json(null, 503),
      mensaje: "El servidor respondió 503.",
      recuperable: true,
      estado: 503,
    },
    {
      nombre: "408",
      paso: json(null, 408),
      mensaje: "El servidor respondió 408.",
      recuperable: true,
      estado: 408,
    },
    {
      nombre: "425",
      paso: json(null, 425),
      mensaje: "El servidor respondió 425.",
      recuperable: true,
      estado: 425,
    },
    {
      nombre: "429",
      paso: json(null, 429),
      mensaje: "El servidor respondió 429.",
      recuperable: true,
      estado: 429,
    },
    {
      nombre: "401",
      paso: json(null, 401),
      mensaje: "El servidor respondió 401.",
      recuperable: false,
      estado: 401,
    },
    {
      nombre: "400",
      paso: json(null, 400),
      mensaje: "El servidor respondió 400.",
      recuperable: false,
      estado: 400,
    },
    {
      nombre: "409",
      paso: json(null, 409),
      mensaje: "El servidor respondió 409.",
      recuperable: false,
      estado: 409,
    },
    {
      nombre: "cuerpo sin resultados",
      paso: json({ otra: 1 }),
      mensaje: "La respuesta del servidor no es válida.",
      recuperable: true,
      estado: undefined,
    },
    {
      nombre: "estado desconocido",
      paso: json({ resultados: [{ id: "c1", estado: "quizas" }] }),
      mensaje: "La respuesta del servidor no es válida.",
      recuperable: true,
      estado: undefined,
    },
  ])("enviarComandos: $nombre", async ({ paso, mensaje, recuperable, estado }) => {
    const k = transporte([paso]);
    const e = await fallaDe(k.t.enviarComandos([comando]));
    expect({ mensaje: e.message, recuperable: e.recuperable, estado: e.estado }).toEqual({
      mensaje,
      recuperable,
      estado,
    });
    expect(k.llamadas).toHaveLength(1);
  });

  it.each([
    {
      nombre: "con el sobre del servicio",
      paso: json(
        { codigo: "lote_grande", mensaje: "El lote es grande.", detalles: { maximoComandos: 8 } },
        413,
      ),
      mensaje: "El lote es grande.",
      maximoComandos: 8,
    },
    {
      nombre: "sin sobre (límite del cuerpo)",
      paso: new Response("no", { status: 413 }),
      mensaje: "Este comando es demasiado grande para enviarlo al servidor.",
      maximoComandos: undefined,
    },
    {
      nombre: "con un máximo que no sirve",
      paso: json({ codigo: "x", mensaje: "Grande.", detalles: { maximoComandos: 0 } }, 413),
      mensaje: "Grande.",
      maximoComandos: undefined,
    },
  ])("un 413 $nombre es ErrorLoteGrande", async ({ paso, mensaje, maximoComandos }) => {
    const e = await fallaDe(transporte([paso]).t.enviarComandos([comando]));
    expect(e).toBeInstanceOf(ErrorLoteGrande);
    expect({
      mensaje: e.message,
      estado: e.estado,
      recuperable: e.recuperable,
      maximo: (e as ErrorLoteGrande).maximoComandos,
    }).toEqual({ mensaje, estado: 413, recuperable: false, maximo: maximoComandos });
  });

  it.each([
    { cursor: null, id: null, url: "http://s.test/api/sync/catalogo" },
    {
      cursor: "2026-01-01T00:00:00.000Z",
      id: null,
      url: "http://s.test/api/sync/catalogo?desde=2026-01-01T00%3A00%3A00.000Z",
    },
    {
      cursor: "2026-01-01T00:00:00.000Z",
      id: "p 1",
      url: "http://s.test/api/sync/catalogo?desde=2026-01-01T00%3A00%3A00.000Z&desdeId=p+1",
    },
    { cursor: null, id: "p1", url: "http://s.test/api/sync/catalogo" },
  ])("descargarCatalogo($cursor, $id)", async ({ cursor, id, url }) => {
    const k = transporte([json({ productos: [], terceros: [], cursor: null, hayMas: false })], null);
    expect(await k.t.descargarCatalogo(cursor, id)).toEqual({
      productos: [],
      terceros: [],
      cursor: null,
      hayMas: false,
    });
    expect(k.llamadas[0]!.url).toBe(url);
    expect(k.llamadas[0]!.cabeceras.authorization).toBeUndefined();
  });

  it("una página del catálogo que no encaja es un error recuperable", async () => {
    for (const malo of [
      { productos: [], terceros: [], cursor: 5, hayMas: false },
      { productos: [{ nombre: "sin id" }], terceros: [], cursor: null, hayMas: false },
    ]) {
      const k = transporte([json(malo)]);
      const e = await fallaDe(k.t.descargarCatalogo(null, null));
      expect(e.message).toBe("El catálogo recibido no es válido.");
      expect(e.recuperable).toBe(true);
    }
  });

  it("los productos del catálogo se validan en el núcleo: con sus valores por omisión, o la página entera se rechaza", async () => {
    const bueno = productoCatalogo(1, { propio: "se conserva" });
    const k = transporte([json({ productos: [bueno], terceros: [], cursor: null, hayMas: false })]);
    const p = await k.t.descargarCatalogo(null, null);
    expect(p.productos[0]).toMatchObject({ id: bueno.id, propio: "se conserva", precio: "1000.0000" });
    expect(p.productos[0]!.ivaPorcentaje).toEqual(expect.any(String));
    const k2 = transporte([
      json({
        productos: [bueno, productoCatalogo(2, { precio: "mil" })],
        terceros: [],
        cursor: null,
        hayMas: false,
      }),
    ]);
    expect((await fallaDe(k2.t.descargarCatalogo(null, null))).message).toBe(
      "El catálogo recibido no es válido.",
    );
  });
});
