import { beforeEach, describe, expect, it } from "vitest";
import { datosPorOmision, elegirTipo, type DatosAsistente } from "../nucleo/asistente";
import { onboardingDe } from "../sesion/onboarding";
import { ErrorApi, type ClienteApi, type OpcionesPedido } from "../sync/api";
import {
  CLAVE_TUTORIAL,
  claveCierre,
  claveCopia,
  claveTemporal,
  guardarAvance,
  retomar,
  terminar,
  type Almacen,
  type DependenciasTerminar,
} from "./controlador";

const EMPRESA = "empresa-1";

function almacen(): Almacen & { claves: () => string[] } {
  const m = new Map<string, string>();
  return {
    getItem: (k) => m.get(k) ?? null,
    setItem: (k, v) => void m.set(k, v),
    removeItem: (k) => void m.delete(k),
    claves: () => [...m.keys()],
  };
}

type Llamada = { ruta: string; metodo: string; cuerpo: unknown };
/** Un servicio falso: responde por "MÉTODO /ruta"; una respuesta Error se lanza. */
function apiFalsa(respuestas: Record<string, (c: Llamada) => unknown>) {
  const llamadas: Llamada[] = [];
  const api: ClienteApi = {
    async pedir<T>(ruta: string, o: OpcionesPedido<T> = {}): Promise<T> {
      const c = { ruta, metodo: o.metodo ?? "GET", cuerpo: o.cuerpo };
      llamadas.push(c);
      const f = respuestas[`${c.metodo} ${ruta}`];
      const r = f ? f(c) : {};
      if (r instanceof Error) throw r;
      return r as T;
    },
  };
  return { api, llamadas, rutas: () => llamadas.map((l) => `${l.metodo} ${l.ruta}`) };
}

const sinRed = () => new ErrorApi("No hay conexión con el servidor.", 0, "sin_red");

describe("retomar", () => {
  it.each<[string, string | null, unknown, string, boolean]>([
    [
      "una copia legible, sin preguntar al servicio",
      JSON.stringify({ paso: "equipo", datos: {} }),
      null,
      "equipo",
      false,
    ],
    ["una copia que no es JSON cuenta como ausente", "{paso:", { paso: 3, datos: {} }, "venta", true],
    [
      "una copia con un paso que no existe",
      JSON.stringify({ paso: "fin", datos: {} }),
      { paso: 2 },
      "marca",
      true,
    ],
    ["sin copia y el servicio falla: el inicio", null, sinRed(), "tipo", true],
    ["sin copia y el servicio en el paso 0: el inicio", null, { paso: 0, datos: {} }, "tipo", true],
  ])("%s", async (_n, copia, servicio, paso, preguntaServicio) => {
    const a = almacen();
    if (copia !== null) a.setItem(claveCopia(EMPRESA), copia);
    let preguntas = 0;
    const r = await retomar(a, EMPRESA, async () => {
      preguntas++;
      if (servicio instanceof Error) throw servicio;
      return servicio;
    });
    expect(r.paso).toBe(paso);
    expect(preguntas > 0).toBe(preguntaServicio);
  });

  it("del servicio rehace los datos con la serie por omisión", async () => {
    const r = await retomar(almacen(), EMPRESA, async () => ({
      paso: 3,
      datos: { tipoNegocio: "restaurante-y-cafe", nombreNegocio: "La Ceiba", cajas: ["Caja 1", "Caja 2"] },
    }));
    expect(r).toMatchObject({
      paso: "venta",
      datos: { tipo: "restaurante", empresa: { razonSocial: "La Ceiba" }, venta: { cajas: 2, serie: "C1" } },
    });
  });
});

