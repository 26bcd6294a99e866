import "fake-indexeddb/auto";
import { describe, expect, expectTypeOf, it } from "vitest";
import type { FabricaSync } from "../marco/contexto";
import type { Empresa } from "../sesion/tipos";
import { abrirAlmacen } from "./almacen";
import { conectividadManual } from "./conectividad";
import { almacenEnMemoria } from "./dispositivo";
import { crearFabricaSync, seguirBandeja } from "./fabrica";
import { json } from "../pruebas/fetch-falso";
import { hasta } from "../pruebas/esperar";
import { EMPRESA, empresa as empresaPrueba } from "../pruebas/registros-prueba";

let n = 0;

function sesionFalsa() {
  let empresa: { id: string; nombre: string } = empresaPrueba({ nombre: "Tienda vieja" });
  return {
    obtenerToken: () => "tk",
    renovarSesion: async () => false,
    tokenVigente: async () => "tk",
    obtenerEstado: () => ({ empresa }),
    actualizarEmpresa: (e: { id: string; nombre: string }) => void (empresa = e),
    get empresa() {
      return empresa;
    },
  };
}

describe("crearFabricaSync", () => {
  it("sirve como la fábrica del motor que espera el marco con la sesión real", () => {
    expectTypeOf(crearFabricaSync<Omit<Empresa, "id">>({ urlApi: "/api" })).toExtend<FabricaSync>();
  });

  it("usa la base de la empresa y ante un cambio de ajustes refresca caché, avisa y recarga la empresa", async () => {
    const nombres: string[] = [];
    const invalidadas: string[] = [];
    const avisos: string[] = [];
    const fetch = (async (url: string) => {
      if (url.endsWith("/empresas/actual")) return json(empresaPrueba({ nombre: "Tienda nueva" }));
      return json(null, 503);
    }) as typeof globalThis.fetch;
    const fabrica = crearFabricaSync<{ nombre: string }>({
      urlApi: "http://s.test/api",
      invalidar: (c) => invalidadas.push(c),
      avisar: (t) => avisos.push(t),
      extra: {
        fetch,
        almacenClaveValor: almacenEnMemoria(),
        conectividad: conectividadManual(false),
        documento: undefined,
        abrir: (nombre) => {
          nombres.push(nombre);
          return abrirAlmacen(`${nombre}-${++n}`);
        },
      },
    });
    const sesion = sesionFalsa();
    const sistema = fabrica(sesion);
    await sistema.almacen.leerMeta("x");
    expect(nombres).toEqual([`tolvena-${EMPRESA}`]);
    await sistema.procesador.resincronizar();
    expect(invalidadas).toContain("usuarios");
    expect(avisos).toEqual(["Se actualizaron varios datos desde otro dispositivo"]);
    await hasta(() => sesion.empresa.nombre === "Tienda nueva");
  });
});

describe("seguirBandeja", () => {
  it("publica al cambiar el estado o los pendientes, no en cada aviso, e ignora fallas", () => {
    let estado = {
      conexion: "en_linea" as const,
      sincronizando: false,
      pendientes: 0,
      rechazados: 0,
      error: null as string | null,
      requiereAtencion: false,
      reintentoEn: null,
      ultimaSincronizacion: null,
    };
    const oyentes = new Set<() => void>();
    const sincronizador = {
      obtenerEstado: () => estado,
      suscribir: (o: () => void) => (oyentes.add(o), () => oyentes.delete(o)),
    };
    const enviados: unknown[] = [];
    const dejar = seguirBandeja({ sincronizador } as never, async (d) => {
      enviados.push(d);
      throw new Error("sin puente");
    });
    const emitir = (c: Partial<typeof estado>) => {
      estado = { ...estado, ...c };
      oyentes.forEach((o) => o());
    };
    emitir({ ultimaSincronizacion: null });
    emitir({ pendientes: 2 });
    emitir({ sincronizando: true });
    emitir({ error: "x", sincronizando: false });
    emitir({ error: "y" });
    dejar();
    emitir({ pendientes: 0 });
    expect(enviados).toEqual([
      { estado: "sincronizado", pendientes: 0 },
      { estado: "sincronizado", pendientes: 2 },
      { estado: "sincronizando", pendientes: 2 },
      { estado: "error", pendientes: 2 },
    ]);
  });
});
