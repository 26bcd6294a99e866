import { describe, expect, it } from "vitest";
import {
  describirEstado,
  estadoBandeja,
  estadoSync,
  indicadorDe,
  problemaDe,
  textoIndicador,
} from "./estado";
import type { EstadoSincronizador } from "./sincronizador";

const base: EstadoSincronizador = {
  conexion: "en_linea",
  sincronizando: false,
  pendientes: 0,
  rechazados: 0,
  error: null,
  requiereAtencion: false,
  reintentoEn: null,
  ultimaSincronizacion: null,
};
const e = (c: Partial<EstadoSincronizador>) => ({ ...base, ...c });

describe("estado de sincronización", () => {
  it.each([
    {
      nombre: "sin conexión con 3 pendientes",
      s: e({ conexion: "sin_conexion", pendientes: 3 }),
      descripcion: "Sin conexión, 3 pendientes",
      pildora: "Sin conexión · 3 pendientes",
      problema: null,
      bandeja: "sin_conexion",
    },
    {
      nombre: "sin conexión con 1 pendiente",
      s: e({ conexion: "sin_conexion", pendientes: 1 }),
      descripcion: "Sin conexión, 1 pendiente",
      pildora: "Sin conexión · 1 pendiente",
      problema: null,
      bandeja: "sin_conexion",
    },
    {
      nombre: "sin conexión y nada pendiente",
      s: e({ conexion: "sin_conexion" }),
      descripcion: "Sin conexión",
      pildora: "Sin conexión · 0 pendientes",
      problema: null,
      bandeja: "sin_conexion",
    },
    {
      nombre: "1 rechazado y 2 pendientes en línea",
      s: e({ rechazados: 1, pendientes: 2 }),
      descripcion: "1 rechazado por revisar",
      pildora: "En línea",
      problema: "1 rechazado por revisar",
      bandeja: "error",
    },
    {
      nombre: "2 rechazados",
      s: e({ rechazados: 2 }),
      descripcion: "2 rechazados por revisar",
      pildora: "En línea",
      problema: "2 rechazados por revisar",
      bandeja: "error",
    },
    {
      nombre: "401 durante un ciclo",
      s: e({ requiereAtencion: true, error: "El servidor respondió 401.", pendientes: 4 }),
      descripcion: "Error al sincronizar: El servidor respondió 401.",
      pildora: "En línea",
      problema: "Con error: revisa tu sesión",
      bandeja: "error",
    },
    {
      nombre: "requiere atención sin texto",
      s: e({ requiereAtencion: true }),
      descripcion: "Error al sincronizar: revisa la sesión",
      pildora: "En línea",
      problema: "Con error: revisa tu sesión",
      bandeja: "error",
    },
    {
      nombre: "reintento tras falla de red con 5 pendientes",
      s: e({ error: "No hay conexión con el servidor.", pendientes: 5, reintentoEn: 1 }),
      descripcion: "Reintentando, 5 pendientes",
      pildora: "En línea",
      problema: "Con error: reintentando",
      bandeja: "error",
    },
    {
      nombre: "enviando",
      s: e({ sincronizando: true, pendientes: 7 }),
      descripcion: "Sincronizando...",
      pildora: "Enviando 7…",
      problema: null,
      bandeja: "sincronizando",
    },
    {
      nombre: "2 pendientes sin error",
      s: e({ pendientes: 2 }),
      descripcion: "2 pendientes",
      pildora: "En línea",
      problema: null,
      bandeja: "sincronizado",
    },
    {
      nombre: "todo al día",
      s: e({}),
      descripcion: "Todo sincronizado",
      pildora: "En línea",
      problema: null,
      bandeja: "sincronizado",
    },
    {
      nombre: "todo al día con un aviso del servicio sin ver",
      s: e({}),
      avisos: 1,
      descripcion: "Todo sincronizado",
      pildora: "En línea",
      problema: "1 aviso por revisar",
      bandeja: "sincronizado",
    },
    {
      nombre: "los rechazados van antes que los avisos",
      s: e({ rechazados: 1 }),
      avisos: 2,
      descripcion: "1 rechazado por revisar",
      pildora: "En línea",
      problema: "1 rechazado por revisar",
      bandeja: "error",
    },
    {
      nombre: "un error de envío va antes que los avisos",
      s: e({ error: "No hay conexión con el servidor.", pendientes: 1, reintentoEn: 1 }),
      avisos: 2,
      descripcion: "Reintentando, 1 pendiente",
      pildora: "En línea",
      problema: "Con error: reintentando",
      bandeja: "error",
    },
  ])("$nombre", ({ s, avisos, descripcion, pildora, problema, bandeja }) => {
    expect(describirEstado(s)).toBe(descripcion);
    expect(textoIndicador(indicadorDe(s), s.pendientes)).toBe(pildora);
    expect(problemaDe(s, avisos)).toBe(problema);
    expect(estadoBandeja(s)).toBe(bandeja);
  });

  it("con el canal reconectando la píldora lo dice, salvo sin conexión o enviando", () => {
    const s = e({ error: "x", pendientes: 5 });
    expect(textoIndicador(indicadorDe(s, "reconectando"), 5)).toBe("Reconectando…");
    expect(indicadorDe(e({ conexion: "sin_conexion" }), "reconectando")).toBe("sin_conexion");
    expect(indicadorDe(e({ sincronizando: true }), "reconectando")).toBe("sincronizando");
  });

  it("estadoSync reúne todo", () => {
    const s = e({ conexion: "sin_conexion", pendientes: 1 });
    expect(estadoSync(s, { canal: "pausado", ultimoId: null, ultimoAviso: null, reintentoEn: null })).toEqual(
      {
        crudo: s,
        canal: "pausado",
        indicador: "sin_conexion",
        pendientes: 1,
        rechazados: 0,
        avisos: 0,
        problema: null,
        descripcion: "Sin conexión, 1 pendiente",
        sinConexion: true,
      },
    );
    expect("canal" in estadoSync(s)).toBe(false);
    expect(estadoSync(e({}), null, 3)).toMatchObject({ avisos: 3, problema: "3 avisos por revisar" });
  });
});
