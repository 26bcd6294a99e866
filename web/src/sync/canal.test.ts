import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CanalEventos, leerCambio, type EventoCambio } from "./canal";
import { conectividadManual } from "./conectividad";
import { flujoControlado, json } from "../pruebas/fetch-falso";
import { asentar, hasta } from "../pruebas/esperar";

type Flujo = ReturnType<typeof flujoControlado>;

function preparar(
  opciones: { aleatorio?: number; enLinea?: boolean; respuestas?: (n: number) => "flujo" | Response } = {},
) {
  const flujos: Flujo[] = [];
  const cabeceras: Record<string, string>[] = [];
  const conectividad = conectividadManual(opciones.enLinea ?? true);
  const avisos: EventoCambio[] = [];
  let resincronizaciones = 0;
  let reconexiones = 0;
  const fetch = (async (_url: string, init?: RequestInit) => {
    cabeceras.push({ ...(init?.headers as Record<string, string>) });
    const tipo = opciones.respuestas?.(cabeceras.length) ?? "flujo";
    if (tipo !== "flujo") return tipo;
    const f = flujoControlado(init?.signal);
    flujos.push(f);
    return f.respuesta;
  }) as typeof globalThis.fetch;
  const canal = new CanalEventos({
    urlBase: "http://s.test/api",
    dispositivoId: "web-yo",
    tokenVigente: async () => "tk",
    conectividad,
    fetch,
    aleatorio: () => opciones.aleatorio ?? 0,
    alAviso: (e) => avisos.push(e),
    alResincronizar: () => resincronizaciones++,
    alReconectar: () => reconexiones++,
  });
  return {
    canal,
    flujos,
    cabeceras,
    conectividad,
    avisos,
    get resincronizaciones() {
      return resincronizaciones;
    },
    get reconexiones() {
      return reconexiones;
    },
  };
}

const cambio = (entidad: string, dispositivoId: string | null = "web-otro") =>
  JSON.stringify({ tipo: "cambio", entidad, id: "r1", actualizadoEn: "2026-03-01T12:00:00Z", dispositivoId });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  vi.setSystemTime(new Date("2026-03-01T12:00:00.000Z"));
});
afterEach(() => vi.useRealTimers());

