import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Entidad } from "./canal";
import { ProcesadorCambios } from "./procesador";
import { clavesPorRefrescar, crearReacciones, textoAviso } from "./reacciones";
import { hasta } from "../pruebas/esperar";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  vi.setSystemTime(new Date("2026-03-01T12:00:00.000Z"));
});
afterEach(() => vi.useRealTimers());

function preparar() {
  let descargas = 0;
  let soltar: (() => void) | null = null;
  let bloquear = false;
  const conjuntos: Entidad[][] = [];
  const avisos: string[] = [];
  const invalidadas: string[] = [];
  let empresas = 0;
  const reaccionar = crearReacciones({
    invalidar: (c) => invalidadas.push(c),
    avisar: (t) => avisos.push(t),
    recargarEmpresa: async () => void empresas++,
  });
  const p = new ProcesadorCambios({
    descargar: async () => {
      descargas++;
      if (bloquear) await new Promise<void>((r) => (soltar = r));
      throw new Error("la falla de la descarga se ignora");
    },
    alCambiar: (s) => {
      conjuntos.push([...s].sort());
      reaccionar(s);
    },
  });
  return {
    p,
    conjuntos,
    avisos,
    invalidadas,
    get descargas() {
      return descargas;
    },
    get empresas() {
      return empresas;
    },
    bloquear: () => (bloquear = true),
    soltar: () => soltar?.(),
  };
}

const ev = (entidad: Entidad) => ({ entidad });

describe("ProcesadorCambios", () => {
  it("tres eventos en 150 ms dan una descarga y un aviso", async () => {
    const k = preparar();
    k.p.recibir(ev("productos"));
    vi.advanceTimersByTime(50);
    k.p.recibir(ev("existencias"));
    vi.advanceTimersByTime(50);
    k.p.recibir(ev("productos"));
    vi.advanceTimersByTime(49);
    expect(k.conjuntos).toEqual([]);
    vi.advanceTimersByTime(1);
    await hasta(() => k.conjuntos.length === 1);
    expect(k.descargas).toBe(1);
    expect(k.conjuntos[0]).toEqual(["existencias", "productos"]);
    expect(k.avisos).toEqual(["Se actualizó el catálogo y el stock desde otro dispositivo"]);
    expect(k.invalidadas).toEqual(["productos", "bodega", "kardex", "resumen"]);
  });

  it("sin entidades del catálogo no descarga; ajustes recarga la empresa", async () => {
    const k = preparar();
    k.p.recibir(ev("ajustes"));
    vi.advanceTimersByTime(150);
    await hasta(() => k.conjuntos.length === 1);
    expect(k.descargas).toBe(0);
    expect(k.empresas).toBe(1);
    expect(k.avisos).toEqual(["Se actualizó la configuración desde otro dispositivo"]);
  });

  it("resincronizar procesa enseguida todo menos bodegas", async () => {
    const k = preparar();
    await k.p.resincronizar();
    expect(k.conjuntos[0]).toEqual([
      "ajustes",
      "caja",
      "cartera",
      "compras",
      "existencias",
      "pagar",
      "productos",
      "terceros",
      "ventas",
    ]);
    expect(k.descargas).toBe(1);
    expect(k.avisos).toEqual(["Se actualizaron varios datos desde otro dispositivo"]);
  });

  it("lo que llega durante un procesamiento sale en uno nuevo después; avisos a lo sumo cada 8 s", async () => {
    const k = preparar();
    k.bloquear();
    k.p.recibir(ev("productos"));
    vi.advanceTimersByTime(150);
    await hasta(() => k.descargas === 1);
    k.p.recibir(ev("caja"));
    vi.advanceTimersByTime(150);
    expect(k.conjuntos).toEqual([]);
    k.soltar();
    await hasta(() => k.conjuntos.length === 1);
    vi.advanceTimersByTime(150);
    await hasta(() => k.conjuntos.length === 2);
    expect(k.conjuntos).toEqual([["productos"], ["caja"]]);
    expect(k.avisos).toEqual(["Se actualizó el catálogo desde otro dispositivo"]);
    expect(k.invalidadas).toContain("caja");
    vi.advanceTimersByTime(8000);
    k.p.recibir(ev("cartera"));
    vi.advanceTimersByTime(150);
    await hasta(() => k.conjuntos.length === 3);
    expect(k.avisos.at(-1)).toBe("Se actualizó la cartera desde otro dispositivo");
  });

  it("detener cancela la ventana y olvida lo pendiente", async () => {
    const k = preparar();
    k.p.recibir(ev("ventas"));
    k.p.detener();
    vi.advanceTimersByTime(1000);
    await Promise.resolve();
    expect(k.conjuntos).toEqual([]);
  });
});

describe("textos y claves", () => {
  it.each<[Entidad[], string]>([
    [["productos"], "Se actualizó el catálogo desde otro dispositivo"],
    [["existencias"], "Se actualizó el stock desde otro dispositivo"],
    [["terceros"], "Se actualizó la lista de clientes y proveedores desde otro dispositivo"],
    [["ventas"], "Se actualizó la lista de ventas desde otro dispositivo"],
    [["caja"], "Se actualizó la caja desde otro dispositivo"],
    [["pagar"], "Se actualizó el listado de cuentas por pagar desde otro dispositivo"],
    [["compras"], "Se actualizó el listado de compras desde otro dispositivo"],
    [["bodegas"], "Se actualizó las bodegas y estantes desde otro dispositivo"],
    [["productos", "existencias"], "Se actualizó el catálogo y el stock desde otro dispositivo"],
    [["productos", "ventas"], "Se actualizaron varios datos desde otro dispositivo"],
  ])("%j → %s", (entidades, texto) => {
    expect(textoAviso(new Set(entidades))).toBe(texto);
  });

  it("claves de caché sin repetir", () => {
    expect(clavesPorRefrescar(new Set<Entidad>(["cartera", "terceros", "bodegas"]))).toEqual([
      "cuentas",
      "antiguedad",
      "cobros",
      "clientes",
      "resumen",
      "proveedores",
      "bodega",
      "kardex",
    ]);
  });
});
