import "fake-indexeddb/auto";
import { waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { abrirAlmacen } from "./almacen";
import { claveAnulacion, Pendientes, seguirEnviador, ventaPendienteDe } from "./pendientes";
import type { EstadoSincronizador } from "./sincronizador";
import type { Command } from "./tipos";
import { uuid } from "../pruebas/registros-prueba";

let n = 0;
const nuevaVenta = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  serie: "CAJA",
  bodegaId: uuid(0x21),
  creadoEn: "2026-03-01T15:30:00.000Z",
  lineas: [{ productoId: uuid(0x11), cantidad: "3", precioUnitario: "4000" }],
  metodoPago: "efectivo",
  ...extra,
});
const comando = (id: string, tipo: Command["tipo"], payload: unknown): Command => ({
  id,
  dispositivoId: "web-1",
  tipo,
  payload,
  creadoEn: "2026-03-01T15:31:00.000Z",
});

async function conCola(comandos: Command[]) {
  const almacen = await abrirAlmacen(`prueba-pendientes-${++n}`);
  for (const c of comandos) await almacen.agregarComando(c);
  const p = new Pendientes(almacen);
  await p.recargarPendientes();
  return { almacen, p };
}

const estadoCajaAbierta = {
  abierta: true,
  turnoId: uuid(0x31),
  turno: "Turno abierto a las 8:00",
  contadoInicial: "50000.0000",
  esperado: "50000.0000",
  ventasEfectivo: "0.0000",
  propinas: {},
  ingresos: "0.0000",
  retiros: "0.0000",
  gastos: "0.0000",
  movimientos: [],
};

