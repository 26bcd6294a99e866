import "fake-indexeddb/auto";
import { describe, expect, it, vi } from "vitest";
import {
  abrirAlmacen,
  coincide,
  crearAlmacenPerezoso,
  nombreBaseDatos,
  normalizarBusqueda,
  type AlmacenLocal,
} from "./almacen";
import type { Command } from "./tipos";

let n = 0;
const nueva = () => abrirAlmacen(`prueba-almacen-${++n}`);
const comando = (id: string, payload: unknown = {}): Command => ({
  id,
  dispositivoId: "web-1",
  tipo: "venta.crear",
  payload,
  creadoEn: "2026-03-01T10:00:00.000Z",
});

describe("cola", () => {
  it("agregar el mismo id dos veces devuelve la entrada guardada con su carga y estado", async () => {
    const a = await nueva();
    const primera = await a.agregarComando(comando("c1", { x: 1 }));
    await a.actualizarEntrada("c1", { estado: "rechazado", error: "no" });
    const segunda = await a.agregarComando(comando("c1", { x: 2 }));
    expect(primera).toMatchObject({ seq: 1, estado: "pendiente", intentos: 0 });
    expect(segunda.comando.payload).toEqual({ x: 1 });
    expect(segunda.estado).toBe("rechazado");
    expect(await a.listarCola()).toHaveLength(1);
  });

  it("seq empieza en 1, crece, y vuelve a 1 con la cola vacía", async () => {
    const a = await nueva();
    const seqs = [];
    for (const id of ["a", "b", "c"]) seqs.push((await a.agregarComando(comando(id))).seq);
    expect(seqs).toEqual([1, 2, 3]);
    await a.eliminarEntrada("b");
    expect((await a.agregarComando(comando("d"))).seq).toBe(4);
    for (const id of ["a", "c", "d"]) await a.eliminarEntrada(id);
    expect((await a.agregarComando(comando("e"))).seq).toBe(1);
  });

  it("agregados simultáneos reciben seq distintos", async () => {
    const a = await nueva();
    const entradas = await Promise.all(
      Array.from({ length: 15 }, (_, i) => a.agregarComando(comando(`k${i}`))),
    );
    expect(new Set(entradas.map((e) => e.seq)).size).toBe(15);
    expect((await a.listarCola()).map((e) => e.seq)).toEqual(Array.from({ length: 15 }, (_, i) => i + 1));
  });

  it.each([
    { nombre: "error null quita el campo", cambios: { error: null }, error: undefined },
    { nombre: "un texto lo pone", cambios: { error: "otro" }, error: "otro" },
    { nombre: "sin error lo deja", cambios: { intentos: 3 }, error: "previo" },
  ])("actualizarEntrada: $nombre", async ({ cambios, error }) => {
    const a = await nueva();
    await a.agregarComando(comando("c1"));
    await a.actualizarEntrada("c1", { estado: "rechazado", error: "previo" });
    await a.actualizarEntrada("c1", cambios);
    const [e] = await a.listarCola();
    expect(e!.error).toBe(error);
    expect("error" in e!).toBe(error !== undefined);
    expect(e!.estado).toBe("rechazado");
  });

  it("actualizar o eliminar un id que no está no hace nada", async () => {
    const a = await nueva();
    await a.actualizarEntrada("nada", { estado: "rechazado" });
    await a.eliminarEntrada("nada");
    expect(await a.listarCola()).toEqual([]);
  });

  it("lista por estado en orden de seq y cuenta los cuatro estados", async () => {
    const a = await nueva();
    for (const id of ["a", "b", "c", "d"]) await a.agregarComando(comando(id));
    await a.actualizarEntrada("b", { estado: "rechazado" });
    await a.actualizarEntrada("a", { estado: "rechazado" });
    expect((await a.listarCola("rechazado")).map((e) => e.comando.id)).toEqual(["a", "b"]);
    expect((await a.listarCola("pendiente")).map((e) => e.comando.id)).toEqual(["c", "d"]);
    expect(await a.contarPorEstado()).toEqual({ pendiente: 2, aplicado: 0, duplicado: 0, rechazado: 2 });
  });
});

