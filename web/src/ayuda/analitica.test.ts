import { describe, expect, it, vi } from "vitest";
import { crearAnalitica, ERROR_REPETIDO_MS, MAX_PENDIENTES, type ClienteAnalitica } from "./analitica";
import { CLAVE_CONSENTIMIENTO, crearConsentimiento, leerConsentimiento, SIN_DECIDIR } from "./consentimiento";
import { filtrarPropiedades, grabableEn, mensajeDeError, tipoNegocio } from "./privacidad";

const CLAVE = "k".repeat(48);

function memoria(inicial: Record<string, string> = {}) {
  const d = new Map(Object.entries(inicial));
  return {
    getItem: (k: string) => d.get(k) ?? null,
    setItem: (k: string, v: string) => void d.set(k, v),
    removeItem: (k: string) => void d.delete(k),
    d,
  };
}

function clienteFalso() {
  const enviados: [string, Record<string, unknown>][] = [];
  const llamadas: string[] = [];
  const c: ClienteAnalitica = {
    capturar: (e, p) => void enviados.push([e, p]),
    identificar: (id) => void llamadas.push(`identificar ${id}`),
    grupo: (t, id) => void llamadas.push(`grupo ${t} ${id}`),
    reiniciar: () => void llamadas.push("reiniciar"),
    grabar: (si) => void llamadas.push(`grabar ${si}`),
    capturando: (si) => void llamadas.push(`capturando ${si}`),
  };
  return { c, enviados, llamadas };
}

function armar(o: { clave?: string | null; decidido?: "todo" | "minimo" | null; falla?: boolean } = {}) {
  const consentimiento = crearConsentimiento(memoria());
  if (o.decidido === "todo") consentimiento.aceptarTodo();
  if (o.decidido === "minimo") consentimiento.soloNecesario();
  const f = clienteFalso();
  let resolver: () => void = () => undefined;
  const cargar = vi.fn(
    () =>
      new Promise<ClienteAnalitica>((ok, mal) => {
        resolver = () => (o.falla ? mal(new Error("sin red")) : ok(f.c));
      }),
  );
  let t = 0;
  const a = crearAnalitica({
    config: {
      origen: "https://x",
      clave: o.clave === undefined ? CLAVE : o.clave,
      version: "1.2",
      plataforma: "web",
    },
    consentimiento,
    cargar,
    ahora: () => t,
  });
  return {
    a,
    f,
    cargar,
    consentimiento,
    cargarYa: async () => (resolver(), await Promise.resolve(), await Promise.resolve()),
    avanzar: (ms: number) => (t += ms),
  };
}

describe("analítica detrás del consentimiento", () => {
  it.each([
    ["sin clave de proyecto", { clave: null, decidido: "todo" as const }],
    ["con una clave de otra forma", { clave: "corta", decidido: "todo" as const }],
    ["sin decidir", { decidido: null }],
    ["con solo lo necesario", { decidido: "minimo" as const }],
  ])("%s no carga el cliente ni guarda nada", (_, o) => {
    const { a, cargar } = armar(o);
    a.iniciar();
    a.evento("x", {});
    a.error(new Error("falla"));
    expect(cargar).not.toHaveBeenCalled();
    expect(a.pendientes()).toBe(0);
  });

  it("guarda hasta 100 acciones mientras carga, y las manda con versión y plataforma", async () => {
    const { a, f, cargarYa, cargar } = armar({ decidido: "todo" });
    for (let i = 0; i < MAX_PENDIENTES + 5; i++) a.evento("e", { i });
    expect(a.pendientes()).toBe(MAX_PENDIENTES);
    await cargarYa();
    expect(cargar).toHaveBeenCalledTimes(1);
    expect(f.enviados).toHaveLength(MAX_PENDIENTES);
    expect(f.enviados[99]).toEqual(["e", { i: 99, app_version: "1.2", plataforma: "web" }]);
  });

  it("una falla de carga vacía la cola", async () => {
    const { a, cargarYa } = armar({ decidido: "todo", falla: true });
    a.evento("e");
    await cargarYa();
    expect(a.pendientes()).toBe(0);
  });

  it("el mismo error sale una vez cada 10 s, con los correos tapados", async () => {
    const { a, f, cargarYa, avanzar } = armar({ decidido: "todo" });
    await (a.iniciar(), cargarYa());
    const e = new Error("no se pudo enviar a ana@ejemplo.co");
    a.error(e, { origen: "ventana", telefono: "300" });
    avanzar(ERROR_REPETIDO_MS - 1);
    a.error(e);
    a.error(new Error(""));
    avanzar(1);
    a.error(e);
    const errores = f.enviados
      .filter(([n]) => n === "error")
      .map(([, p]) => [p.mensaje, p.origen, p.telefono]);
    expect(errores).toEqual([
      ["no se pudo enviar a [correo]", "ventana", undefined],
      ["Error sin mensaje", undefined, undefined],
      ["no se pudo enviar a [correo]", undefined, undefined],
    ]);
  });

  it("retirar el permiso vacía la cola, deja de capturar y olvida; darlo de nuevo retoma la identidad", async () => {
    const { a, f, cargarYa, consentimiento } = armar({ decidido: "todo" });
    a.identificarUsuario("u1", "cajero");
    a.permitirGrabacion(true);
    await cargarYa();
    consentimiento.revocar();
    a.evento("tras revocar");
    expect(f.llamadas.slice(-3)).toEqual(["capturando false", "grabar false", "reiniciar"]);
    consentimiento.configurar(true, false);
    expect(f.llamadas.slice(-3)).toEqual(["capturando true", "identificar u1", "grabar false"]);
    expect(f.enviados.map(([n]) => n)).not.toContain("tras revocar");
  });
});

