import "fake-indexeddb/auto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { abrirAlmacen, type AlmacenLocal } from "./almacen";
import { conectividadManual } from "./conectividad";
import { Sincronizador, type EstadoSincronizador, type OpcionesSincronizador } from "./sincronizador";
import { ErrorLoteGrande, ErrorTransporte, type TransporteSync } from "./transporte";
import type { Command, ResultadoComando } from "./tipos";
import { asentar, hasta } from "../pruebas/esperar";

type Respuesta = (lote: Command[]) => ResultadoComando[] | Error;

class TransporteFalso implements TransporteSync {
  lotes: string[][] = [];
  constructor(public responder: Respuesta = (l) => l.map((c) => ({ id: c.id, estado: "aplicado" }))) {}
  async enviarComandos(comandos: readonly Command[]) {
    this.lotes.push(comandos.map((c) => c.id));
    const r = this.responder([...comandos]);
    if (r instanceof Error) throw r;
    return r;
  }
  async descargarCatalogo(): Promise<never> {
    throw new Error("no se usa");
  }
}

let n = 0;
let almacen: AlmacenLocal;
let ids = 0;

beforeEach(async () => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  vi.setSystemTime(new Date("2026-03-01T12:00:00.000Z"));
  almacen = await abrirAlmacen(`prueba-sinc-${++n}`);
});
afterEach(() => {
  vi.useRealTimers();
});

function crear(transporte: TransporteSync, enLinea = true, alAviso?: OpcionesSincronizador["alAviso"]) {
  const conectividad = conectividadManual(enLinea);
  const s = new Sincronizador({
    almacen,
    transporte,
    dispositivoId: "web-1",
    conectividad,
    nuevoId: () => `id-${String(++ids).padStart(4, "0")}`,
    ...(alAviso ? { alAviso } : {}),
  });
  const estados: EstadoSincronizador[] = [];
  s.suscribir((e) => estados.push(e));
  return { s, conectividad, estados };
}

const quieto = (s: Sincronizador) => () => !s.obtenerEstado().sincronizando;

async function encolarVarios(s: Sincronizador, cuantos: number) {
  for (let i = 0; i < cuantos; i++) await s.encolar("venta.crear", { i }, `c${String(i).padStart(3, "0")}`);
}