describe("CanalEventos", () => {
  it("conecta con sus encabezados y atiende cambios ajenos, no los propios", async () => {
    const k = preparar();
    const fases: string[] = [];
    k.canal.suscribir((e) => fases.push(e.canal));
    k.canal.iniciar();
    await hasta(() => k.canal.obtenerEstado().canal === "conectado");
    expect(fases.slice(0, 2)).toEqual(["conectando", "conectado"]);
    expect(k.cabeceras[0]).toEqual({
      accept: "text/event-stream",
      "x-dispositivo-id": "web-yo",
      authorization: "Bearer tk",
    });
    k.flujos[0]!.enviar(
      `id: 5\ndata: ${cambio("productos")}\n\nid: 6\ndata: ${cambio("ventas", "web-yo")}\n\n`,
    );
    await hasta(() => k.canal.obtenerEstado().ultimoId === "6");
    expect(k.avisos.map((a) => a.entidad)).toEqual(["productos"]);
    expect(k.canal.obtenerEstado().ultimoAviso).toBe("2026-03-01T12:00:00Z");
  });

  it("resincronizar con su registro llama alResincronizar; datos rotos o de otra forma se descartan", async () => {
    const k = preparar();
    k.canal.iniciar();
    await hasta(() => k.flujos.length === 1 && k.canal.obtenerEstado().canal === "conectado");
    k.flujos[0]!.enviar(
      'event: resincronizar\ndata: {"tipo":"resincronizar"}\n\ndata: {no es json\n\ndata: {"tipo":"cambio","entidad":"marcianos","id":null,"actualizadoEn":"t","dispositivoId":null}\n\nid: 9\ndata: {"tipo":"resincronizar"}\n\n',
    );
    await hasta(() => k.canal.obtenerEstado().ultimoId === "9");
    expect(k.resincronizaciones).toBe(1);
    expect(k.avisos).toEqual([]);
  });

  it("tras un corte sin ultimoId, reconectar resincroniza; con ultimoId lo envía como last-event-id", async () => {
    const k = preparar();
    k.canal.iniciar();
    await hasta(() => k.canal.obtenerEstado().canal === "conectado");
    k.flujos[0]!.cerrar();
    await hasta(
      () => k.canal.obtenerEstado().canal === "reconectando" && k.canal.obtenerEstado().reintentoEn !== null,
    );
    expect(k.canal.obtenerEstado().reintentoEn! - Date.now()).toBe(1000);
    vi.advanceTimersByTime(1000);
    await hasta(() => k.canal.obtenerEstado().canal === "conectado" && k.flujos.length === 2);
    expect(k.reconexiones).toBe(1);
    expect(k.cabeceras[1]!["last-event-id"]).toBeUndefined();

    k.flujos[1]!.enviar(`id: 42\ndata: ${cambio("caja")}\n\n`);
    await hasta(() => k.canal.obtenerEstado().ultimoId === "42");
    k.flujos[1]!.cerrar();
    await hasta(() => k.canal.obtenerEstado().reintentoEn !== null);
    vi.advanceTimersByTime(1000);
    await hasta(() => k.flujos.length === 3 && k.canal.obtenerEstado().canal === "conectado");
    expect(k.cabeceras[2]!["last-event-id"]).toBe("42");
    expect(k.reconexiones).toBe(1);
  });

  it("fallas seguidas esperan 1, 2, 4, 8, 16 y luego 30 s", async () => {
    const k = preparar({ respuestas: () => json(null, 503) });
    k.canal.iniciar();
    const esperas: number[] = [];
    for (let i = 1; i <= 7; i++) {
      await hasta(() => k.cabeceras.length === i && k.canal.obtenerEstado().reintentoEn !== null);
      const espera = k.canal.obtenerEstado().reintentoEn! - Date.now();
      esperas.push(espera);
      vi.advanceTimersByTime(espera);
    }
    expect(esperas).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000]);
    expect(k.canal.obtenerEstado().canal).toBe("reconectando");
  });

  it("el azar alarga la espera hasta 30 %", async () => {
    const k = preparar({ aleatorio: 0.999, respuestas: () => json(null, 500) });
    k.canal.iniciar();
    await hasta(() => k.canal.obtenerEstado().reintentoEn !== null);
    expect(k.canal.obtenerEstado().reintentoEn! - Date.now()).toBe(Math.round(1000 * (1 + 0.999 * 0.3)));
  });

  it("70 s sin nada corta la conexión y la reabre; cada trozo reinicia el plazo", async () => {
    const k = preparar();
    k.canal.iniciar();
    await hasta(() => k.canal.obtenerEstado().canal === "conectado");
    vi.advanceTimersByTime(60_000);
    k.flujos[0]!.enviar(": latido\n");
    await asentar();
    vi.advanceTimersByTime(60_000);
    await asentar();
    expect(k.canal.obtenerEstado().canal).toBe("conectado");
    vi.advanceTimersByTime(10_000);
    await hasta(
      () => k.canal.obtenerEstado().canal === "reconectando" && k.canal.obtenerEstado().reintentoEn !== null,
    );
    expect(k.canal.obtenerEstado().reintentoEn! - Date.now()).toBe(1000); // primera falla
    vi.advanceTimersByTime(1000);
    await hasta(() => k.flujos.length === 2 && k.canal.obtenerEstado().canal === "conectado");
  });

  it("ocultar la ventana pausa; mostrarla reconecta enseguida", async () => {
    const k = preparar();
    k.canal.iniciar();
    await hasta(() => k.canal.obtenerEstado().canal === "conectado");
    k.canal.pausar();
    expect(k.canal.obtenerEstado()).toMatchObject({ canal: "pausado", reintentoEn: null });
    await hasta(() => !k.flujos[0]!.abierto);
    vi.advanceTimersByTime(120_000);
    await asentar();
    expect(k.flujos).toHaveLength(1);
    k.canal.reanudar();
    expect(k.canal.obtenerEstado().canal).toBe("reconectando");
    await hasta(() => k.flujos.length === 2 && k.canal.obtenerEstado().canal === "conectado");
  });

  it("sin conexión al iniciar queda detenido hasta volver en línea; perderla pausa", async () => {
    const k = preparar({ enLinea: false });
    k.canal.iniciar();
    await asentar();
    expect(k.canal.obtenerEstado().canal).toBe("detenido");
    expect(k.cabeceras).toHaveLength(0);
    k.conectividad.cambiar(true);
    await hasta(() => k.canal.obtenerEstado().canal === "conectado");
    k.conectividad.cambiar(false);
    expect(k.canal.obtenerEstado().canal).toBe("pausado");
    // Mientras la página esté oculta, volver en línea no reconecta.
    k.canal.pausar();
    k.conectividad.cambiar(true);
    await asentar();
    expect(k.flujos).toHaveLength(1);
    k.canal.reanudar();
    await hasta(() => k.flujos.length === 2 && k.canal.obtenerEstado().canal === "conectado");
  });

  it("detener aborta todo y descarta el trabajo de la conexión vieja", async () => {
    const k = preparar();
    k.canal.iniciar();
    await hasta(() => k.canal.obtenerEstado().canal === "conectado");
    k.canal.detener();
    k.flujos[0]!.enviar(`data: ${cambio("productos")}\n\n`);
    vi.advanceTimersByTime(120_000);
    await asentar();
    expect(k.canal.obtenerEstado().canal).toBe("detenido");
    expect(k.avisos).toEqual([]);
    expect(k.cabeceras).toHaveLength(1);
  });
});

describe("leerCambio", () => {
  it.each([
    [{ tipo: "cambio", entidad: "productos", id: null, actualizadoEn: "t", dispositivoId: null }, true],
    [
      { tipo: "cambio", entidad: "productos", id: "x".repeat(65), actualizadoEn: "t", dispositivoId: null },
      false,
    ],
    [
      { tipo: "cambio", entidad: "productos", id: null, actualizadoEn: "t", dispositivoId: "d".repeat(61) },
      false,
    ],
    [{ tipo: "otro", entidad: "productos", id: null, actualizadoEn: "t", dispositivoId: null }, false],
    [{ tipo: "cambio", entidad: "productos", id: null, dispositivoId: null }, false],
  ])("%o → %s", (v, ok) => {
    expect(leerCambio(v) !== null).toBe(ok);
  });
});
