import "fake-indexeddb/auto";
import { describe, expect, it } from "vitest";
import { hasta } from "../pruebas/esperar";
import { json } from "../pruebas/fetch-falso";
import { abrirAlmacen } from "../sync/almacen";
import { almacenEnMemoria } from "../sync/dispositivo";
import { SistemaSync } from "../sync/sistema";
import { documentosDe } from "./sistemaDocumentos";
import { ErrorApi, type ClienteApi, type OpcionesPedido } from "../sync/api";
import { conectividadManual } from "../sync/conectividad";
import type { DocumentoEmitido } from "../nucleo/registros";
import { localStorageNuevo } from "../pruebas/almacenamiento";
import { claveDocumentos, leerDocumentos } from "./almacenDocumentos";
import { SincronizadorDocumentos } from "./sincronizadorDocumentos";

const emitido = (id: string): DocumentoEmitido => ({
  id,
  tipo: "tiquete",
  serie: "CAJA",
  numero: `CAJA-00000${id.length}`,
  creadoEn: "2026-12-20T15:00:00.000Z",
  total: "1000.0000",
  datos: { numero: id },
});

/**
 * Un servicio de documentos en memoria detrás de la forma del cliente de API. `retener` deja la
 * próxima petición de esa ruta y método colgada hasta que la prueba la suelta.
 */
function servicioFalso(inicial: Record<string, unknown> = {}) {
  let config: Record<string, unknown> = { ...inicial };
  const emitidos = new Map<string, unknown>();
  const llamadas: string[] = [];
  const fallar = new Map<string, ErrorApi>();
  const retenidas = new Map<string, () => void>();
  const retener = new Set<string>();
  const api: ClienteApi = {
    async pedir<T>(ruta: string, o: OpcionesPedido<T> = {}): Promise<T> {
      const clave = `${o.metodo ?? "GET"} ${ruta}`;
      llamadas.push(clave);
      if (retener.delete(clave)) await new Promise<void>((r) => retenidas.set(clave, r));
      const falla = fallar.get(clave);
      if (falla) throw falla;
      let respuesta: unknown;
      if (clave === "GET /documentos/config") respuesta = config;
      else if (clave === "PUT /documentos/config") respuesta = config = { ...(o.cuerpo as object) };
      else if (clave === "POST /documentos/emitidos") {
        const d = o.cuerpo as DocumentoEmitido;
        respuesta = { nuevo: !emitidos.has(d.id) };
        emitidos.set(d.id, d);
      } else throw new ErrorApi("No encontramos lo que buscas.", 404, "no_encontrado");
      const v = o.esquema ? o.esquema(respuesta) : { ok: true as const, valor: respuesta as T };
      if (!v.ok) throw new ErrorApi("respuesta", 502, "respuesta_invalida");
      return v.valor;
    },
  };
  return {
    api,
    llamadas,
    emitidos,
    get config() {
      return config;
    },
    set config(c: Record<string, unknown>) {
      config = c;
    },
    fallar,
    retener: (clave: string) => retener.add(clave),
    soltar: (clave: string) => {
      const r = retenidas.get(clave);
      retenidas.delete(clave);
      r?.();
    },
    retenida: (clave: string) => retenidas.has(clave),
  };
}

function montar(s: ReturnType<typeof servicioFalso>, o: { enLinea?: boolean; kv?: Storage } = {}) {
  const kv = o.kv ?? localStorageNuevo();
  const conectividad = conectividadManual(o.enLinea ?? true);
  const d = new SincronizadorDocumentos({ empresaId: "E", api: s.api, conectividad, kv, ventana: undefined });
  return { d, kv, conectividad, leer: () => leerDocumentos("E", kv) };
}

const sinSubir = (m: ReturnType<typeof montar>) =>
  !m.leer().pendienteConfig && m.leer().pendientes.length === 0;

