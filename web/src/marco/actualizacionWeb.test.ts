import { describe, expect, it, vi } from "vitest";
import {
  actualizacionWeb,
  crearActualizacionWeb,
  registrarTrabajador,
  type TrabajadorRegistrable,
} from "./actualizacionWeb";

/** Un trabajador de mentira: la prueba dispara sus eventos y ve lo que se le pide. */
function trabajadorFalso() {
  const oyentes: Record<string, ((e: { sw?: ServiceWorker }) => void)[]> = {};
  const t: TrabajadorRegistrable & {
    disparar(tipo: string, e?: { sw?: ServiceWorker }): void;
    activaciones: number;
    registros: number;
  } = {
    activaciones: 0,
    registros: 0,
    addEventListener: (tipo, f) => void (oyentes[tipo] ??= []).push(f),
    messageSkipWaiting: () => void t.activaciones++,
    register: async () => void t.registros++,
    disparar: (tipo, e = {}) => oyentes[tipo]?.forEach((f) => f(e)),
  };
  return t;
}
const esperando = { scriptURL: "/sw.js" } as ServiceWorker;
/** Responde la versión solo si se le pregunta al trabajador que espera. */
const preguntarA =
  (version: unknown) =>
  async (sw: ServiceWorker, datos: object): Promise<unknown> => {
    expect(sw).toBe(esperando);
    expect(datos).toEqual({ tipo: "version" });
    if (version instanceof Error) throw version;
    return version;
  };

const vaciar = () => new Promise((r) => setTimeout(r, 0));

describe("versión nueva del trabajador de servicio", () => {
  it("queda disponible con la versión del que espera, y solo se activa cuando el usuario la instala", async () => {
    const t = trabajadorFalso();
    const recargar = vi.fn();
    const a = crearActualizacionWeb(t, recargar, preguntarA("0.2.0+20261221.0900"));
    const avisos = vi.fn();
    a.suscribir(avisos);
    expect(a.obtener()).toBeNull();

    t.disparar("waiting", { sw: esperando });
    await vaciar();
    expect(a.obtener()?.version).toBe("0.2.0+20261221.0900");
    expect(avisos).toHaveBeenCalledTimes(1);
    expect(t.activaciones).toBe(0);

    // Otra pestaña la aceptó y el nuevo tomó el control: esta sigue con su código, sin recargar.
    t.disparar("controlling");
    expect(recargar).not.toHaveBeenCalled();

    await a.obtener()!.instalar();
    expect(t.activaciones).toBe(1);
    expect(recargar).not.toHaveBeenCalled();
    t.disparar("controlling");
    expect(recargar).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["no responde", new Error("sin respuesta")],
    ["responde algo que no es texto", 42],
  ])("si el trabajador que espera %s, la versión se anuncia igual", async (_caso, respuesta) => {
    const t = trabajadorFalso();
    const a = crearActualizacionWeb(t, () => undefined, preguntarA(respuesta));
    t.disparar("waiting", { sw: esperando });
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