describe("filtro de propiedades", () => {
  it.each([
    [{ Telefono_Cliente: "300", ruta: "/caja" }, { ruta: "/caja" }],
    [{ miNIT: "900", totalCuenta: 3, monto: 5 }, { monto: 5 }],
    [{ nota: "escribe a x@y.co", ok: true }, { ok: true }],
    [{ largo: "a".repeat(250) }, { largo: "a".repeat(200) }],
    [{ objeto: { a: 1 }, n: null }, { n: null }],
  ])("%j", (p, esperado) => {
    expect(filtrarPropiedades(p)).toEqual(esperado);
  });

  it.each([
    ["/ingreso", false],
    ["/registro/paso", false],
    ["/retorno-proveedor?x=1", false],
    ["/vender", true],
    ["/", true],
  ])("grabable en %s: %s", (ruta, si) => {
    expect(grabableEn(ruta)).toBe(si);
  });

  it.each([
    [["mostrador"], "comercio"],
    [["restaurante", "taller"], "mixto"],
    [["taller"], "taller"],
    [["mostrador", "restaurante"], "restaurante"],
  ])("tipo de negocio de %j es %s", (modos, tipo) => {
    expect(tipoNegocio(modos)).toBe(tipo);
  });

  it("un mensaje largo se corta a 500", () => {
    expect(mensajeDeError("x".repeat(600)).mensaje).toHaveLength(500);
  });
});

describe("registro del consentimiento", () => {
  it.each([
    [null, SIN_DECIDIR],
    ["{", SIN_DECIDIR],
    ['{"version":2,"decidido":true,"analitica":true}', SIN_DECIDIR],
    ['{"version":1,"decidido":false,"analitica":true}', SIN_DECIDIR],
    [
      '{"version":1,"decidido":true,"analitica":false,"grabacion":true}',
      { version: 1, decidido: true, analitica: false, grabacion: false },
    ],
  ])("%j", (texto, esperado) => {
    expect(leerConsentimiento(texto)).toEqual(esperado);
  });

  it("cada decisión se guarda con la hora; revocar vuelve a sin decidir", () => {
    const m = memoria();
    const c = crearConsentimiento(m, () => new Date("2026-05-01T10:00:00Z"));
    const oidos: boolean[] = [];
    c.suscribir((x) => oidos.push(x.analitica));
    c.configurar(false, true);
    expect(JSON.parse(m.d.get(CLAVE_CONSENTIMIENTO)!)).toEqual({
      version: 1,
      decidido: true,
      analitica: false,
      grabacion: false,
      decididoEn: "2026-05-01T10:00:00.000Z",
    });
    c.aceptarTodo();
    expect(crearConsentimiento(m).estado()).toMatchObject({ analitica: true, grabacion: true });
    c.revocar();
    expect(m.d.has(CLAVE_CONSENTIMIENTO)).toBe(false);
    expect(c.estado()).toEqual(SIN_DECIDIR);
    expect(oidos).toEqual([false, true, false]);
  });
});
