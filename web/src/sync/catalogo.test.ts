import "fake-indexeddb/auto";
import { describe, expect, it } from "vitest";
import { abrirAlmacen } from "./almacen";
import { Catalogo, MENSAJE_CURSOR_REPETIDO } from "./catalogo";
import type { TransporteSync } from "./transporte";
import type { PaginaCatalogo } from "./tipos";

let n = 0;

function guion(paginas: PaginaCatalogo[]) {
  const pedidos: [string | null, string | null][] = [];
  const t: TransporteSync = {
    enviarComandos: () => Promise.reject(new Error("no")),
    async descargarCatalogo(cursor, id) {
      pedidos.push([cursor, id]);
      const p = paginas.shift();
      if (!p) throw new Error("sin más páginas");
      return structuredClone(p);
    },
  };
  return { t, pedidos };
}

const pagina = (p: Partial<PaginaCatalogo>): PaginaCatalogo => ({
  productos: [],
  terceros: [],
  cursor: null,
  hayMas: false,
  ...p,
});

async function preparar(paginas: PaginaCatalogo[], meta: Record<string, string> = {}) {
  const almacen = await abrirAlmacen(`prueba-catalogo-${++n}`);
  for (const [k, v] of Object.entries(meta)) await almacen.escribirMeta(k, v);
  const g = guion(paginas);
  return { almacen, catalogo: new Catalogo(almacen, g.t), pedidos: g.pedidos };
}

