import "fake-indexeddb/auto";
import { describe, expect, it, vi } from "vitest";
import { abrirAlmacen } from "./almacen";
import { conectividadManual } from "./conectividad";
import { almacenEnMemoria, CLAVE_DISPOSITIVO } from "./dispositivo";
import { MENSAJE_SIN_BODEGA, SistemaSync, type OpcionesSistemaSync } from "./sistema";
import { flujoControlado, json } from "../pruebas/fetch-falso";
import { hasta } from "../pruebas/esperar";
import { bodega, productoCatalogo, uuid } from "../pruebas/registros-prueba";

let n = 0;

/** Un servicio falso por ruta: comandos, catálogo, eventos y bodegas. */
function servicio(
  opciones: { bodegas?: unknown; catalogo?: unknown[]; productos?: unknown[]; existencias?: unknown[] } = {},
) {
  const comandosRecibidos: string[] = [];
  const rutas: string[] = [];
  const flujos: ReturnType<typeof flujoControlado>[] = [];
  let catalogos = 0;
  const fetch = (async (url: string, init?: RequestInit) => {
    const u = new URL(url);
    rutas.push(u.pathname);
    if (u.pathname.endsWith("/sync/comandos")) {
      const { comandos } = JSON.parse(init!.body as string) as { comandos: { id: string }[] };
      comandosRecibidos.push(...comandos.map((c) => c.id));
      return json({ resultados: comandos.map((c) => ({ id: c.id, estado: "aplicado" })) });
    }
    if (u.pathname.endsWith("/sync/catalogo")) {
      catalogos++;
      return json({
        productos: opciones.catalogo ?? [productoCatalogo(1, { nombre: "Pan" })],
        terceros: [],
        cursor: "C1",
        hayMas: false,
      });
    }
    if (u.pathname.endsWith("/sync/eventos")) {
      const f = flujoControlado(init?.signal);
      flujos.push(f);
      return f.respuesta;
    }
    if (u.pathname.endsWith("/productos"))
      return json({ datos: opciones.productos ?? [], limite: 200, pagina: 1, hayMas: false });
    if (u.pathname.endsWith("/inventario/existencias"))
      return json({ datos: opciones.existencias ?? [], limite: 200, pagina: 1, hayMas: false });
    if (u.pathname.endsWith("/bodegas"))
      return json(
        opciones.bodegas ?? [
          bodega(0xb0, { activa: false, principal: true }),
          bodega(0xb1),
          bodega(0xb2, { principal: true }),
        ],
      );
    return json({ codigo: "no", mensaje: "no" }, 404);
  }) as typeof globalThis.fetch;
  return {
    fetch,
    comandosRecibidos,
    rutas,
    flujos,
    get catalogos() {
      return catalogos;
    },
  };
}

function crear(s: ReturnType<typeof servicio>, extra: Partial<OpcionesSistemaSync> = {}) {
  const kv = almacenEnMemoria();
  const nombre = `prueba-sistema-${++n}`;
  const invalidadas: string[] = [];
  const sistema = new SistemaSync({
    urlBase: "http://s.test/api",
    sesion: { obtenerToken: () => "tk", renovarSesion: async () => false, tokenVigente: async () => "tk" },
    empresaId: "e1",
    almacenClaveValor: kv,
    conectividad: conectividadManual(true),
    fetch: s.fetch,
    abrir: () => abrirAlmacen(nombre),
    invalidar: (c) => invalidadas.push(c),
    documento: undefined,
    ...extra,
  });
  return { sistema, kv, invalidadas };
}