describe("guardarAvance", () => {
  it("escribe la copia y manda el índice del paso con la forma del servidor, sin completar", async () => {
    const a = almacen();
    const { api, llamadas } = apiFalsa({});
    const datos = elegirTipo(datosPorOmision(), "taller");
    await guardarAvance(a, EMPRESA, onboardingDe(api), { paso: "venta", datos });
    expect(JSON.parse(a.getItem(claveCopia(EMPRESA))!)).toEqual({ paso: "venta", datos });
    expect(llamadas).toEqual([
      {
        ruta: "/onboarding",
        metodo: "PUT",
        cuerpo: expect.objectContaining({
          paso: 3,
          completar: false,
          datos: expect.objectContaining({ tipoNegocio: "servicios-y-taller" }),
        }),
      },
    ]);
  });

  it("una falla del servicio se ignora y la copia queda", async () => {
    const a = almacen();
    const { api } = apiFalsa({ "PUT /onboarding": () => sinRed() });
    await expect(
      guardarAvance(a, EMPRESA, onboardingDe(api), { paso: "marca", datos: datosPorOmision() }),
    ).resolves.toBeUndefined();
    expect(a.getItem(claveCopia(EMPRESA))).not.toBeNull();
  });
});

function datosCompletos(): DatosAsistente {
  const d = elegirTipo(datosPorOmision(), "restaurante");
  d.empresa = { ...d.empresa, razonSocial: "La Ceiba", ciudad: "Cali, Valle del Cauca" };
  d.venta.serie = "R2";
  d.productos = {
    modo: "manual",
    importados: 0,
    manuales: [
      { nombre: "Tinto", precio: "2000" },
      { nombre: " ", precio: "9" },
      { nombre: "Arepa", precio: "4000" },
    ],
  };
  d.equipo.invitados = [{ nombre: "Ana", correo: "ana@ceiba.co", rol: "cajero" }];
  return d;
}