describe("Sincronizador", () => {
  it("45 pendientes salen en lotes de 20, 20 y 5 en orden de seq", async () => {
    const t = new TransporteFalso();
    const { s } = crear(t);
    await encolarVarios(s, 45);
    s.iniciar();
    await hasta(() => s.obtenerEstado().pendientes === 0 && quieto(s)());
    expect(t.lotes.map((l) => l.length)).toEqual([20, 20, 5]);
    expect(t.lotes.flat()).toEqual(Array.from({ length: 45 }, (_, i) => `c${String(i).padStart(3, "0")}`));
    expect(await almacen.listarCola()).toEqual([]);
    expect(s.obtenerEstado().ultimaSincronizacion).toBe("2026-03-01T12:00:00.000Z");
  });

  it.each([
    { nombre: "a lo que el servicio dice que cabe", maximo: 8, lotes: [20, 8, 8, 8, 8, 3] },
    {
      nombre: "a la mitad cuando el servicio no lo dice",
      maximo: undefined,
      lotes: [20, 10, 5, 5, 5, 5, 5, 5, 5],
    },
  ])("un lote demasiado grande se parte $nombre y todo sale en orden", async ({ maximo, lotes }) => {
    // El servicio atiende a lo más 8 comandos por llamada.
    const t = new TransporteFalso((l) =>
      l.length > 8
        ? new ErrorLoteGrande("El lote es grande.", maximo)
        : l.map((c) => ({ id: c.id, estado: "aplicado" })),
    );
    const { s } = crear(t);
    await encolarVarios(s, 35);
    s.iniciar();
    await hasta(() => s.obtenerEstado().pendientes === 0 && quieto(s)());
    expect(t.lotes.map((l) => l.length)).toEqual(lotes);
    const aceptados = t.lotes.filter((l) => l.length <= 8).flat();
    expect(aceptados).toEqual(Array.from({ length: 35 }, (_, i) => `c${String(i).padStart(3, "0")}`));
    expect(s.obtenerEstado()).toMatchObject({ error: null, requiereAtencion: false, rechazados: 0 });
  });

  it("un comando solo que no cabe queda rechazado con su motivo y no detiene los siguientes", async () => {
    const t = new TransporteFalso((l) =>
      l.some((c) => c.id === "c001")
        ? new ErrorLoteGrande("El lote es grande.", l.length > 1 ? 1 : undefined)
        : l.map((c) => ({ id: c.id, estado: "aplicado" })),
    );
    const { s } = crear(t);
    await encolarVarios(s, 3);
    s.iniciar();
    await hasta(
      () => s.obtenerEstado().rechazados === 1 && s.obtenerEstado().pendientes === 0 && quieto(s)(),
    );
    const rechazados = await s.listarRechazados();
    expect(rechazados.map((e) => [e.comando.id, e.error])).toEqual([
      ["c001", "Este comando es demasiado grande para enviarlo al servidor."],
    ]);
    expect(t.lotes).toEqual([["c000", "c001", "c002"], ["c000"], ["c001"], ["c002"]]);
  });

  it("un resultado que falta deja el comando pendiente y reintenta 1 s, 2 s, 4 s … hasta 60 s", async () => {
    const t = new TransporteFalso((l) =>
      l.filter((c) => c.id !== "c001").map((c) => ({ id: c.id, estado: "aplicado" })),
    );
    const { s } = crear(t);
    await encolarVarios(s, 3);
    s.iniciar();
    await hasta(() => t.lotes.length === 1 && quieto(s)() && s.obtenerEstado().reintentoEn !== null);
    const cola = await almacen.listarCola();
    expect(cola.map((e) => [e.comando.id, e.estado, e.intentos])).toEqual([["c001", "pendiente", 1]]);
    expect(s.obtenerEstado().error).toBe("El servidor no confirmó todos los comandos o pidió reintentar.");

    const esperas: number[] = [];
    for (let intento = 2; intento <= 9; intento++) {
      const espera = s.obtenerEstado().reintentoEn! - Date.now();
      esperas.push(espera);
      vi.advanceTimersByTime(espera - 1);
      await asentar();
      expect(t.lotes).toHaveLength(intento - 1);
      vi.advanceTimersByTime(1);
      await hasta(() => t.lotes.length === intento && quieto(s)() && s.obtenerEstado().reintentoEn !== null);
    }
    expect(esperas).toEqual([1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000]);
    expect((await almacen.listarCola())[0]!.intentos).toBe(9);
  });

  it("un lote cuya llamada falla suma un intento a cada entrada", async () => {
    const t = new TransporteFalso(() => new ErrorTransporte("No hay conexión con el servidor.", true));
    const { s } = crear(t);
    await encolarVarios(s, 2);
    s.iniciar();
    await hasta(() => quieto(s)() && s.obtenerEstado().reintentoEn !== null);
    expect((await almacen.listarCola()).map((e) => e.intentos)).toEqual([1, 1]);
    expect(s.obtenerEstado()).toMatchObject({
      error: "No hay conexión con el servidor.",
      requiereAtencion: false,
      pendientes: 2,
    });
  });

  it.each([
    { estado: 503, atencion: false },
    { estado: 429, atencion: false },
    { estado: 400, atencion: true },
    { estado: 401, atencion: true },
  ])("respuesta $estado: requiereAtencion=$atencion", async ({ estado, atencion }) => {
    let fallar = true;
    const t = new TransporteFalso((l) =>
      fallar
        ? new ErrorTransporte(`El servidor respondió ${estado}.`, estado >= 500 || estado === 429, estado)
        : l.map((c) => ({ id: c.id, estado: "aplicado" })),
    );
    const { s } = crear(t);
    await encolarVarios(s, 1);
    s.iniciar();
    await hasta(() => t.lotes.length === 1 && quieto(s)() && s.obtenerEstado().error !== null);
    expect(s.obtenerEstado().requiereAtencion).toBe(atencion);
    expect(s.obtenerEstado().reintentoEn === null).toBe(atencion);
    vi.advanceTimersByTime(120_000);
    await asentar();
    expect(t.lotes).toHaveLength(atencion ? 1 : 2);
    if (atencion) {
      // Un comando nuevo es el siguiente disparo: se envía todo.
      fallar = false;
      await s.encolar("venta.crear", {}, "nuevo");
      await hasta(() => s.obtenerEstado().pendientes === 0 && quieto(s)());
      expect(s.obtenerEstado()).toMatchObject({ requiereAtencion: false, error: null });
    }
  });

  it("sin conexión cancela el reintento; al volver envía enseguida con el contador en cero", async () => {
    let fallar = true;
    const t = new TransporteFalso((l) =>
      fallar
        ? new ErrorTransporte("No hay conexión con el servidor.", true)
        : l.map((c) => ({ id: c.id, estado: "duplicado" })),
    );
    const { s, conectividad } = crear(t);
    await encolarVarios(s, 1);
    s.iniciar();
    await hasta(() => quieto(s)() && s.obtenerEstado().reintentoEn !== null);
    // Segunda falla: la espera crece a 2 s.
    vi.advanceTimersByTime(1000);
    await hasta(() => t.lotes.length === 2 && quieto(s)() && s.obtenerEstado().reintentoEn !== null);
    expect(s.obtenerEstado().reintentoEn! - Date.now()).toBe(2000);

    conectividad.cambiar(false);
    expect(s.obtenerEstado()).toMatchObject({ conexion: "sin_conexion", reintentoEn: null });
    vi.advanceTimersByTime(120_000);
    await asentar();
    expect(t.lotes).toHaveLength(2);

    conectividad.cambiar(true);
    await hasta(() => t.lotes.length === 3 && quieto(s)() && s.obtenerEstado().reintentoEn !== null);
    expect(s.obtenerEstado().reintentoEn! - Date.now()).toBe(1000);
    fallar = false;
    conectividad.cambiar(true);
    await hasta(() => s.obtenerEstado().pendientes === 0 && quieto(s)());
    expect(await almacen.listarCola()).toEqual([]);
  });

  it("sin conexión no envía nada al encolar; la cola espera", async () => {
    const t = new TransporteFalso();
    const { s } = crear(t, false);
    s.iniciar();
    await encolarVarios(s, 3);
    await asentar();
    expect(t.lotes).toEqual([]);
    expect(s.obtenerEstado()).toMatchObject({
      conexion: "sin_conexion",
      pendientes: 3,
      sincronizando: false,
    });
  });

  it("encolar dos veces el mismo id no guarda nada nuevo y devuelve el primero", async () => {
    const { s } = crear(new TransporteFalso(), false);
    const a = await s.encolar("venta.crear", { total: 1 }, "v1");
    vi.advanceTimersByTime(5000);
    const b = await s.encolar("venta.crear", { total: 2 }, "v1");
    expect(b).toEqual(a);
    expect(b.payload).toEqual({ total: 1 });
    expect(await almacen.listarCola()).toHaveLength(1);
    expect(a).toMatchObject({
      id: "v1",
      dispositivoId: "web-1",
      tipo: "venta.crear",
      creadoEn: "2026-03-01T12:00:00.000Z",
    });
  });

  it("duplicado quita la entrada igual que aplicado; rechazado la guarda con su error", async () => {
    const t = new TransporteFalso((l) =>
      l.map((c, i) =>
        i === 0
          ? { id: c.id, estado: "duplicado" }
          : i === 1
            ? { id: c.id, estado: "rechazado", error: "Sin stock" }
            : { id: c.id, estado: "rechazado" },
      ),
    );
    const { s } = crear(t);
    await encolarVarios(s, 3);
    s.iniciar();
    await hasta(() => s.obtenerEstado().rechazados === 2 && quieto(s)());
    const cola = await almacen.listarCola();
    expect(cola.map((e) => [e.comando.id, e.estado, e.error])).toEqual([
      ["c001", "rechazado", "Sin stock"],
      ["c002", "rechazado", "El servidor rechazó el comando."],
    ]);
    expect(s.obtenerEstado()).toMatchObject({ pendientes: 0, rechazados: 2, error: null });
    expect((await s.listarRechazados()).map((e) => e.comando.id)).toEqual(["c001", "c002"]);
  });

  it("el aviso de un aplicado se entrega antes de sacarlo de la cola, y si no se puede guardar el comando sale igual", async () => {
    const aviso =
      "La fecha de esta venta es anterior a la creación de tu empresa: se guardó marcada para revisar.";
    const t = new TransporteFalso((l) =>
      l.map((c) => ({ id: c.id, estado: c.id === "c001" ? "rechazado" : "aplicado", aviso })),
    );
    const recibidos: [string, string, number][] = [];
    const { s } = crear(t, true, async (comando, texto) => {
      // Mientras se guarda el aviso, el comando sigue en la cola.
      recibidos.push([comando.id, texto, (await almacen.listarCola("pendiente")).length]);
      if (comando.id === "c002") throw new Error("sin espacio");
    });
    await encolarVarios(s, 3);
    s.iniciar();
    await hasta(() => s.obtenerEstado().pendientes === 0 && quieto(s)());
    // El rechazado no avisa aunque el servicio mande texto; los dos aplicados salen de la cola.
    expect(recibidos).toEqual([
      ["c000", aviso, 3],
      ["c002", aviso, 1],
    ]);
    expect((await almacen.listarCola()).map((e) => [e.comando.id, e.estado])).toEqual([
      ["c001", "rechazado"],
    ]);
  });

  it("reintentarRechazado envía el mismo comando otra vez; descartarRechazado lo quita", async () => {
    let rechazar = true;
    const enviados: Command[] = [];
    const t = new TransporteFalso((l) => {
      enviados.push(...l);
      return l.map((c) =>
        rechazar ? { id: c.id, estado: "rechazado", error: "No" } : { id: c.id, estado: "aplicado" },
      );
    });
    const { s } = crear(t);
    await s.encolar("venta.crear", { total: "100" }, "v1");
    await s.encolar("caja.abrir", {}, "k1");
    s.iniciar();
    await hasta(() => s.obtenerEstado().rechazados === 2 && quieto(s)());
    vi.advanceTimersByTime(120_000);
    await asentar();
    expect(t.lotes).toHaveLength(1); // un rechazo nunca se reintenta solo
    rechazar = false;
    await s.reintentarRechazado("v1");
    await hasta(
      () => s.obtenerEstado().rechazados === 1 && s.obtenerEstado().pendientes === 0 && quieto(s)(),
    );
    expect(enviados[2]).toEqual(enviados[0]);
    await s.descartarRechazado("k1");
    expect(s.obtenerEstado().rechazados).toBe(0);
    expect(await almacen.listarCola()).toEqual([]);
  });

  it("pedidos durante un ciclo cuestan a lo sumo una pasada extra y nunca dos ciclos a la vez", async () => {
    let liberar: (() => void) | null = null;
    let enVuelo = 0;
    let maximo = 0;
    const t: TransporteSync = {
      async enviarComandos(cs) {
        enVuelo++;
        maximo = Math.max(maximo, enVuelo);
        await new Promise<void>((r) => (liberar = r));
        enVuelo--;
        return cs.map((c) => ({ id: c.id, estado: "aplicado" as const }));
      },
      descargarCatalogo: () => Promise.reject(new Error("no")),
    };
    const { s } = crear(t);
    await encolarVarios(s, 1);
    s.iniciar();
    await hasta(() => liberar !== null);
    const p1 = s.sincronizar();
    const p2 = s.sincronizar();
    expect(p1).toBe(p2);
    await s.encolar("venta.crear", {}, "tarde");
    const soltar = () => {
      const l = liberar;
      liberar = null;
      l?.();
    };
    soltar();
    await hasta(() => liberar !== null);
    soltar();
    await p1;
    expect(maximo).toBe(1);
    expect(await almacen.listarCola()).toEqual([]);
  });

  it("detener cancela el reintento programado", async () => {
    const t = new TransporteFalso(() => new ErrorTransporte("x", true));
    const { s } = crear(t);
    await encolarVarios(s, 1);
    s.iniciar();
    await hasta(() => quieto(s)() && s.obtenerEstado().reintentoEn !== null);
    s.detener();
    vi.advanceTimersByTime(120_000);
    await asentar();
    expect(t.lotes).toHaveLength(1);
    expect(s.obtenerEstado().reintentoEn).toBeNull();
  });

  it("con conservarEnviados las entradas confirmadas quedan con su estado y cuentan aparte", async () => {
    const t = new TransporteFalso((l) =>
      l.map((c, i) => ({ id: c.id, estado: i === 0 ? "aplicado" : "duplicado" })),
    );
    const s = new Sincronizador({ almacen, transporte: t, dispositivoId: "web-1", conservarEnviados: true });
    await encolarVarios(s, 2);
    s.iniciar();
    await hasta(() => s.obtenerEstado().pendientes === 0 && quieto(s)());
    expect((await almacen.listarCola()).map((e) => e.estado)).toEqual(["aplicado", "duplicado"]);
    expect(await almacen.contarPorEstado()).toEqual({
      pendiente: 0,
      aplicado: 1,
      duplicado: 1,
      rechazado: 0,
    });
    vi.advanceTimersByTime(120_000);
    await asentar();
    expect(t.lotes).toHaveLength(1);
  });

  it("si la conexión cambió entre crear e iniciar, iniciar aplica el cambio primero", async () => {
    const t = new TransporteFalso();
    const { s, conectividad, estados } = crear(t, true);
    await encolarVarios(s, 1);
    conectividad.cambiar(false); // todavía sin suscripción
    expect(s.obtenerEstado().conexion).toBe("en_linea");
    s.iniciar();
    expect(s.obtenerEstado().conexion).toBe("sin_conexion");
    expect(estados.some((e) => e.conexion === "sin_conexion")).toBe(true);
    await asentar();
    expect(t.lotes).toEqual([]);
  });
});
