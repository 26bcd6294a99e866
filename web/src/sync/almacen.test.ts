import "fake-indexeddb/auto";
import { openDB } from "idb";
import { describe, expect, it, vi } from "vitest";
import {
  abrirAlmacen,
  coincide,
  crearAlmacenPerezoso,
  nombreBaseDatos,
  normalizarBusqueda,
  terminosDe,
  TRAMO_GUARDADO,
  VERSION_BASE,
  type AlmacenLocal,
} from "./almacen";
import type { Command, RegistroCatalogo } from "./tipos";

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

  it("guarda una lista larga por tramos: a lo más dos tramos de escrituras pedidas a la vez", async () => {
    const a = await nueva();
    const n = TRAMO_GUARDADO * 3 + 7;
    const lista = Array.from({ length: n }, (_, i) => ({ id: `p${i}`, nombre: `Tramo ${i}`, activo: true }));
    // Las escrituras de productos pedidas y todavía sin confirmar: el tramo en vuelo y el que se
    // pide mientras tanto; si la lista entera se pidiera en una sola tarea, llegarían a n.
    const original = IDBObjectStore.prototype.put;
    let pedidas = 0;
    let enEspera = 0;
    let mayor = 0;
    const espia = vi.spyOn(IDBObjectStore.prototype, "put").mockImplementation(function (
      this: IDBObjectStore,
      ...args: Parameters<IDBObjectStore["put"]>
    ) {
      const pedido = original.apply(this, args);
      if (this.name === "productos") {
        pedidas++;
        mayor = Math.max(mayor, ++enEspera);
        pedido.addEventListener("success", () => enEspera--);
      }
      return pedido;
    });
    try {
      await a.guardarProductos(lista);
    } finally {
      espia.mockRestore();
    }
    expect(pedidas).toBe(n);
    expect(mayor).toBe(2 * TRAMO_GUARDADO);
    expect((await a.buscarProductos(`tramo ${n - 1}`, 5)).map((p) => p.id)).toEqual([`p${n - 1}`]);
    expect(await a.buscarProductos("", n + 1)).toHaveLength(n);
  });

  it("una lista con un registro que la base no acepta, aunque esté en un tramo tardío, no guarda nada", async () => {
    const a = await nueva();
    const lista: RegistroCatalogo[] = Array.from({ length: TRAMO_GUARDADO * 2 + 5 }, (_, i) => ({
      id: `p${i}`,
      nombre: `Tramo ${i}`,
      activo: true,
    }));
    delete (lista[TRAMO_GUARDADO * 2 + 1] as Partial<RegistroCatalogo>).id;
    await expect(a.guardarProductos(lista)).rejects.toThrow();
    expect(await a.buscarProductos("", 1000)).toEqual([]);
    expect(await a.buscarProductos("tramo", 1000)).toEqual([]);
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

describe("índice de búsqueda", () => {
  const muchos = Array.from({ length: 3000 }, (_, i) => ({
    id: `p${String(i).padStart(5, "0")}`,
    nombre: i === 2999 ? "Cuaderno rayado 100 hojas" : i % 2 ? "Lápiz negro" : "Borrador blanco",
    sku: `SKU-${i}`,
    codigoBarras: `77000${String(i).padStart(8, "0")}`,
    activo: i !== 2998,
  }));

  it.each([
    ["el comienzo de una palabra", "cuad", ["p02999"]],
    ["un pedazo de adentro de una palabra no", "aderno", []],
    ["varias palabras, en cualquier lugar del nombre", "rayado 100", ["p02999"]],
    ["con tildes y mayúsculas", "CUADERNO RAYADO", ["p02999"]],
    ["el código de barras", "7700000002999", ["p02999"]],
    ["el sku", "sku-2999", ["p02999"]],
    ["el número del sku, después del guion", "2999", ["p02999"]],
    ["palabras que no van juntas en el nombre", "rayado cuaderno", []],
    ["un inactivo no sale", "sku-2998", []],
    ["nada", "tijeras", []],
  ])("%s: %j → %j", async (_caso, texto, ids) => {
    const a = await nueva();
    await a.guardarProductos(muchos);
    expect((await a.buscarProductos(texto, 60)).map((p) => p.id)).toEqual(ids);
  });

  it("llena el límite sin repetir un producto que tiene dos palabras que empiezan igual", async () => {
    const a = await nueva();
    await a.guardarProductos(muchos);
    // "Borrador blanco": las dos palabras empiezan por b.
    const r = await a.buscarProductos("b", 60);
    expect(r).toHaveLength(60);
    expect(new Set(r.map((p) => p.id)).size).toBe(60);
  });

  it("cambiar o borrar un producto cambia sus términos", async () => {
    const a = await nueva();
    await a.guardarProductos([{ id: "p1", nombre: "Café molido", activo: true }]);
    await a.guardarProductos([{ id: "p1", nombre: "Té verde", activo: true }]);
    expect(await a.buscarProductos("molido", 5)).toEqual([]);
    expect((await a.buscarProductos("verde", 5)).map((p) => p.id)).toEqual(["p1"]);
    await a.eliminarProductos(["p1"]);
    expect(await a.buscarProductos("verde", 5)).toEqual([]);
  });

  it("busca clientes por el índice también", async () => {
    const a = await nueva();
    await a.guardarTerceros([
      { id: "t1", nombre: "María Fernanda Rojas", documento: "52123456", telefono: "3001234567" },
    ]);
    expect((await a.buscarTerceros("fernanda", 5)).map((t) => t.id)).toEqual(["t1"]);
    expect((await a.buscarTerceros("300123", 5)).map((t) => t.id)).toEqual(["t1"]);
  });

  it("los términos son las palabras normalizadas y los pedazos de las que llevan signos", () => {
    expect(
      terminosDe({ id: "x", nombre: "Té  Ña", sku: "A-1.b" }, ["nombre", "sku", "codigoBarras"]).sort(),
    ).toEqual(["1", "a", "a-1.b", "b", "na", "te"]);
  });
});

describe("subida de la base de la versión 1", () => {
  /** Una base como la dejaba la versión anterior de la aplicación, con datos en cada tabla. */
  async function baseVersion1(nombre: string) {
    const v1 = await openDB(nombre, 1, {
      upgrade(d) {
        const cola = d.createObjectStore("cola", { keyPath: "comando.id" });
        cola.createIndex("seq", "seq");
        cola.createIndex("estado", "estado");
        d.createObjectStore("contadores", { keyPath: "clave" });
        d.createObjectStore("meta", { keyPath: "clave" });
        const productos = d.createObjectStore("productos", { keyPath: "id" });
        productos.createIndex("sku", "sku");
        productos.createIndex("codigoBarras", "codigoBarras");
        d.createObjectStore("terceros", { keyPath: "id" });
      },
    });
    await v1.put("cola", {
      seq: 1,
      comando: comando("c1", { total: "4200" }),
      estado: "pendiente",
      intentos: 2,
    });
    await v1.put("cola", {
      seq: 2,
      comando: comando("c2"),
      estado: "rechazado",
      intentos: 1,
      error: "Sin existencias",
    });
    await v1.put("contadores", { clave: "venta.CAJA", valor: 41 });
    await v1.put("meta", { clave: "catalogo.cursor", valor: "2026-03-01T12:00:00.000Z" });
    for (let i = 0; i < 1200; i++)
      await v1.put("productos", {
        id: `p${String(i).padStart(5, "0")}`,
        nombre: i === 1100 ? "Arroz a granel" : "Común",
        sku: `S-${i}`,
        activo: true,
      });
    await v1.put("terceros", { id: "t1", nombre: "José Pérez", documento: "900123", telefono: "3001234567" });
    v1.close();
  }

  it("conserva la cola, los contadores, la meta y el catálogo, y la búsqueda encuentra lo que ya estaba", async () => {
    const nombre = `prueba-subida-${++n}`;
    await baseVersion1(nombre);
    const a = await abrirAlmacen(nombre);

    expect(await a.listarCola()).toEqual([
      { seq: 1, comando: comando("c1", { total: "4200" }), estado: "pendiente", intentos: 2 },
      { seq: 2, comando: comando("c2"), estado: "rechazado", intentos: 1, error: "Sin existencias" },
    ]);
    expect(await a.contarPorEstado()).toEqual({ pendiente: 1, aplicado: 0, duplicado: 0, rechazado: 1 });
    // El siguiente número y el siguiente seq siguen a los guardados: nada se repite.
    expect(await a.siguienteContador("venta.CAJA")).toBe(42);
    expect((await a.agregarComando(comando("c3"))).seq).toBe(3);
    expect(await a.leerMeta("catalogo.cursor")).toBe("2026-03-01T12:00:00.000Z");
    expect((await a.productoPorSku("S-7"))?.id).toBe("p00007");
    expect((await a.buscarProductos("granel", 60)).map((p) => p.id)).toEqual(["p01100"]);
    expect(await a.buscarProductos("", 5000)).toHaveLength(1200);
    expect((await a.buscarTerceros("perez", 5)).map((t) => t.id)).toEqual(["t1"]);

    // La base quedó en la versión nueva, con sus tablas de términos llenas.
    const db = await openDB(nombre);
    expect(db.version).toBe(VERSION_BASE);
    expect(await db.count("busquedaProductos")).toBe(1200);
    expect(await db.count("busquedaTerceros")).toBe(1);
    db.close();
  });

  it("una base nueva nace en la versión actual y sin términos", async () => {
    const nombre = `prueba-subida-${++n}`;
    const a = await abrirAlmacen(nombre);
    expect(await a.buscarProductos("x", 5)).toEqual([]);
    const db = await openDB(nombre);
    expect(db.version).toBe(VERSION_BASE);
    expect([...db.objectStoreNames].sort()).toEqual([
      "busquedaProductos",
      "busquedaTerceros",
      "cola",
      "contadores",
      "meta",
      "productos",
      "terceros",
    ]);
    db.close();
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