describe("sincronización de documentos", () => {
  it("sin nada pendiente adopta la configuración del servicio una sola vez por ejecución", async () => {
    const s = servicioFalso({ textoPie: "Vuelva pronto" });
    const m = montar(s);
    m.kv.setItem(claveDocumentos("E"), JSON.stringify({ config: { textoPie: "Local" } }));
    m.d.iniciar();
    await hasta(() => m.leer().config.textoPie === "Vuelva pronto");
    // La local se reemplaza entera por la del servicio (con sus valores por omisión).
    expect(m.leer().config).toMatchObject({ validezCotizacionDias: 15, proveedor: { nombre: "Tolvena" } });

    s.config = { textoPie: "Otro cambio" };
    m.d.registrar(emitido("a"));
    await hasta(() => s.emitidos.has("a") && sinSubir(m));
    await m.d.sincronizar();
    expect(s.llamadas.filter((l) => l === "GET /documentos/config")).toHaveLength(1);
    expect(m.leer().config.textoPie).toBe("Vuelva pronto");

    // Otra ejecución (otro sincronizador sobre el mismo almacén) vuelve a traerla.
    const otra = new SincronizadorDocumentos({
      empresaId: "E",
      api: s.api,
      conectividad: conectividadManual(true),
      kv: m.kv,
      ventana: undefined,
    });
    otra.iniciar();
    await hasta(() => m.leer().config.textoPie === "Otro cambio");
    m.d.detener();
    otra.detener();
  });

  it("una configuración guardada se sube por PUT y se desmarca; mientras está pendiente no se adopta la del servicio", async () => {
    const s = servicioFalso({ textoPie: "Del servicio" });
    const m = montar(s, { enLinea: false });
    m.d.iniciar();
    m.d.guardarConfig({ textoPie: "Mía", validezCotizacionDias: 30 });
    expect(m.leer()).toMatchObject({ pendienteConfig: true, config: { textoPie: "Mía" } });
    expect(s.llamadas).toEqual([]);

    s.fallar.set("PUT /documentos/config", new ErrorApi("caído", 503, "error_http"));
    m.conectividad.cambiar(true);
    await hasta(() => s.llamadas.includes("PUT /documentos/config"));
    await m.d.enCurso();
    expect(m.leer()).toMatchObject({ pendienteConfig: true, config: { textoPie: "Mía" } });
    expect(s.llamadas).not.toContain("GET /documentos/config");

    // El próximo cambio la reintenta; con éxito se desmarca y ahí sí se trae la del servicio.
    s.fallar.clear();
    m.d.registrar(emitido("a"));
    await hasta(() => sinSubir(m));
    await m.d.enCurso();
    expect(s.config).toMatchObject({ textoPie: "Mía", validezCotizacionDias: 30 });
    expect(m.leer().config).toMatchObject({ textoPie: "Mía", validezCotizacionDias: 30 });
    expect(s.llamadas.indexOf("GET /documentos/config")).toBeGreaterThan(
      s.llamadas.lastIndexOf("PUT /documentos/config"),
    );
    m.d.detener();
  });

  it("lo guardado mientras sube o mientras se trae la configuración gana sobre la respuesta", async () => {
    const s = servicioFalso({ textoPie: "Del servicio" });
    const m = montar(s);
    s.retener("GET /documentos/config");
    m.d.iniciar();
    await hasta(() => s.retenida("GET /documentos/config"));
    m.d.guardarConfig({ textoPie: "Primera" });
    s.retener("PUT /documentos/config");
    s.soltar("GET /documentos/config");
    await hasta(() => s.retenida("PUT /documentos/config"));
    expect(m.leer().config.textoPie).toBe("Primera");

    m.d.guardarConfig({ textoPie: "Segunda" });
    s.soltar("PUT /documentos/config");
    await hasta(() => s.config.textoPie === "Segunda" && !m.leer().pendienteConfig);
    await m.d.enCurso();
    expect(m.leer().config.textoPie).toBe("Segunda");
    m.d.detener();
  });

  it("los emitidos pendientes suben al volver la conexión; lo que falla queda pendiente, en silencio", async () => {
    const s = servicioFalso();
    const m = montar(s, { enLinea: false });
    m.d.iniciar();
    for (const id of ["a", "bb", "ccc"]) m.d.registrar(emitido(id));
    expect(m.leer().pendientes).toEqual(["a", "bb", "ccc"]);
    expect(s.llamadas).toEqual([]);

    s.fallar.set("POST /documentos/emitidos", new ErrorApi("sin red", 0, "sin_red"));
    m.conectividad.cambiar(true);
    await hasta(() => s.llamadas.includes("POST /documentos/emitidos"));
    await m.d.enCurso();
    // Sin red la ronda se detiene en el primero.
    expect(s.llamadas.filter((l) => l.startsWith("POST"))).toHaveLength(1);
    expect(m.leer().pendientes).toEqual(["a", "bb", "ccc"]);

    s.fallar.clear();
    m.conectividad.cambiar(false);
    m.conectividad.cambiar(true);
    await hasta(() => sinSubir(m));
    expect([...s.emitidos.keys()]).toEqual(["a", "bb", "ccc"]);
    expect(s.emitidos.get("bb")).toEqual(emitido("bb"));
    // El historial se conserva; solo la lista de pendientes se vacía.
    expect(m.leer().historial.map((h) => h.id)).toEqual(["ccc", "bb", "a"]);
    m.d.detener();
  });

  it("una falla al traer la configuración se reintenta en el próximo cambio; detenido no pide nada", async () => {
    const s = servicioFalso({ textoPie: "Del servicio" });
    const m = montar(s);
    s.fallar.set("GET /documentos/config", new ErrorApi("caído", 503, "error_http"));
    m.d.iniciar();
    await m.d.enCurso();
    expect(m.leer().config).toEqual({});
    s.fallar.clear();
    // Un cambio de otro lado (p. ej. un emitido ya subido que sale de la lista) dispara otro intento.
    m.d.registrar(emitido("a"));
    await hasta(() => m.leer().config.textoPie === "Del servicio");

    m.d.detener();
    const antes = s.llamadas.length;
    m.d.registrar(emitido("bb"));
    m.conectividad.cambiar(true);
    await m.d.sincronizar();
    expect(s.llamadas.length).toBe(antes);
    expect(m.leer().pendientes).toEqual(["bb"]);
  });

  it("leer da la misma referencia mientras no cambia lo guardado y avisa a los suscritos", () => {
    const s = servicioFalso();
    const m = montar(s);
    const avisos: number[] = [];
    const dejar = m.d.suscribir(() => avisos.push(1));
    const a = m.d.leer();
    expect(m.d.leer()).toBe(a);
    m.d.registrar(emitido("a"));
    expect(avisos).toHaveLength(1);
    const b = m.d.leer();
    expect(b).not.toBe(a);
    expect(b.historial[0]?.id).toBe("a");
    dejar();
    m.d.guardarConfig({ textoPie: "x" });
    expect(avisos).toHaveLength(1);
  });
});