describe("descarga del catálogo", () => {
  it("dos pedidos a la vez comparten una sola descarga; terminada, la siguiente vuelve a pedir", async () => {
    const { catalogo, pedidos } = await preparar([
      pagina({ productos: [{ id: "p1", activo: true }], cursor: "T1", cursorId: "p1", hayMas: true }),
      pagina({ productos: [{ id: "p2", activo: true }], cursor: "T2", cursorId: "p2", hayMas: false }),
      pagina({ cursor: null, hayMas: false }),
    ]);
    const [a, b] = await Promise.all([catalogo.descargar(), catalogo.descargar()]);
    expect(a).toEqual({ productos: 2, terceros: 0, cursor: "T2" });
    expect(b).toBe(a);
    expect(pedidos).toEqual([
      [null, null],
      ["T1", "p1"],
    ]);
    await catalogo.descargar();
    expect(pedidos).toHaveLength(3);
  });

  it("en el primer ingreso la lista para vender sale con la primera página y avisa al completar", async () => {
    const almacen = await abrirAlmacen(`prueba-catalogo-${++n}`);
    let soltar!: () => void;
    const segunda = new Promise<void>((r) => (soltar = r));
    const paginas = [
      pagina({ productos: [{ id: "p1", activo: true }], cursor: "T1", cursorId: "p1", hayMas: true }),
      pagina({ productos: [{ id: "p2", activo: true }], cursor: "T2", cursorId: "p2", hayMas: false }),
    ];
    let pedidas = 0;
    const t: TransporteSync = {
      enviarComandos: () => Promise.reject(new Error("no")),
      async descargarCatalogo() {
        if (pedidas++ === 1) await segunda;
        return structuredClone(paginas.shift() ?? pagina({}));
      },
    };
    const catalogo = new Catalogo(almacen, t);
    let completa = false;
    const primera = await catalogo.productosParaVender({ alCompletar: () => (completa = true) });
    expect(primera.map((p) => p.producto.id)).toEqual(["p1"]);
    expect(completa).toBe(false);
    soltar();
    await expect.poll(() => completa).toBe(true);
    // Con la copia ya llena se espera la descarga (incremental) y sale todo.
    const todo = await catalogo.productosParaVender({ alCompletar: () => undefined });
    expect(todo.map((p) => p.producto.id).sort()).toEqual(["p1", "p2"]);
  });

  it("sin aviso de completar, la lista espera la descarga entera", async () => {
    const { catalogo } = await preparar([
      pagina({ productos: [{ id: "p1", activo: true }], cursor: "T1", cursorId: "p1", hayMas: true }),
      pagina({ productos: [{ id: "p2", activo: true }], cursor: "T2", cursorId: "p2", hayMas: false }),
    ]);
    expect((await catalogo.productosParaVender()).map((p) => p.producto.id).sort()).toEqual(["p1", "p2"]);
  });

  it("una descarga que falla no deja trabada a la siguiente", async () => {
    const { catalogo, pedidos } = await preparar([]);
    await expect(catalogo.descargar()).rejects.toThrow("sin más páginas");
    await expect(catalogo.descargar()).rejects.toThrow("sin más páginas");
    expect(pedidos).toHaveLength(2);
  });

  it("pagina con cursor y desempate, aplica y guarda el cursor tras cada página", async () => {
    const { almacen, catalogo, pedidos } = await preparar(
      [
        pagina({
          productos: [{ id: "p1", nombre: "A", activo: true, existencias: "3.0000" }],
          cursor: "T1",
          cursorId: "p1",
          hayMas: true,
        }),
        pagina({
          terceros: [{ id: "t1", nombre: "Ana" }],
          productos: [{ id: "p2", activo: true }],
          cursor: "T1",
          cursorId: "p2",
          hayMas: false,
        }),
      ],
      { "catalogo.cursor": "T0", "catalogo.cursorId": "" },
    );
    expect(await catalogo.descargar()).toEqual({ productos: 2, terceros: 1, cursor: "T1" });
    expect(pedidos).toEqual([
      ["T0", null],
      ["T1", "p1"],
    ]);
    expect(await almacen.leerMeta("catalogo.cursorId")).toBe("p2");
    expect((await almacen.obtenerProducto("p1"))?.existencias).toBe("3.0000");
    expect((await almacen.obtenerTercero("t1"))?.nombre).toBe("Ana");
  });

  it("un cursor que no avanza con hayMas falla con su mensaje y conserva lo aplicado", async () => {
    const { almacen, catalogo } = await preparar(
      [pagina({ productos: [{ id: "p1", activo: true }], cursor: "T1", cursorId: "x", hayMas: true })],
      { "catalogo.cursor": "T1", "catalogo.cursorId": "x" },
    );
    await expect(catalogo.descargar()).rejects.toThrow(MENSAJE_CURSOR_REPETIDO);
    expect(await almacen.obtenerProducto("p1")).toBeDefined();
  });

  it.each([
    {
      nombre: "sin cursor avanza al mayor actualizadoEn y conserva el cursorId",
      pag: pagina({
        productos: [{ id: "p1", actualizadoEn: "2026-01-02" }],
        terceros: [{ id: "t1", actualizadoEn: "2026-01-05" }],
      }),
      cursor: "2026-01-05",
      cursorId: "viejo",
    },
    { nombre: "vacía sin cursor deja el cursor", pag: pagina({}), cursor: "2026-01-01", cursorId: "viejo" },
    {
      nombre: "con cursor y sin cursorId lo borra",
      pag: pagina({ cursor: "2026-02-01" }),
      cursor: "2026-02-01",
      cursorId: "",
    },
  ])("$nombre", async ({ pag, cursor, cursorId }) => {
    const { almacen, catalogo } = await preparar([pag], {
      "catalogo.cursor": "2026-01-01",
      "catalogo.cursorId": "viejo",
    });
    await catalogo.descargar();
    expect(await almacen.leerMeta("catalogo.cursor")).toBe(cursor);
    expect(await almacen.leerMeta("catalogo.cursorId")).toBe(cursorId);
  });

  it("los eliminados se quitan aunque nunca se hayan guardado, después de guardar los vivos", async () => {
    const { almacen, catalogo } = await preparar([
      pagina({
        productos: [
          { id: "p1", activo: true },
          { id: "p2", eliminadoEn: "2026-01-01" },
          { id: "nunca", eliminadoEn: "2026-01-01" },
        ],
        terceros: [{ id: "t1", eliminadoEn: "2026-01-01" }],
      }),
    ]);
    await almacen.guardarProductos([{ id: "p2", activo: true }]);
    await almacen.guardarTerceros([{ id: "t1" }]);
    await catalogo.descargar();
    expect(await almacen.obtenerProducto("p1")).toBeDefined();
    expect(await almacen.obtenerProducto("p2")).toBeUndefined();
    expect(await almacen.obtenerProducto("nunca")).toBeUndefined();
    expect(await almacen.obtenerTercero("t1")).toBeUndefined();
  });

  it("una descarga interrumpida sigue en la página siguiente a la última aplicada", async () => {
    const { almacen, catalogo, pedidos } = await preparar([
      pagina({ productos: [{ id: "p1" }], cursor: "T1", cursorId: "p1", hayMas: true }),
    ]);
    await expect(catalogo.descargar()).rejects.toThrow("sin más páginas");
    expect(await almacen.leerMeta("catalogo.cursor")).toBe("T1");
    expect(pedidos).toEqual([
      [null, null],
      ["T1", "p1"],
    ]);
  });

  it("se detiene sin error tras 1 000 páginas", async () => {
    const paginas = Array.from({ length: 1001 }, (_, i) =>
      pagina({ cursor: `T${String(i).padStart(5, "0")}`, hayMas: true }),
    );
    const { almacen, catalogo, pedidos } = await preparar(paginas);
    const r = await catalogo.descargar();
    expect(pedidos).toHaveLength(1000);
    expect(r.cursor).toBe("T00999");
    expect(await almacen.leerMeta("catalogo.cursor")).toBe("T00999");
  });

  it("productos para vender: descarga, luego los activos locales con su stock; sin locales, el servicio", async () => {
    const { catalogo } = await preparar([
      pagina({
        productos: [
          { id: "p1", activo: true, existencias: "4.5000" },
          { id: "p2", activo: true, existencias: "muchos" },
          { id: "p3", activo: false, existencias: "1" },
        ],
      }),
    ]);
    expect(await catalogo.productosParaVender()).toEqual([
      { producto: { id: "p1", activo: true, existencias: "4.5000" }, stock: "4.5000" },
      { producto: { id: "p2", activo: true, existencias: "muchos" }, stock: "0" },
    ]);

    const almacen = await abrirAlmacen(`prueba-catalogo-${++n}`);
    const { t } = guion([]);
    let lecturas = 0;
    const vacio = new Catalogo(almacen, t, async () => {
      lecturas++;
      return [{ producto: { id: "s1" }, stock: "2.0000" }];
    });
    expect(await vacio.productosParaVender()).toEqual([{ producto: { id: "s1" }, stock: "2.0000" }]);
    expect(lecturas).toBe(1);
  });
});
