import { describe, expect, it, vi } from "vitest";
import {
  construirConsulta,
  crearClienteApi,
  ErrorApi,
  esReintentable,
  listarTodo,
  mensajeDeError,
  mensajePorEstado,
  type Esquema,
} from "./api";
import { fetchFalso, json, type Paso } from "../pruebas/fetch-falso";

function cliente(guion: Paso[], extra: Partial<Parameters<typeof crearClienteApi>[0]> = {}) {
  const f = fetchFalso(guion);
  const esperas: number[] = [];
  const c = crearClienteApi({
    urlBase: "http://servicio.test/api/",
    fetch: f.fetch,
    esperar: async (ms) => void esperas.push(ms),
    ...extra,
  });
  return { c, llamadas: f.llamadas, esperas };
}

async function falla(p: Promise<unknown>): Promise<ErrorApi> {
  try {
    await p;
  } catch (e) {
    if (e instanceof ErrorApi) return e;
    throw e;
  }
  throw new Error("se esperaba una falla");
}

const sinRed = () => new TypeError("Failed to fetch");
const MSG0 = "No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo.";

describe("pedir: reintentos", () => {
  it.each([
    {
      nombre: "POST sin red no se repite",
      metodo: "POST",
      guion: [sinRed()],
      llamadas: 1,
      esperas: [],
      codigo: "sin_red",
      estado: 0,
      mensaje: MSG0,
    },
    {
      nombre: "GET sin red: 3 intentos con 400 y 800 ms",
      metodo: "GET",
      guion: [sinRed(), sinRed(), sinRed()],
      llamadas: 3,
      esperas: [400, 800],
      codigo: "sin_red",
      estado: 0,
      mensaje: MSG0,
    },
    {
      nombre: "GET 502 tres veces",
      metodo: "GET",
      guion: [json(null, 502), json(null, 502), json(null, 502)],
      llamadas: 3,
      esperas: [400, 800],
      codigo: "error_http",
      estado: 502,
      mensaje: "El servidor no está disponible ahora. Inténtalo en un momento.",
    },
    {
      nombre: "GET 404 con sobre falla enseguida",
      metodo: "GET",
      guion: [json({ codigo: "no_existe", mensaje: "No existe ese producto." }, 404)],
      llamadas: 1,
      esperas: [],
      codigo: "no_existe",
      estado: 404,
      mensaje: "No existe ese producto.",
    },
    {
      nombre: "GET 404 sin sobre",
      metodo: "GET",
      guion: [new Response("<html>", { status: 404 })],
      llamadas: 1,
      esperas: [],
      codigo: "error_http",
      estado: 404,
      mensaje: "No encontramos lo que buscas.",
    },
    {
      nombre: "200 que no es JSON",
      metodo: "GET",
      guion: [new Response("hola", { status: 200 })],
      llamadas: 1,
      esperas: [],
      codigo: "respuesta_invalida",
      estado: 502,
      mensaje: "El servidor respondió algo que no entendemos. Inténtalo en un momento.",
    },
    {
      nombre: "PUT 503 no se repite",
      metodo: "PUT",
      guion: [json(null, 503)],
      llamadas: 1,
      esperas: [],
      codigo: "error_http",
      estado: 503,
      mensaje: "El servidor no está disponible ahora. Inténtalo en un momento.",
    },
  ])("$nombre", async ({ metodo, guion, llamadas, esperas, codigo, estado, mensaje }) => {
    const esquema: Esquema<{ ok: true }> = (v) =>
      v && typeof v === "object"
        ? { ok: true, valor: v as { ok: true } }
        : { ok: false, fallas: [{ campo: "", mensaje: "Debe ser un objeto" }] };
    const k = cliente(guion as Paso[]);
    const e = await falla(k.c.pedir("/x", { metodo, esquema, ...(metodo === "GET" ? {} : { cuerpo: {} }) }));
    expect({ codigo: e.codigo, estado: e.estado, mensaje: e.message }).toEqual({ codigo, estado, mensaje });
    expect(k.llamadas).toHaveLength(llamadas);
    expect(k.esperas).toEqual(esperas);
  });

  it("GET que se recupera en el segundo intento devuelve el valor", async () => {
    const k = cliente([json(null, 503), json({ a: 1 })]);
    expect(await k.c.pedir("/x")).toEqual({ a: 1 });
    expect(k.esperas).toEqual([400]);
  });
});

