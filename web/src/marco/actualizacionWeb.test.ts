import { describe, expect, it, vi } from "vitest";
import {
  actualizacionWeb,
  crearActualizacionWeb,
  registrarTrabajador,
  type TrabajadorRegistrable,
} from "./actualizacionWeb";

/** Un trabajador de mentira: la prueba dispara sus eventos y ve los mensajes que recibe. */
function trabajadorFalso(version: unknown = "0.2.0+20261221.0900") {
  const oyentes: Record<string, ((e: { isExternal?: boolean }) => void)[]> = {};
  const mensajes: object[] = [];
  const t: TrabajadorRegistrable & {
    disparar(tipo: string, e?: { isExternal?: boolean }): void;
    mensajes: object[];
    registros: number;
  } = {
    mensajes,
    registros: 0,
    addEventListener: (tipo, f) => void (oyentes[tipo] ??= []).push(f),
    messageSW: async (datos) => {
      mensajes.push(datos);
      if ((datos as { tipo: string }).tipo === "version") {
        if (version instanceof Error) throw version;
        return version;
      }
      return undefined;
    },
    register: async () => void t.registros++,
    disparar: (tipo, e = {}) => oyentes[tipo]?.forEach((f) => f(e)),
  };
  return t;
}

const vaciar = () => new Promise((r) => setTimeout(r, 0));

describe("versión nueva del trabajador de servicio", () => {
  it("queda disponible con su versión al esperar, y solo se activa cuando el usuario la instala", async () => {
    const t = trabajadorFalso();
    const recargar = vi.fn();
    const a = crearActualizacionWeb(t, recargar);
    const avisos = vi.fn();
    a.suscribir(avisos);
    expect(a.obtener()).toBeNull();

    t.disparar("waiting");
    await vaciar();
    expect(a.obtener()?.version).toBe("0.2.0+20261221.0900");
    expect(avisos).toHaveBeenCalledTimes(1);
    expect(t.mensajes).toEqual([{ tipo: "version" }]);

    // Otra pestaña la aceptó: esta sigue con su código, sin recargar.
    t.disparar("controlling", { isExternal: true });
    expect(recargar).not.toHaveBeenCalled();

    await a.obtener()!.instalar();
    expect(t.mensajes).toEqual([{ tipo: "version" }, { tipo: "activar" }]);
    expect(recargar).not.toHaveBeenCalled();
    t.disparar("controlling");
    expect(recargar).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["no responde", new Error("sin respuesta")],
    ["responde algo que no es texto", 42],
  ])("si el trabajador que espera %s, la versión se anuncia igual", async (_caso, respuesta) => {
    const t = trabajadorFalso(respuesta);
    const a = crearActualizacionWeb(t, () => undefined);
    t.disparar("waiting");
    await vaciar();
    expect(a.obtener()?.version).toBe("nueva");
  });
});

describe("registro del trabajador", () => {
  const entorno = (produccion: boolean, conSoporte: boolean) => {
    const creados: string[] = [];
    const t = trabajadorFalso();
    return {
      creados,
      t,
      e: {
        produccion,
        navegador: conSoporte ? { serviceWorker: {} } : {},
        crear: (url: string) => (creados.push(url), t),
        recargar: () => undefined,
      },
    };
  };

  it.each([
    ["dentro del cascarón de escritorio", true, true, true, false],
    ["en desarrollo", false, false, true, false],
    ["en un navegador sin trabajadores de servicio", false, true, false, false],
    ["en el navegador, construcción de producción", false, true, true, true],
  ])("%s: registra = %s", async (_caso, conPuente, produccion, conSoporte, registra) => {
    const { creados, t, e } = entorno(produccion, conSoporte);
    registrarTrabajador({ conPuente }, e);
    await vaciar();
    expect(creados).toEqual(registra ? ["/sw.js"] : []);
    expect(t.registros).toBe(registra ? 1 : 0);
    expect(actualizacionWeb() !== null).toBe(registra);
  });
});
