import { describe, expect, it } from "vitest";
import { ErrorDestino, type DestinoImportacion, type Importacion } from "./destinoImportacion";
import {
  armarEnvio,
  conReintentos,
  ejecutarImportacion,
  simularImportacion,
  type OpcionesCorrida,
} from "./corrida";
import type { Item } from "../../nucleo/importar";

const items = (n: number, prefijo = "p"): Item[] =>
  Array.from({ length: n }, (_, i) => ({ id: `${prefijo}-${i}`, fila: i + 2, sku: `S${i}` }));
const decodificador = new TextDecoder();
/** Los ítems de un bloque tal como los recibe el servicio. */
const lista = (bytes: Uint8Array) => JSON.parse(decodificador.decode(bytes)) as Item[];

/**
 * Un servicio en memoria con la misma regla que el real: la clave encuentra la importación, cada
 * índice se aplica una vez. `caido` hace fallar los bloques como una conexión cortada.
 */
function servicioFalso() {
  const importaciones = new Map<string, Importacion & { aplicados: Set<number>; clave: string }>();
  const enviados: number[] = [];
  const esperas: number[] = [];
  let caidoDesde: number | null = null;
  let rechazarBloque: number | null = null;
  const destino: DestinoImportacion = {
    async iniciar(p) {
      const ya = [...importaciones.values()].find((i) => i.clave === p.clave);
      if (ya) return { importacion: { ...ya }, bloquesAplicados: [...ya.aplicados].sort(), repetida: true };
      const imp = {
        id: `imp-${importaciones.size + 1}`,
        clave: p.clave,
        entidad: p.entidad,
        archivo: p.archivo,
        usuarioNombre: "Ana",
        politica: p.politica,
        estado: "en_curso" as const,
        totalFilas: p.totalFilas,
        totalBloques: p.totalBloques,
        bloquesAplicados: 0,
        resumen: { creados: 0, actualizados: 0, omitidos: 0, rechazados: 0 },
        padreId: p.padreId ?? null,
        creadaEn: "2026-12-20T10:00:00.000Z",
        completadaEn: null,
        deshechaEn: null,
        deshechaPor: null,
        aplicados: new Set<number>(),
      };
      importaciones.set(imp.id, imp);
      return { importacion: { ...imp }, bloquesAplicados: [], repetida: false };
    },
    async enviarBloque(id, indice, bytes) {
      const recibidos = lista(bytes);
      if (caidoDesde !== null && indice >= caidoDesde)
        throw new ErrorDestino("No hay conexión con el servidor.", true);
      if (indice === rechazarBloque) throw new ErrorDestino("Hay datos que no son válidos.", false);
      const imp = importaciones.get(id)!;
      enviados.push(indice);
      if (imp.aplicados.has(indice))
        return {
          indice,
          creados: 0,
          actualizados: 0,
          omitidos: 0,
          rechazados: 0,
          detalle: [],
          repetido: true,
        };
      imp.aplicados.add(indice);
      imp.resumen.creados! += recibidos.length - 1;
      imp.resumen.omitidos! += 1;
      return {
        indice,
        creados: recibidos.length - 1,
        actualizados: 0,
        omitidos: 1,
        rechazados: 0,
        detalle: recibidos.map((x, i) => ({
          id: x.id,
          accion: i === 0 ? ("omitido" as const) : ("creado" as const),
          ...(i === 0 ? { motivo: "Ya existe" } : {}),
        })),
      };
    },
    async finalizar(id, parcial) {
      const imp = importaciones.get(id)!;
      imp.estado = parcial ? "con_errores" : "completada";
      return { ...imp };
    },
    async simular(_e, _p, bytes) {
      return {
        indice: 0,
        creados: lista(bytes).length,
        actualizados: 0,
        omitidos: 0,
        rechazados: 0,
        detalle: [],
      };
    },
    historial: async () => [...importaciones.values()],
    revisarDeshacer: async () => ({ posible: true, bloqueos: [], efecto: {} as never }),
    deshacer: async () => ({ posible: true, bloqueos: [], efecto: {} as never }),
  };
  return {
    destino,
    enviados,
    esperas,
    importaciones,
    caer: (desde: number | null) => (caidoDesde = desde),
    rechazar: (indice: number | null) => (rechazarBloque = indice),
    opciones: (progreso: string[] = []): OpcionesCorrida => ({
      esperar: async (ms) => {
        esperas.push(ms);
      },
      alProgresar: (p) => progreso.push(`${p.fase} ${p.hecho}/${p.total}`),
    }),
  };
}

describe("armarEnvio", () => {
  it.each([
    [0, []],
    [500, [500]],
    [1001, [500, 500, 1]],
  ])("%i ítems van en bloques %j con ids que dependen de su contenido", (n, tamanos) => {
    const envio = armarEnvio("producto", "omitir", items(n));
    const { bloques } = envio;
    expect(bloques.map((b) => lista(b.items).length)).toEqual(tamanos);
    expect(bloques.map((b) => b.cantidad)).toEqual(tamanos);
    expect(bloques.flatMap((b) => lista(b.items))).toEqual(items(n));
    expect(envio.total).toBe(n);
    expect(new Set(bloques.map((b) => b.id)).size).toBe(tamanos.length);
    const otra = armarEnvio("producto", "omitir", items(n));
    expect(otra.bloques.map((b) => b.id)).toEqual(bloques.map((b) => b.id));
    expect(otra.clave).toBe(envio.clave);
    expect(armarEnvio("producto", "actualizar", items(n)).clave).not.toBe(envio.clave);
  });
});

