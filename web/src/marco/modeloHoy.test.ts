// El modelo del día que comparten el tablero y la paleta: las respuestas rápidas "cobrar" y "caja"
// salen de él, con las ventas que siguen en la cola sumadas.
import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import { modeloHoy } from "../nucleo/informes";
import type { AlmacenLocal } from "../sync/almacen";
import { Pendientes } from "../sync/pendientes";
import { mensajeDeError, type ClienteApi } from "../sync/api";
import { uuid } from "../pruebas/registros-prueba";
import {
  CLAVE_MODELO_HOY,
  guardarMeta,
  leerMeta,
  MAXIMO_PAGINAS_COMPARACION,
  resumenParaPaleta,
  ventasDesde,
} from "./modeloHoy";
import { respuestasRapidas } from "./paleta/comandos";

const caja = {
  nombre: "Caja",
  turno: "Turno abierto a las 8:00",
  abierta: true,
  turnoId: "t1",
  contadoInicial: "100000.0000",
  esperado: "150000.0000",
  ventasEfectivo: "50000.0000",
  propinas: {},
  ingresos: "0.0000",
  retiros: "0.0000",
  gastos: "0.0000",
  movimientos: [],
  ultimoCierre: null,
};

function conModelo() {
  const cache = new QueryClient();
  const modelo = modeloHoy({
    resumen: {
      ventasHoy: "50000.0000",
      ventasPorHora: [{ hora: 9, total: "50000.0000", cantidad: 2 }],
      porCobrar: "340500.0000",
      facturasPorVencer: 1,
      productosPorAgotarse: 3,
    },
    ventas: [],
    hoy: { fecha: "2026-03-05", hora: 10 },
    objetivo: "0",
    caja,
    cantidadCuentas: 4,
    nombrePersona: "Ana",
    nombreNegocio: "Tienda",
  });
  cache.setQueryData([...CLAVE_MODELO_HOY, "Ana", true, true], modelo);
  return cache;
}

describe("resumen de la paleta", () => {
  it("sale del modelo del día, con la venta en cola en ventas y en el efectivo de la caja", () => {
    const pendientes = new Pendientes({} as AlmacenLocal);
    pendientes.agregar({
      id: "v1",
      total: "20000.0000",
      efectivo: "20000.0000",
      propinas: {},
      hora: 10,
      lineas: [],
    });
    const r = resumenParaPaleta(conModelo(), pendientes);
    expect(r).toEqual({
      ventasHoy: "70000.0000",
      porCobrar: "340500.0000",
      cantidadCuentas: 4,
      esperado: "170000.0000",
      productosPorAgotarse: 3,
    });
    expect(respuestasRapidas("cuanto hay en caja", r).map((x) => x.texto)).toEqual([
      "En caja debe haber $170.000",
    ]);
    expect(respuestasRapidas("quien me debe cobrar", r).map((x) => x.texto)).toEqual([
      "Te deben $340.500 en 4 cuentas",
    ]);
  });

  it("sin el modelo usa el resumen del día, que no tiene cuentas ni caja", () => {
    const cache = new QueryClient();
    cache.setQueryData(["resumen", "hoy"], {
      ventasHoy: "1000.0000",
      ventasPorHora: [],
      porCobrar: "5000.0000",
    });
    const r = resumenParaPaleta(cache, new Pendientes({} as AlmacenLocal));
    expect(respuestasRapidas("caja", r)).toEqual([]);
    expect(respuestasRapidas("ventas", r).map((x) => x.texto)).toEqual(["Hoy llevas $1.000 vendidos"]);
    expect(resumenParaPaleta(new QueryClient(), new Pendientes({} as AlmacenLocal))).toBeUndefined();
  });

  it("la meta del dispositivo: dígitos o 0, y guardar falla si el almacenamiento la rechaza", () => {
    const datos = new Map<string, string>();
    const almacen = {
      getItem: (k: string) => datos.get(k) ?? null,
      setItem: (k: string, v: string) => datos.set(k, v),
    };
    expect(leerMeta(almacen)).toBe("0");
    guardarMeta("15000000", almacen);
    expect(leerMeta(almacen)).toBe("15000000");
    datos.set("tolvena.meta", "{roto");
    expect(leerMeta(almacen)).toBe("0");
    const lleno = {
      setItem: () => {
        throw new DOMException("lleno", "QuotaExceededError");
      },
    };
    expect(() => guardarMeta("1", lleno)).toThrow();
  });
});

describe("ventas que comparan", () => {
  /** Un servicio con `paginas` páginas de una venta cada una. */
  const servicio = (paginas: number) => {
    const pedidas: unknown[] = [];
    const api: ClienteApi = {
      pedir: (async (
        _r: string,
        op?: { consulta?: { pagina: number }; esquema?: (v: unknown) => unknown },
      ) => {
        pedidas.push(op!.consulta);
        const n = op!.consulta!.pagina;
        const v = op!.esquema!({
          datos: [
            {
              id: uuid(n),
              estado: "confirmado",
              numeroCompleto: null,
              serie: "CAJA",
              total: "1000.0000",
              creadoEn: "2026-03-05T15:00:00.000Z",
            },
          ],
          limite: 200,
          pagina: n,
          hayMas: n < paginas,
        }) as { ok: boolean; valor: unknown };
        if (!v.ok) throw new Error("no encaja");
        return v.valor;
      }) as ClienteApi["pedir"],
    };
    return { api, pedidas };
  };

  it("lee todas las páginas, también más allá de las 5 000 ventas del listado general", async () => {
    const { api, pedidas } = servicio(30);
    const ventas = await ventasDesde(api, "2026-03-01");
    expect(ventas).toHaveLength(30);
    expect(pedidas[0]).toEqual({ estado: "confirmado", desde: "2026-03-01", limite: 200, pagina: 1 });
  });

  it("con más de lo que cabe, falla con un mensaje en vez de mostrar una meta a medias", async () => {
    const { api } = servicio(MAXIMO_PAGINAS_COMPARACION + 1);
    const falla = await ventasDesde(api, "2026-03-01").catch((e: unknown) => e);
    // El mensaje llega tal cual a la pantalla (no el genérico de una falla desconocida).
    expect(mensajeDeError(falla)).toBe(
      "Hay demasiadas ventas este mes para armar el tablero en este dispositivo.",
    );
  });
});