describe("pedir: sesión vencida", () => {
  it("un 401 renueva una vez y repite con el token nuevo", async () => {
    let token = "viejo";
    const renovarSesion = vi.fn(async () => {
      token = "nuevo";
      return true;
    });
    const k = cliente([json(null, 401), json({ bien: true })], { obtenerToken: () => token, renovarSesion });
    expect(await k.c.pedir("/x", { metodo: "POST", cuerpo: { a: 1 } })).toEqual({ bien: true });
    expect(renovarSesion).toHaveBeenCalledTimes(1);
    expect(k.llamadas.map((l) => l.cabeceras.Authorization)).toEqual(["Bearer viejo", "Bearer nuevo"]);
  });

  it("un segundo 401 falla con el mensaje del sobre o el de sesión vencida", async () => {
    const renovarSesion = vi.fn(async () => true);
    const k = cliente([json(null, 401), json({ codigo: "token", mensaje: "Token inválido." }, 401)], {
      renovarSesion,
    });
    expect((await falla(k.c.pedir("/x"))).message).toBe("Token inválido.");
    expect(renovarSesion).toHaveBeenCalledTimes(1);
    const k2 = cliente([json(null, 401), json(null, 401)], { renovarSesion });
    expect((await falla(k2.c.pedir("/x"))).message).toBe("Tu sesión venció. Ingresa de nuevo.");
  });

  it("si la renovación no se logra, el 401 falla sin repetir", async () => {
    const k = cliente([json(null, 401)], { renovarSesion: async () => false });
    expect((await falla(k.c.pedir("/x"))).estado).toBe(401);
    expect(k.llamadas).toHaveLength(1);
  });
});

describe("pedir: encabezados, dirección y validación", () => {
  it("ordena los encabezados y los posteriores reemplazan a los anteriores", async () => {
    const k = cliente([json({})], {
      obtenerToken: () => "t1",
      dispositivoId: "web-9",
      cabeceras: { "x-extra": "cliente", accept: "text/plain" },
    });
    await k.c.pedir("/x", { metodo: "POST", cuerpo: { a: 1 }, cabeceras: { "x-extra": "pedido" } });
    expect(k.llamadas[0]!.cabeceras).toEqual({
      accept: "text/plain",
      "x-extra": "pedido",
      "Content-Type": "application/json",
      "x-dispositivo-id": "web-9",
      Authorization: "Bearer t1",
    });
    expect(k.llamadas[0]!.cuerpo).toEqual({ a: 1 });
  });

  it("un cuerpo ya escrito en bytes va tal cual, como JSON", async () => {
    const k = cliente([json({})]);
    const bytes = new TextEncoder().encode('{"items":[{"id":"a"}]}');
    await k.c.pedir("/x", { metodo: "POST", cuerpoJson: bytes });
    expect(k.llamadas[0]!.cabeceras["Content-Type"]).toBe("application/json");
    expect(k.llamadas[0]!.cuerpo).toEqual({ items: [{ id: "a" }] });
  });

  it("sin cuerpo no hay Content-Type; sin token no hay Authorization", async () => {
    const k = cliente([json({})]);
    await k.c.pedir("/x");
    expect(k.llamadas[0]!.cabeceras).toEqual({ Accept: "application/json" });
  });

  it("la dirección no lleva doble barra y la consulta va en orden", async () => {
    const k = cliente([json({})]);
    await k.c.pedir("/terceros", { consulta: { tipo: "cliente", desde: undefined, limite: 200, pagina: 1 } });
    expect(k.llamadas[0]!.url).toBe("http://servicio.test/api/terceros?tipo=cliente&limite=200&pagina=1");
  });

  it.each([
    [{}, ""],
    [{ a: undefined }, ""],
    [{ a: null }, "?a=null"],
    [{ q: "café & pan" }, "?q=caf%C3%A9+%26+pan"],
  ])("construirConsulta(%j) = %j", (consulta, esperado) => {
    expect(construirConsulta(consulta)).toBe(esperado);
  });

  it("una respuesta que no encaja falla entera con las reglas en detalles y no se repite", async () => {
    const esquema: Esquema<unknown> = () => ({
      ok: false,
      fallas: [{ campo: "precio", mensaje: "Debe ser un decimal" }],
    });
    const k = cliente([json({ precio: "x" })]);
    const e = await falla(k.c.pedir("/productos/1", { esquema }));
    expect(e.codigo).toBe("respuesta_invalida");
    expect(e.detalles).toEqual([{ campo: "precio", mensaje: "Debe ser un decimal" }]);
    expect(k.llamadas).toHaveLength(1);
  });

  it("el esquema da los valores por omisión", async () => {
    const esquema: Esquema<{ a: number; b: string }> = (v) => ({
      ok: true,
      valor: { b: "por omisión", ...(v as { a: number }) },
    });
    const k = cliente([json({ a: 1 })]);
    expect(await k.c.pedir("/x", { esquema })).toEqual({ a: 1, b: "por omisión" });
  });
});