describe("terminar", () => {
  let a: ReturnType<typeof almacen>;
  let avisos: string[];
  let series: string[];
  let refrescos: number;
  const dependencias = (api: ClienteApi): DependenciasTerminar => ({
    api,
    onboarding: onboardingDe(api),
    almacen: a,
    empresaId: EMPRESA,
    guardarMarca: () => undefined,
    fijarSerie: (s) => (series.push(s), true),
    bytesAleatorios: (n) => new Uint8Array(n).fill(7),
    avisar: (t) => avisos.push(t),
    refrescarCuenta: async () => void refrescos++,
  });
  beforeEach(() => {
    a = almacen();
    a.setItem(claveCopia(EMPRESA), "{}");
    avisos = [];
    series = [];
    refrescos = 0;
  });

  it("aplica todo en orden: documentos, modos, productos con código reservado, equipo y cierre", async () => {
    let codigo = 0;
    const { api, llamadas, rutas } = apiFalsa({
      "GET /documentos/config": () => ({ textoPie: "Vuelva pronto" }),
      "POST /productos/codigo-interno": () => ({ codigo: `INT-${++codigo}` }),
    });
    await terminar(datosCompletos(), dependencias(api));
    expect(rutas()).toEqual([
      "GET /documentos/config",
      "PUT /documentos/config",
      "PUT /empresas/actual/modos-venta",
      "POST /productos/codigo-interno",
      "POST /productos",
      "POST /productos/codigo-interno",
      "POST /productos",
      "POST /usuarios",
      "PUT /onboarding",
    ]);
    const cuerpo = (r: string, n = 0) => llamadas.filter((l) => `${l.metodo} ${l.ruta}` === r)[n]!.cuerpo;
    expect(cuerpo("PUT /documentos/config")).toMatchObject({
      textoPie: "Vuelva pronto",
      tipoNegocio: "restaurante",
      empresa: { razonSocial: "La Ceiba", ciudad: "Cali, Valle del Cauca" },
      impuestos: { propinaPorcentaje: "10" },
    });
    expect(cuerpo("PUT /empresas/actual/modos-venta")).toEqual({ modos: ["mostrador", "restaurante"] });
    expect(cuerpo("POST /productos", 1)).toMatchObject({
      sku: "INT-2",
      nombre: "Arepa",
      categoria: "Platos",
      precio: "4000",
    });
    expect(cuerpo("POST /usuarios")).toMatchObject({ nombre: "Ana", correo: "ana@ceiba.co", rol: "cajero" });
    expect((cuerpo("POST /usuarios") as { clave: string }).clave).toMatch(/^Tq[a-z2-9]{8}7$/);
    expect(cuerpo("PUT /onboarding")).toMatchObject({ paso: 6, completar: true });
    expect(series).toEqual(["R2"]);
    expect(a.claves().sort()).toEqual([CLAVE_TUTORIAL]);
    expect(a.getItem(CLAVE_TUTORIAL)).toBe("true");
    expect(avisos).toEqual([]);
    expect(refrescos).toBe(1);
  });

  it("lo que no se pudo crear se anota, se sigue y se avisa una vez", async () => {
    const { api, rutas } = apiFalsa({
      "POST /productos": (c) =>
        (c.cuerpo as { nombre: string }).nombre === "Tinto"
          ? new ErrorApi("Ya existe.", 409, "conflicto")
          : {},
      "POST /usuarios": () => new ErrorApi("Ya hay una cuenta con ese correo.", 409, "conflicto"),
      "POST /productos/codigo-interno": () => ({ codigo: "X" }),
    });
    await terminar(datosCompletos(), dependencias(api));
    expect(avisos).toEqual(["No pudimos crear: Tinto, Ana. Agrégalos desde Productos."]);
    expect(rutas().at(-1)).toBe("PUT /onboarding");
    expect(refrescos).toBe(1);
  });

  it("si el cierre falla, el asistente sigue abierto y el reintento no repite lo ya creado", async () => {
    let cerrar = false;
    const { api, rutas } = apiFalsa({
      "POST /productos/codigo-interno": () => ({ codigo: "X" }),
      "PUT /onboarding": () => (cerrar ? {} : sinRed()),
    });
    await expect(terminar(datosCompletos(), dependencias(api))).rejects.toThrow("No hay conexión");
    expect(a.getItem(claveCopia(EMPRESA))).toBe("{}");
    expect(a.getItem(CLAVE_TUTORIAL)).toBeNull();
    expect(refrescos).toBe(0);
    const antes = rutas().length;
    cerrar = true;
    await terminar(datosCompletos(), dependencias(api));
    expect(
      rutas()
        .slice(antes)
        .filter((r) => r.startsWith("POST")),
    ).toEqual([]);
    expect(a.getItem(claveCierre(EMPRESA))).toBeNull();
    expect(avisos).toEqual([]);
    expect(refrescos).toBe(1);
  });

  it("si falla el refresco de la cuenta, el reintento tampoco repite lo ya creado", async () => {
    const { api, rutas } = apiFalsa({ "POST /productos/codigo-interno": () => ({ codigo: "X" }) });
    const d = dependencias(api);
    let refrescoFalla = true;
    d.refrescarCuenta = async () => {
      if (refrescoFalla) throw sinRed();
      refrescos++;
    };
    await expect(terminar(datosCompletos(), d)).rejects.toThrow("No hay conexión");
    const antes = rutas().length;
    refrescoFalla = false;
    await terminar(datosCompletos(), d);
    expect(
      rutas()
        .slice(antes)
        .filter((r) => r.startsWith("POST")),
    ).toEqual([]);
    expect(refrescos).toBe(1);
    expect(a.getItem(claveCierre(EMPRESA))).toBeNull();
  });

  it("una serie que el dispositivo no acepta detiene todo antes de tocar el servicio", async () => {
    const { api, llamadas } = apiFalsa({});
    const d = dependencias(api);
    d.fijarSerie = () => false;
    await expect(terminar(datosCompletos(), d)).rejects.toThrow(
      "Usa solo letras y números, hasta 8 caracteres.",
    );
    expect(llamadas).toEqual([]);
  });
});

describe("claveTemporal", () => {
  it("repone los bytes que el núcleo descarta", () => {
    let vuelta = 0;
    const clave = claveTemporal((n) => new Uint8Array(n).fill(vuelta++ === 0 ? 255 : 31));
    expect(clave).toBe("Tqaaaaaaaa7");
    expect(vuelta).toBe(2);
  });
});
