// Monta la vista de venta sobre el motor de sincronización real (IndexedDB en memoria) y un servicio
// falso por ruta que registra los comandos recibidos.
import { localStorageNuevo } from "../pruebas/almacenamiento";
export { localStorageNuevo };
import "fake-indexeddb/auto";
import { QueryClientProvider } from "@tanstack/react-query";
import { configure, render } from "@testing-library/react";
import { vi } from "vitest";
import { MemoryRouter } from "react-router";
import { crearCacheConsultas } from "../marco/Aplicacion";
import { json } from "../pruebas/fetch-falso";
import { bodega, EMPRESA, productoCatalogo, uuid } from "../pruebas/registros-prueba";
import { abrirAlmacen } from "../sync/almacen";
import { conectividadManual } from "../sync/conectividad";
import { almacenEnMemoria, guardarMemoBodega } from "../sync/dispositivo";
import type { Command } from "../sync/tipos";
import { SistemaSync } from "../sync/sistema";
import { ContenedorAvisos } from "../ui/Avisos";
import { crearVenta } from "./estadoVenta";
import { Vender, type PropsVender } from "./Vender";

let n = 0;

// En una máquina cargada el IndexedDB en memoria y el núcleo tardan más: las esperas son por condición,
// con margen amplio.
configure({ asyncUtilTimeout: 8000 });
vi.setConfig({ testTimeout: 30_000 });

export const producto = productoCatalogo;
export { uuid };

export function turnoAbierto(id: string) {
  return {
    turno: {
      id,
      caja: "Principal",
      estado: "abierto",
      abiertoPor: uuid(0x99),
      abiertoEn: "2026-01-01T12:00:00.000Z",
      baseEfectivo: "0.0000",
      cerradoPor: null,
      cerradoEn: null,
      valorEsperado: null,
      valorContado: null,
      diferencia: null,
      nota: null,
    },
    resumen: null,
    movimientos: [],
    ultimoCierre: null,
  };
}
export const sinTurno = { turno: null, resumen: null, movimientos: [], ultimoCierre: null };

export interface OpcionesMontaje {
  catalogo?: unknown[];
  empresa?: Partial<PropsVender["empresa"]>;
  caja?: unknown;
  enLinea?: boolean;
  iniciar?: boolean;
  kv?: Storage;
  terceros?: unknown[];
  bodegas?: unknown[];
  conMemoBodega?: boolean;
  /** Las lecturas de /caja/turnos/actual después de la primera (que es `caja`), cuando la prueba las da. */
  lecturaCaja?: () => Promise<Response>;
  /** Lo entregado marca viejas las consultas, como en el marco (se vuelven a leer). */
  invalidar?: boolean;
}

export const BODEGA = uuid(0xb1);

export function montarVender(o: OpcionesMontaje = {}) {
  const comandos: Command[] = [];
  const creados: Record<string, unknown>[] = [];
  const terceros = [...(o.terceros ?? [])];
  const rutas: string[] = [];
  const conectividad = conectividadManual(o.enLinea ?? true);
  let lecturasCaja = 0;
  const cache = crearCacheConsultas();
  const fetch = (async (url: string, init?: RequestInit) => {
    const u = new URL(url);
    rutas.push(`${init?.method ?? "GET"} ${u.pathname}`);
    if (!conectividad.estaEnLinea()) throw new TypeError("Failed to fetch");
    const p = u.pathname.replace(/^\/api/, "");
    if (p === "/sync/comandos") {
      const cuerpo = JSON.parse(init!.body as string) as { comandos: Command[] };
      comandos.push(...cuerpo.comandos);
      return json({ resultados: cuerpo.comandos.map((c) => ({ id: c.id, estado: "aplicado" })) });
    }
    if (p === "/sync/catalogo")
      return json({ productos: o.catalogo ?? [], terceros: [], cursor: "C1", hayMas: false });
    if (p === "/sync/eventos") return new Promise<Response>(() => undefined);
    if (p === "/bodegas") return json(o.bodegas ?? [bodega(0xb1, { principal: true })]);
    if (p === "/caja/turnos/actual") {
      lecturasCaja += 1;
      if (o.lecturaCaja && lecturasCaja > 1) return o.lecturaCaja();
      return json(o.caja ?? sinTurno);
    }
    if (p === "/terceros" && init?.method === "POST") {
      const cuerpo = JSON.parse(init.body as string) as Record<string, unknown>;
      creados.push(cuerpo);
      const t = { id: uuid(0x7e0 + creados.length), empresaId: EMPRESA, activo: true, ...cuerpo };
      terceros.push(t);
      return json(t, 201);
    }
    if (p === "/terceros") return json({ datos: terceros, limite: 200, pagina: 1, hayMas: false });
    const venta = /^\/ventas\/(.+)$/.exec(p);
    if (venta) {
      const c = comandos.find((x) => x.id === venta[1]);
      if (!c) return json({ codigo: "no_encontrado", mensaje: "No encontramos lo que buscas." }, 404);
      const v = c.payload as { serie: string; creadoEn: string };
      return json({
        id: c.id,
        estado: "confirmado",
        numeroCompleto: `${v.serie}-41`,
        serie: v.serie,
        total: "0.0000",
        creadoEn: v.creadoEn,
        terceroId: null,
        metodoPago: "efectivo",
        motivoAnulacion: null,
        lineas: [],
      });
    }
    return json({ codigo: "no_encontrado", mensaje: "No encontramos lo que buscas." }, 404);
  }) as typeof globalThis.fetch;

  const nombre = `prueba-vender-${++n}-${Date.now()}`;
  const kvSistema = almacenEnMemoria();
  // Como tras el ingreso: la sesión deja la bodega principal en la memoria del dispositivo.
  if (o.conMemoBodega !== false) guardarMemoBodega(kvSistema, EMPRESA, BODEGA);
  const sistema = new SistemaSync({
    urlBase: "http://s.test/api",
    sesion: { obtenerToken: () => "tk", renovarSesion: async () => false, tokenVigente: async () => "tk" },
    empresaId: EMPRESA,
    almacenClaveValor: kvSistema,
    conectividad,
    fetch,
    abrir: () => abrirAlmacen(nombre),
    ...(o.invalidar
      ? { invalidar: (clave: string) => void cache.invalidateQueries({ queryKey: [clave] }) }
      : {}),
  });
  if (o.iniciar) void sistema.iniciar();
  const kv = o.kv ?? localStorageNuevo();
  const venta = crearVenta(kv);
  const empresa: PropsVender["empresa"] = {
    modosVenta: ["mostrador"],
    permitirVentaSinStock: true,
    permitirVentaSinTurno: false,
    redondeoEfectivo: { paso: 50, modo: "cercano" },
    ...o.empresa,
  };
  const vista = render(
    <QueryClientProvider client={cache}>
      <MemoryRouter initialEntries={["/vender"]}>
        <Vender sistema={sistema} empresa={empresa} venta={venta} kv={kv} />
      </MemoryRouter>
      <ContenedorAvisos />
    </QueryClientProvider>,
  );
  return { ...vista, sistema, venta, kv, comandos, rutas, conectividad, cache, creados };
}