describe("Pendientes", () => {
  it("una venta en efectivo de 12 000 con propina de 1 000 sube esperado 13 000 y ventas 12 000", async () => {
    const { p } = await conCola([
      comando(uuid(0x1), "venta.crear", nuevaVenta(uuid(0x1), { propina: "1000" })),
    ]);
    const r = p.proyectarCaja(estadoCajaAbierta);
    expect(r).toMatchObject({
      esperado: "63000.0000",
      ventasEfectivo: "12000.0000",
      propinas: { efectivo: "1000.0000" },
    });
  });

  it("una apertura en cola sin turno del servicio muestra el turno pendiente; con el turno ya informado no suma", async () => {
    const { p } = await conCola([
      comando(uuid(0x39), "caja.abrir", { id: uuid(0x39), caja: "Principal", baseEfectivo: "80000" }),
    ]);
    const sinTurno = {
      abierta: false,
      turno: "Sin turno abierto, sesión de Ana",
      esperado: "0",
      contadoInicial: "0",
      movimientos: [],
    };
    expect(p.proyectarCaja(sinTurno)).toMatchObject({
      abierta: true,
      turnoId: uuid(0x39),
      turno: "Turno abierto, pendiente de enviar",
      esperado: "80000.0000",
    });
    const servicio = { ...estadoCajaAbierta, turnoId: uuid(0x39), esperado: "80000.0000" };
    expect(p.proyectarCaja(servicio)).toEqual(servicio);
  });

  it("un movimiento ya listado por el servicio no se agrega dos veces", async () => {
    const mov = {
      id: uuid(0x41),
      turnoId: uuid(0x31),
      tipo: "retiro",
      valor: "5000",
      motivo: "Consignación al banco",
    };
    const { p } = await conCola([comando(uuid(0x41), "caja.movimiento", mov)]);
    const conMov = {
      ...estadoCajaAbierta,
      esperado: "45000.0000",
      retiros: "5000.0000",
      movimientos: [{ ...mov, creadoEn: "t" }],
    };
    expect(p.proyectarCaja(conMov)).toEqual(conMov);
    const sinMov = p.proyectarCaja(estadoCajaAbierta) as typeof estadoCajaAbierta;
    expect(sinMov.esperado).toBe("45000.0000");
    expect(sinMov.movimientos).toHaveLength(1);
  });

  it("dos ventas de 3 unidades del mismo producto bajan su stock en 6", async () => {
    const { p } = await conCola([
      comando(uuid(0x1), "venta.crear", nuevaVenta(uuid(0x1))),
      comando(uuid(0x2), "venta.crear", nuevaVenta(uuid(0x2))),
    ]);
    expect(
      p.proyectarExistencias([
        { id: uuid(0x11), nombre: "Café", stock: "10" },
        { id: uuid(0x12), stock: "1" },
      ]),
    ).toEqual([
      { id: uuid(0x11), nombre: "Café", stock: "4.0000" },
      { id: uuid(0x12), stock: "1" },
    ]);
  });

  it("traslado entre estantes mueve ubicaciones sin cambiar el stock; a otra bodega lo baja", async () => {
    const base = {
      bodega: { id: uuid(0x81) },
      estantes: [],
      ubicaciones: [
        { productoId: uuid(0x11), bodegaId: uuid(0x81), estanteId: uuid(0x91), cantidad: "5.0000" },
      ],
      existencias: [{ productoId: uuid(0x11), cantidad: "9.0000" }],
    };
    const t = (destino: string, estanteDestinoId: string | null) => ({
      productoId: uuid(0x11),
      bodegaOrigenId: uuid(0x81),
      estanteOrigenId: uuid(0x91),
      bodegaDestinoId: destino,
      estanteDestinoId,
      cantidad: "2",
    });
    const { p } = await conCola([comando(uuid(0x51), "inventario.trasladar", t(uuid(0x81), uuid(0x92)))]);
    expect(p.proyectarTraslados(base)).toMatchObject({
      ubicaciones: [
        { estanteId: uuid(0x91), cantidad: "3.0000" },
        { estanteId: uuid(0x92), cantidad: "2.0000" },
      ],
      existencias: [{ productoId: uuid(0x11), cantidad: "9.0000" }],
    });
    const otra = await conCola([comando(uuid(0x52), "inventario.trasladar", t(uuid(0x82), null))]);
    expect(otra.p.proyectarTraslados(base)).toMatchObject({
      existencias: [{ productoId: uuid(0x11), cantidad: "7.0000" }],
    });
  });

  it("el resumen del día suma la venta a su hora local, a ventasHoy y a la meta", async () => {
    const { p } = await conCola([comando(uuid(0x1), "venta.crear", nuevaVenta(uuid(0x1)))]);
    const hora = new Date("2026-03-01T15:30:00.000Z").getHours();
    const r = p.proyectarResumenHoy({
      ventasHoy: "1000.0000",
      ventasPorHora: [],
      meta: { actual: "5000.0000" },
    });
    expect(r).toEqual({
      ventasHoy: "13000.0000",
      ventasPorHora: [{ hora, total: "12000.0000", cantidad: 1 }],
      meta: { actual: "17000.0000" },
    });
  });

  it("cargas inválidas se ignoran; anulaciones pendientes se leen de la cola", async () => {
    const { p } = await conCola([
      comando(uuid(0x1), "venta.crear", { id: uuid(0x1), lineas: "no" }),
      comando(uuid(0x61), "venta.anular", { ventaId: uuid(0x7), motivo: "Cliente se arrepintió" }),
      comando(uuid(0x62), "venta.anular", { motivo: "sin venta" }),
      comando(uuid(0x51), "inventario.trasladar", { productoId: uuid(0x11) }),
    ]);
    expect(p.obtener()).toEqual({ ventas: [], caja: [], traslados: [], anulaciones: [] });
    expect(p.proyectarExistencias([{ id: uuid(0x11), stock: "1" }])).toEqual([
      { id: uuid(0x11), stock: "1" },
    ]);
    expect([...(await p.anulacionesPendientes())]).toEqual([uuid(0x7)]);
  });

  it("una anulación en cola devuelve las unidades y saca el efectivo hasta que su comando sale de la cola", async () => {
    const { almacen, p } = await conCola([]);
    const c = comando(uuid(0x63), "venta.anular", { ventaId: uuid(0x7), motivo: "Se cobró dos veces" });
    await almacen.agregarComando(c);
    const anulacion = {
      comandoId: c.id,
      ventaId: uuid(0x7),
      efectivo: "12000.0000",
      lineas: [{ productoId: uuid(0x11), cantidad: "3.0000" }],
    };
    p.agregarAnulacion(anulacion);
    p.agregarAnulacion(anulacion);
    expect(p.obtener().anulaciones).toHaveLength(1);
    expect(p.proyectarExistencias([{ id: uuid(0x11), stock: "1" }])).toEqual([
      { id: uuid(0x11), stock: "4.0000" },
    ]);
    expect(p.proyectarCaja(estadoCajaAbierta)).toMatchObject({
      esperado: "38000.0000",
      ventasEfectivo: "-12000.0000",
    });
    // Mientras siga pendiente, recargar la conserva, también en otra página (la cola no guarda lo que
    // movió la venta: se guarda aparte).
    await p.recargarPendientes();
    expect(p.obtener().anulaciones).toHaveLength(1);
    await waitFor(async () => expect(await almacen.leerMeta(claveAnulacion(c.id))).not.toBeNull());
    const recargada = new Pendientes(almacen);
    await recargada.recargarPendientes();
    expect(recargada.obtener().anulaciones).toEqual([anulacion]);
    await almacen.actualizarEntrada(c.id, { estado: "aplicado" });
    await recargada.recargarPendientes();
    expect(recargada.obtener().anulaciones).toEqual([]);
    expect(recargada.proyectarCaja(estadoCajaAbierta)).toEqual(estadoCajaAbierta);
    await waitFor(async () => expect(await almacen.leerMeta(claveAnulacion(c.id))).toBeNull());
  });

  it("agregar ignora claves repetidas y avisa a los oyentes", async () => {
    const { p } = await conCola([]);
    let avisos = 0;
    p.suscribir(() => avisos++);
    const v = ventaPendienteDe(nuevaVenta(uuid(0x1)))!;
    p.agregar(v);
    p.agregar(v);
    p.agregarCaja(comando(uuid(0x71), "caja.abrir", {}));
    p.agregarCaja(comando(uuid(0x71), "caja.abrir", {}));
    p.agregarTraslado({ comandoId: uuid(0x51), productoId: "p" });
    p.agregarTraslado({ comandoId: uuid(0x51), productoId: "p" });
    expect(p.obtener().ventas).toHaveLength(1);
    expect(p.obtener().caja).toHaveLength(1);
    expect(p.obtener().traslados).toHaveLength(1);
    expect(avisos).toBe(3);
  });

  it("cuando baja la cantidad pendiente, se marcan viejos los datos y la venta entregada sale de la proyección", async () => {
    const { almacen, p } = await conCola([comando(uuid(0x1), "venta.crear", nuevaVenta(uuid(0x1)))]);
    expect(p.obtener().ventas).toHaveLength(1);
    const oyentes = new Set<(e: EstadoSincronizador) => void>();
    const base: EstadoSincronizador = {
      conexion: "en_linea",
      sincronizando: false,
      pendientes: 1,
      rechazados: 0,
      error: null,
      requiereAtencion: false,
      reintentoEn: null,
      ultimaSincronizacion: null,
    };
    const invalidadas: string[] = [];
    seguirEnviador(
      p,
      (o) => (oyentes.add(o), () => oyentes.delete(o)),
      base,
      (c) => invalidadas.push(c),
    );
    let recargas = 0;
    p.suscribir(() => recargas++);
    const emitir = (e: EstadoSincronizador) => oyentes.forEach((o) => o(e));
    emitir({ ...base, sincronizando: true });
    expect(invalidadas).toEqual([]);
    await almacen.eliminarEntrada(uuid(0x1));
    emitir({ ...base, pendientes: 0 });
    expect(invalidadas).toContain("resumen");
    expect(invalidadas).toContain("anulaciones-pendientes");
    await new Promise<void>((r) => p.suscribir(r));
    expect(p.obtener().ventas).toEqual([]);
    expect(recargas).toBe(1);
  });
});