describe("conReintentos", () => {
  it.each([
    { fallas: 0, reintentable: true, esperas: [], ok: true },
    { fallas: 2, reintentable: true, esperas: [600, 2000], ok: true },
    { fallas: 4, reintentable: true, esperas: [600, 2000, 5000], ok: false },
    { fallas: 1, reintentable: false, esperas: [], ok: false },
  ])(
    "$fallas fallas (reintentable $reintentable) esperan $esperas",
    async ({ fallas, reintentable, esperas, ok }) => {
      let intentos = 0;
      const vistas: number[] = [];
      const p = conReintentos(
        async () => {
          if (intentos++ < fallas) throw new ErrorDestino("caído", reintentable);
          return "listo";
        },
        async (ms) => {
          vistas.push(ms);
        },
      );
      if (ok) await expect(p).resolves.toBe("listo");
      else await expect(p).rejects.toThrow("caído");
      expect(vistas).toEqual(esperas);
    },
  );

  it("la cancelación se revisa antes de cada intento", async () => {
    await expect(
      conReintentos(
        async () => 1,
        undefined,
        () => true,
      ),
    ).rejects.toThrow("Importación cancelada");
  });
});

describe("ejecutarImportacion", () => {
  it("1 001 productos van en tres bloques con su progreso, y el mismo archivo otra vez no envía nada", async () => {
    const s = servicioFalso();
    const progreso: string[] = [];
    const informe = await ejecutarImportacion(
      s.destino,
      { envio: armarEnvio("producto", "omitir", items(1001)), politica: "omitir", archivo: "a.xlsx" },
      s.opciones(progreso),
    );
    expect(progreso).toEqual(["enviando 1/3", "enviando 2/3", "enviando 3/3"]);
    expect(informe).toMatchObject({ creados: 998, omitidos: 3, repetida: false, interrumpida: false });
    expect(informe.importacion?.estado).toBe("completada");
    // El detalle de una corrida real no guarda los creados.
    expect(informe.detalle.map((d) => d.accion)).toEqual(["omitido", "omitido", "omitido"]);

    const otra = await ejecutarImportacion(
      s.destino,
      { envio: armarEnvio("producto", "omitir", items(1001)), politica: "omitir" },
      s.opciones(),
    );
    expect(otra).toMatchObject({ repetida: true, creados: 998, omitidos: 3 });
    expect(s.enviados).toEqual([0, 1, 2]);
    // Otra política es otra importación.
    await ejecutarImportacion(
      s.destino,
      { envio: armarEnvio("producto", "actualizar", items(1001)), politica: "actualizar" },
      s.opciones(),
    );
    expect(s.importaciones.size).toBe(2);
  });

  it("cortar la conexión en el bloque 3 de 10 interrumpe; continuar envía solo del 3 al 9", async () => {
    const s = servicioFalso();
    const pedido = { envio: armarEnvio("producto", "omitir", items(5000)), politica: "omitir" as const };
    s.caer(3);
    const cortada = await ejecutarImportacion(s.destino, pedido, s.opciones());
    expect(cortada.interrumpida).toBe(true);
    expect(cortada.bloquesFallidos).toEqual([{ indice: 3, motivo: "No hay conexión con el servidor." }]);
    expect(s.esperas).toEqual([600, 2000, 5000]);
    expect(s.enviados).toEqual([0, 1, 2]);
    expect(cortada.importacion?.estado).toBe("en_curso");

    s.caer(null);
    const progreso: string[] = [];
    const seguida = await ejecutarImportacion(s.destino, pedido, s.opciones(progreso));
    expect(s.enviados).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(seguida).toMatchObject({ repetida: true, interrumpida: false, creados: 7 * 499, omitidos: 7 });
    expect(progreso).toHaveLength(10);
    expect(seguida.importacion?.estado).toBe("completada");
  });

  it("un bloque rechazado por los datos se anota y la corrida sigue; termina parcial", async () => {
    const s = servicioFalso();
    s.rechazar(1);
    const informe = await ejecutarImportacion(
      s.destino,
      { envio: armarEnvio("cliente", "omitir", items(1500)), politica: "omitir" },
      s.opciones(),
    );
    expect(informe.interrumpida).toBe(false);
    expect(informe.bloquesFallidos).toEqual([{ indice: 1, motivo: "Hay datos que no son válidos." }]);
    expect(s.enviados).toEqual([0, 2]);
    expect(informe.importacion?.estado).toBe("con_errores");
  });

  it("los productos con cantidades cargan sus existencias como importación hija", async () => {
    const s = servicioFalso();
    const informe = await ejecutarImportacion(
      s.destino,
      {
        envio: armarEnvio("producto", "omitir", items(3)),
        politica: "omitir",
        existencias: armarEnvio("existencia", "omitir", items(2, "x")),
      },
      s.opciones(),
    );
    expect(informe.existencias?.importacion?.padreId).toBe(informe.importacion?.id);
    expect(informe.existencias?.importacion?.entidad).toBe("existencia");
    expect(informe.existencias?.total).toBe(2);
  });
});

describe("simularImportacion", () => {
  it("suma cada bloque y guarda todo el detalle", async () => {
    const s = servicioFalso();
    const progreso: string[] = [];
    const informe = await simularImportacion(
      s.destino,
      armarEnvio("producto", "omitir", items(700)),
      "omitir",
      s.opciones(progreso),
    );
    expect(informe).toMatchObject({ simulado: true, total: 700, creados: 700, importacion: null });
    expect(progreso).toEqual(["enviando 1/2", "enviando 2/2"]);
    expect(s.importaciones.size).toBe(0);
  });
});