describe("contadores y meta", () => {
  it("siguienteContador nunca repite, aun en llamadas simultáneas", async () => {
    const a = await nueva();
    const valores = await Promise.all(Array.from({ length: 10 }, () => a.siguienteContador("serie:CAJA")));
    expect([...valores].sort((x, y) => x - y)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    expect(await a.siguienteContador("serie:OTRA")).toBe(1);
  });

  it("leerMeta devuelve null sin valor y el texto guardado después", async () => {
    const a = await nueva();
    expect(await a.leerMeta("catalogo.cursor")).toBeNull();
    await a.escribirMeta("catalogo.cursor", "2026-01-01T00:00:00Z");
    expect(await a.leerMeta("catalogo.cursor")).toBe("2026-01-01T00:00:00Z");
  });
});

describe("catálogo local", () => {
  const productos = [
    { id: "p3", nombre: "Café Tostado", sku: "CAF-1", codigoBarras: "7701234567890", activo: true },
    { id: "p1", nombre: "Arroz", sku: "ARR", activo: true },
    { id: "p2", nombre: "Cafetera vieja", sku: "OLD", activo: false },
    { id: "p4", nombre: "Azúcar", sku: "AZU", codigoBarras: "123", activo: true },
  ];

  async function conProductos(): Promise<AlmacenLocal> {
    const a = await nueva();
    await a.guardarProductos(productos);
    await a.guardarTerceros([
      { id: "t2", nombre: "José Pérez", documento: "900123", telefono: "3001234567", activo: false },
      { id: "t1", nombre: "Ana", documento: "11", telefono: "310" },
    ]);
    return a;
  }

  it.each([
    { busqueda: "cafe", limite: 30, ids: ["p3"] },
    { busqueda: "   ", limite: 2, ids: ["p1", "p3"] },
    { busqueda: "", limite: 30, ids: ["p1", "p3", "p4"] },
    { busqueda: "AZÚ", limite: 30, ids: ["p4"] },
    { busqueda: "7701", limite: 30, ids: ["p3"] },
    { busqueda: "vieja", limite: 30, ids: [] },
  ])("buscarProductos($busqueda, $limite) → $ids", async ({ busqueda, limite, ids }) => {
    const a = await conProductos();
    expect((await a.buscarProductos(busqueda, limite)).map((p) => p.id)).toEqual(ids);
  });

  it("buscarTerceros incluye inactivos y busca en teléfono y documento", async () => {
    const a = await conProductos();
    expect((await a.buscarTerceros("3001", 30)).map((t) => t.id)).toEqual(["t2"]);
    expect((await a.buscarTerceros("jose", 30)).map((t) => t.id)).toEqual(["t2"]);
    expect((await a.buscarTerceros("", 30)).map((t) => t.id)).toEqual(["t1", "t2"]);
  });

  it("búsqueda por sku y código de barras exacta; eliminar ignora ausentes", async () => {
    const a = await conProductos();
    expect((await a.productoPorSku("CAF-1"))?.id).toBe("p3");
    expect(await a.productoPorSku("caf-1")).toBeUndefined();
    expect((await a.productoPorCodigoBarras("123"))?.id).toBe("p4");
    await a.eliminarProductos(["p4", "no-existe"]);
    expect(await a.obtenerProducto("p4")).toBeUndefined();
    expect((await a.obtenerTercero("t1"))?.nombre).toBe("Ana");
  });

  it("la búsqueda recorre más de un bloque de la tabla", async () => {
    const a = await nueva();
    const muchos = Array.from({ length: 1200 }, (_, i) => ({
      id: `p${String(i).padStart(5, "0")}`,
      nombre: i === 1100 ? "Único" : "Común",
      activo: true,
    }));
    await a.guardarProductos(muchos);
    expect((await a.buscarProductos("unico", 5)).map((p) => p.id)).toEqual(["p01100"]);
    expect(await a.buscarProductos("comun", 1000)).toHaveLength(1000);
  });
});

describe("coincide", () => {
  it.each([
    ["  Café ", "cafe"],
    ["ÑANDÚ", "nandu"],
    ["Crème brûlée", "creme brulee"],
  ])("normaliza %s como %s", (entrada, salida) => {
    expect(normalizarBusqueda(entrada)).toBe(salida);
  });
  it("campo ausente cuenta como vacío", () => {
    expect(coincide("x", { id: "1" }, ["nombre"])).toBe(false);
    expect(coincide("", { id: "1" }, ["nombre"])).toBe(true);
  });
});

describe("apertura perezosa", () => {
  it("no abre hasta la primera operación, comparte la apertura y reintenta tras una falla", async () => {
    const nombre = `prueba-perezosa-${++n}`;
    let fallar = true;
    const abrir = vi.fn(async () => {
      if (fallar) throw new Error("bloqueada");
      return abrirAlmacen(nombre);
    });
    const a = crearAlmacenPerezoso(abrir);
    expect(abrir).not.toHaveBeenCalled();
    const [x, y] = await Promise.allSettled([a.listarCola(), a.contarPorEstado()]);
    expect(x.status).toBe("rejected");
    expect(y.status).toBe("rejected");
    expect(abrir).toHaveBeenCalledTimes(1);
    fallar = false;
    expect(await a.listarCola()).toEqual([]);
    await a.agregarComando(comando("z"));
    expect(abrir).toHaveBeenCalledTimes(2);
  });

  it("nombre de la base por empresa", () => {
    expect(nombreBaseDatos("e-1")).toBe("tolvena-e-1");
    expect(nombreBaseDatos(null)).toBe("tolvena-sin-empresa");
  });
});