describe("listarTodo", () => {
  const registro: Esquema<{ id: number }> = (v) =>
    typeof (v as { id?: unknown }).id === "number"
      ? { ok: true, valor: v as { id: number } }
      : { ok: false, fallas: [{ campo: "id", mensaje: "Falta" }] };

  it("lee 200 por página y a lo sumo 25 páginas: de 5 001 devuelve 5 000", async () => {
    const total = 5001;
    const guion: Paso[] = Array.from({ length: 26 }, (_, p) => {
      const datos = Array.from({ length: Math.max(0, Math.min(200, total - p * 200)) }, (_, i) => ({
        id: p * 200 + i,
      }));
      return json({ datos, limite: 200, pagina: p + 1, hayMas: (p + 1) * 200 < total });
    });
    const k = cliente(guion);
    const todos = await listarTodo(k.c, "/productos", registro, { activo: true });
    expect(todos).toHaveLength(5000);
    expect(k.llamadas).toHaveLength(25);
    expect(k.llamadas[24]!.url).toBe("http://servicio.test/api/productos?activo=true&limite=200&pagina=25");
  });

  it("para tras una página con hayMas falso y falla entera si un registro no encaja", async () => {
    const k = cliente([json({ datos: [{ id: 1 }], limite: 200, pagina: 1, hayMas: false })]);
    expect(await listarTodo(k.c, "/x", registro)).toEqual([{ id: 1 }]);
    const k2 = cliente([
      json({ datos: [{ id: 1 }], limite: 200, pagina: 1, hayMas: true }),
      json({ datos: [{ nombre: "sin id" }], limite: 200, pagina: 2, hayMas: false }),
    ]);
    const e = await falla(listarTodo(k2.c, "/x", registro));
    expect(e.codigo).toBe("respuesta_invalida");
    expect(e.detalles).toEqual([{ campo: "datos.0.id", mensaje: "Falta" }]);
  });
});

describe("mensajes y clasificación", () => {
  it.each([
    [0, MSG0],
    [400, "Los datos enviados no son válidos. Revísalos e inténtalo de nuevo."],
    [401, "Tu sesión venció. Ingresa de nuevo."],
    [403, "No tienes permiso para hacer esto."],
    [404, "No encontramos lo que buscas."],
    [409, "Esa información ya existe o cambió. Actualiza e inténtalo de nuevo."],
    [429, "Demasiados intentos. Espera un momento e inténtalo de nuevo."],
    [500, "El servidor no está disponible ahora. Inténtalo en un momento."],
    [504, "El servidor no está disponible ahora. Inténtalo en un momento."],
    [418, "No pudimos completar la acción (código 418)."],
  ])("mensajePorEstado(%i)", (estado, mensaje) => {
    expect(mensajePorEstado(estado)).toBe(mensaje);
  });

  it.each([
    [new ErrorApi("x", 0, "sin_red"), true],
    [new ErrorApi("x", 408, "error_http"), true],
    [new ErrorApi("x", 425, "error_http"), true],
    [new ErrorApi("x", 429, "error_http"), true],
    [new ErrorApi("x", 500, "error_http"), true],
    [new ErrorApi("x", 502, "respuesta_invalida"), false],
    [new ErrorApi("x", 400, "error_http"), false],
    [new ErrorApi("x", 409, "conflicto"), false],
    [new Error("otra"), false],
  ])("esReintentable(%o) = %s", (falla, esperado) => {
    expect(esReintentable(falla)).toBe(esperado);
  });

  it("mensajeDeError y sinRed", () => {
    expect(mensajeDeError(new ErrorApi("Texto listo", 400, "x"))).toBe("Texto listo");
    expect(mensajeDeError(new Error("interno"))).toBe("Algo salió mal. Inténtalo de nuevo.");
    expect(mensajeDeError("cadena")).toBe("Algo salió mal. Inténtalo de nuevo.");
    expect(new ErrorApi("x", 0, "sin_red").sinRed).toBe(true);
    expect(new ErrorApi("x", 500, "error_http").sinRed).toBe(false);
  });
});