describe("SistemaSync", () => {
  it("al iniciar envía la cola, abre el canal, descarga el catálogo y fija la bodega principal", async () => {
    const s = servicio();
    const { sistema, kv } = crear(s);
    expect(sistema.serie).toBe("CAJA");
    expect(JSON.parse(kv.getItem(CLAVE_DISPOSITIVO)!).id).toBe(sistema.dispositivo.id);
    await sistema.sincronizador.encolar("venta.crear", { id: "v1" }, "v1");
    expect(s.rutas).toEqual([]); // nada sale antes de iniciar
    await sistema.iniciar();
    await hasta(
      () => s.comandosRecibidos.length === 1 && sistema.eventos.obtenerEstado().canal === "conectado",
    );
    expect(s.comandosRecibidos).toEqual(["v1"]);
    expect((await sistema.catalogo.buscarProductos("pan")).map((p) => p.id)).toEqual([uuid(1)]);
    expect(await sistema.almacen.leerMeta("bodega.principal")).toBe(uuid(0xb2));
    expect(kv.getItem("tolvena.bodega-principal.e1")).toBe(JSON.stringify(uuid(0xb2)));
    expect(await sistema.numerador.siguiente()).toBe("CAJA-000001");
    sistema.detener();
    expect(sistema.eventos.obtenerEstado().canal).toBe("detenido");
  });

  it("un cambio de otro dispositivo descarga el catálogo y llega a suscribirCambios", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    const s = servicio();
    const { sistema } = crear(s);
    const conjuntos: string[][] = [];
    sistema.suscribirCambios((e) => conjuntos.push([...e]));
    await sistema.iniciar();
    await hasta(() => s.flujos.length === 1 && sistema.eventos.obtenerEstado().canal === "conectado");
    const antes = s.catalogos;
    s.flujos[0]!.enviar(
      `id: 1\ndata: {"tipo":"cambio","entidad":"existencias","id":"p1","actualizadoEn":"t","dispositivoId":"otro"}\n\n`,
    );
    await hasta(() => sistema.eventos.obtenerEstado().ultimoId === "1");
    expect(conjuntos).toEqual([]);
    vi.advanceTimersByTime(150);
    await hasta(() => conjuntos.length === 1);
    expect(conjuntos).toEqual([["existencias"]]);
    expect(s.catalogos).toBe(antes + 1);
    sistema.detener();
    vi.useRealTimers();
  });

  it("bodegaPrincipal: meta, luego memoria, luego el servicio; sin bodega activa, el error sin_bodega", async () => {
    const s = servicio({ bodegas: [bodega(0xb0, { activa: false, principal: true })] });
    const { sistema, kv } = crear(s);
    await expect(sistema.bodegaPrincipal()).rejects.toMatchObject({
      codigo: "sin_bodega",
      estado: 404,
      message: MENSAJE_SIN_BODEGA,
    });
    kv.setItem("tolvena.bodega-principal.e1", '"memo"');
    expect(await sistema.bodegaPrincipal()).toBe("memo");
    await sistema.almacen.escribirMeta("bodega.principal", "de-meta");
    expect(await sistema.bodegaPrincipal()).toBe("de-meta");
  });

  it("una lista de bodegas que no encaja falla entera", async () => {
    const s = servicio({ bodegas: [{ id: "b1" }] });
    const { sistema } = crear(s);
    await expect(sistema.bodegaPrincipal()).rejects.toMatchObject({ codigo: "respuesta_invalida" });
  });

  it("la visibilidad del documento pausa y reanuda el canal", async () => {
    const s = servicio();
    const oyentes = new Map<string, () => void>();
    const doc = {
      hidden: false,
      addEventListener: (t: string, f: () => void) => void oyentes.set(t, f),
      removeEventListener: (t: string) => void oyentes.delete(t),
    };
    const { sistema } = crear(s, { documento: doc as unknown as Document });
    await sistema.iniciar();
    await hasta(() => sistema.eventos.obtenerEstado().canal === "conectado");
    doc.hidden = true;
    oyentes.get("visibilitychange")!();
    expect(sistema.eventos.obtenerEstado().canal).toBe("pausado");
    doc.hidden = false;
    oyentes.get("visibilitychange")!();
    await hasta(() => s.flujos.length === 2 && sistema.eventos.obtenerEstado().canal === "conectado");
    sistema.detener();
    expect(oyentes.size).toBe(0);
  });

  it("sin productos locales la lista para vender viene del servicio con el stock sumado por producto", async () => {
    const producto = (n: number, activo = true) => ({
      ...productoCatalogo(n),
      activo,
      existencias: undefined,
    });
    const s = servicio({
      catalogo: [],
      productos: [producto(1), producto(2, false), producto(3)],
      existencias: [
        { productoId: uuid(1), bodegaId: uuid(0xb1), sku: "SKU-1", nombre: "P1", existencia: "2" },
        { productoId: uuid(1), bodegaId: uuid(0xb2), sku: "SKU-1", nombre: "P1", existencia: "3.5" },
      ],
    });
    const { sistema } = crear(s);
    const lista = await sistema.catalogo.productosParaVender();
    expect(lista.map((x) => [x.producto.id, x.stock])).toEqual([
      [uuid(1), "5.5000"],
      [uuid(3), "0.0000"],
    ]);
  });
});