describe("con el sistema de sincronización", () => {
  it.each([
    ["con empresa", "E", true],
    ["sin empresa", null, false],
  ])("%s arranca y se detiene con el sistema", async (_n, empresaId, pide) => {
    const rutas: string[] = [];
    const fetch = (async (url: string, init?: RequestInit) => {
      const p = new URL(url).pathname;
      rutas.push(`${init?.method ?? "GET"} ${p}`);
      if (p === "/api/documentos/config") return json({ textoPie: "Del servicio" });
      if (p === "/api/sync/eventos") return new Promise<Response>(() => undefined);
      return json({ codigo: "no_encontrado", mensaje: "No encontramos lo que buscas." }, 404);
    }) as typeof globalThis.fetch;
    const kv = localStorageNuevo();
    const sistema = new SistemaSync({
      urlBase: "http://s.test/api",
      sesion: { obtenerToken: () => "tk", renovarSesion: async () => false, tokenVigente: async () => "tk" },
      empresaId,
      almacenClaveValor: almacenEnMemoria(),
      conectividad: conectividadManual(true),
      fetch,
      abrir: () => abrirAlmacen(`prueba-documentos-${empresaId ?? "sin"}`),
      documento: undefined,
    });
    const documentos = documentosDe(sistema, kv);
    expect(documentos.empresaId).toBe(empresaId ?? "sin-empresa");
    await sistema.iniciar();
    if (pide) await hasta(() => documentos.leer().config.textoPie === "Del servicio");
    await documentos.enCurso();
    sistema.detener();
    expect(rutas.includes("GET /api/documentos/config")).toBe(pide);
    documentos.registrar(emitido("a"));
    await documentos.enCurso();
    expect(rutas).not.toContain("POST /api/documentos/emitidos");
  });
});

describe("lectura del almacén para las vistas", () => {
  it("sin escrituras no vuelve a leer el texto guardado; una escritura aquí o en otra pestaña sí se ve", () => {
    const kv = localStorageNuevo();
    let lecturas = 0;
    const contado = {
      getItem: (k: string) => {
        lecturas++;
        return kv.getItem(k);
      },
      setItem: (k: string, v: string) => kv.setItem(k, v),
    } as Storage;
    const d = new SincronizadorDocumentos({
      empresaId: "E",
      api: servicioFalso().api,
      conectividad: conectividadManual(false),
      kv: contado,
      ventana: undefined,
    });
    const primera = d.leer();
    for (let i = 0; i < 50; i++) expect(d.leer()).toBe(primera);
    expect(lecturas).toBe(1);

    d.registrar(emitido("a"));
    expect(d.leer().historial.map((h) => h.id)).toEqual(["a"]);

    // Otra pestaña escribe el mismo almacenamiento y el navegador avisa con "storage".
    kv.setItem(claveDocumentos("E"), JSON.stringify({ historial: [] }));
    window.dispatchEvent(new StorageEvent("storage", { key: claveDocumentos("E") }));
    expect(d.leer().historial).toEqual([]);
  });
});
