import { describe, expect, it } from "vitest";
import { calcularCobro, calcularTotales, type EntradaCobro } from "../../nucleo/ventas";
import { itemDeLibre } from "../catalogoVenta";
import { extrasIniciales, type Extras, type ItemCatalogo } from "../tipos";
import {
  armarDetalle,
  FallaRegistro,
  grabarVenta,
  MENSAJE_SIN_SERVICIO,
  type DatosCobro,
  type PuertoRegistro,
} from "./registrar";

const id = (n: number) => `00000000-0000-7000-8000-${n.toString(16).padStart(12, "0")}`;
const item = (n: number, extra: Partial<ItemCatalogo> = {}): ItemCatalogo => ({
  id: id(n),
  nombre: `Producto ${n}`,
  categoria: "General",
  precio: "10000.0000",
  ivaPorcentaje: "0",
  stock: "10",
  stockMinimo: "0",
  tono: 1,
  arte: "caja",
  esServicio: false,
  ...extra,
});

function datos(
  catalogo: ItemCatalogo[],
  cantidades: Record<string, number>,
  extras: Partial<Extras> = {},
  servicioId?: string,
): DatosCobro {
  const x = { ...extrasIniciales(), ...extras };
  return {
    totales: calcularTotales(catalogo, cantidades, x),
    catalogo,
    extras: x,
    servicioId,
    cliente: null,
    contexto: {},
  };
}

function puerto() {
  const orden: string[] = [];
  const pendientes: unknown[] = [];
  const encolados: { tipo: string; payload: unknown; id: string }[] = [];
  let n = 0;
  const p: PuertoRegistro = {
    serie: "CAJA",
    siguienteNumero: async () => {
      orden.push("numero");
      return `CAJA-${String(++n).padStart(6, "0")}`;
    },
    bodegaPrincipal: async () => {
      orden.push("bodega");
      return id(0xb1);
    },
    bodegaDelServicio: async () => id(0xb2),
    agregarPendiente: (v) => {
      orden.push("pendiente");
      pendientes.push(v);
    },
    encolar: async (tipo, payload, cid) => {
      orden.push("encolar");
      encolados.push({ tipo, payload, id: cid });
      return { id: cid, tipo, payload, dispositivoId: "d", creadoEn: "" };
    },
    nuevoId: () => id(0x501),
    ahora: () => new Date("2026-03-01T15:30:00.000Z"),
  };
  return { p, orden, pendientes, encolados };
}

const cobroDe = (total: string, e: Partial<EntradaCobro> = {}) =>
  calcularCobro({
    total,
    metodo: "efectivo",
    mixto: false,
    montos: { efectivo: "0", tarjeta: "0", transferencia: "0" },
    recibido: "0",
    redondeo: { paso: 50, modo: "cercano" },
    ...e,
  });

describe("grabación de la venta", () => {
  it("la propina de 1 000 sobre 30 000 en efectivo y 10 000 con tarjeta queda 750 y 250 en la proyección", async () => {
    const d = datos([item(1, { precio: "39000.0000" })], { [id(1)]: 1 }, { propinaValor: "1000" });
    const cobro = cobroDe(d.totales.total, {
      mixto: true,
      montos: { efectivo: "30000", tarjeta: "10000", transferencia: "0" },
    });
    const { p, orden, pendientes, encolados } = puerto();
    const r = await grabarVenta(d, cobro, "0", undefined, p);
    expect(orden).toEqual(["numero", "bodega", "pendiente", "encolar"]);
    expect(pendientes).toEqual([
      expect.objectContaining({
        id: id(0x501),
        total: "39000.0000",
        propinas: { efectivo: "750.0000", tarjeta: "250.0000" },
      }),
    ]);
    expect(encolados[0]).toMatchObject({
      tipo: "venta.crear",
      id: id(0x501),
      payload: { propina: "1000.0000" },
    });
    expect(r.guardada).toEqual({ id: id(0x501), numero: "CAJA-000001", total: "39000.0000" });
    expect(r.detalle).toMatchObject({ metodo: "mixto", pagos: cobro.pagos, propina: "1000.0000" });
  });

  it("efectivo y fiado: la venta lleva el pago fiado y la autorización, y la cola sabe a quién y cuánto se fió", async () => {
    const cliente = id(0xc1);
    const d = datos([item(1, { precio: "5600.0000" })], { [id(1)]: 1 }, { clienteId: cliente });
    const cobro = cobroDe(d.totales.total, {
      mixto: true,
      montos: { efectivo: "2600", tarjeta: "0", transferencia: "0", credito: "3000" },
    });
    const { p, pendientes, encolados } = puerto();
    await grabarVenta(d, cobro, "0", undefined, p, "firma.de.prueba");
    expect(encolados[0]!.payload).toMatchObject({
      terceroId: cliente,
      pagos: [
        { metodo: "efectivo", valor: "2600.0000" },
        { metodo: "credito", valor: "3000.0000" },
      ],
      autorizacionFiado: "firma.de.prueba",
    });
    expect(pendientes).toEqual([
      expect.objectContaining({ efectivo: "2600.0000", credito: "3000.0000", terceroId: cliente }),
    ]);
    // Sin autorización la carga no lleva el campo.
    const otro = puerto();
    await grabarVenta(d, cobro, "0", undefined, otro.p);
    expect(otro.encolados[0]!.payload).not.toHaveProperty("autorizacionFiado");
  });

  it("líneas con nota, descuento topado y descuento global; el ítem libre va como el producto de servicio", async () => {
    const libre = itemDeLibre({
      id: id(0x11),
      descripcion: "Instalación",
      precio: "5000",
      ivaPorcentaje: "0",
    });
    const cat = [item(1), item(2, { precio: "2000.0000" }), libre];
    const d = datos(
      cat,
      { [id(1)]: 2, [id(2)]: 1, [id(0x11)]: 1 },
      { descuentos: { [id(2)]: "9000" }, notas: { [id(1)]: "  sin hielo " }, descuentoGlobal: "100" },
      id(0x5e),
    );
    const { p, encolados } = puerto();
    const r = await grabarVenta(d, cobroDe(d.totales.total, { metodo: "tarjeta" }), "0", id(0x7a), p);
    expect(encolados[0]!.payload).toMatchObject({
      descuentoGlobal: "100",
      metodoPago: "tarjeta",
      turnoId: id(0x7a),
      lineas: [
        { productoId: id(1), cantidad: "2", precioUnitario: "10000.0000", nota: "sin hielo" },
        { productoId: id(2), cantidad: "1", descuento: "2000.0000" },
        { productoId: id(0x5e), cantidad: "1", precioUnitario: "5000.0000", descripcion: "Instalación" },
      ],
    });
    const lineas = (encolados[0]!.payload as { lineas: object[] }).lineas;
    expect(lineas[0]).not.toHaveProperty("descuento");
    expect(lineas[2]).not.toHaveProperty("nota");
    expect(r.detalle.lineas.map((l) => l.descuento)).toEqual(
      d.totales.lineas.map((l) => {
        const bruto = Number(l.cantidad) * Number(cat.find((c) => c.id === l.productoId)!.precio);
        return (bruto - Number(l.total)).toFixed(4);
      }),
    );
  });

  it.each([
    {
      caso: "un ítem libre sin producto de servicio",
      d: () =>
        datos(
          [itemDeLibre({ id: id(0x11), descripcion: "Instalación", precio: "5000", ivaPorcentaje: "0" })],
          { [id(0x11)]: 1 },
        ),
      mensaje: MENSAJE_SIN_SERVICIO,
    },
    {
      caso: "una nota de más de 200 caracteres",
      d: () => datos([item(1)], { [id(1)]: 1 }, { notas: { [id(1)]: "x".repeat(201) } }),
      mensaje: null,
    },
  ])("$caso no se graba ni se encola", async ({ d, mensaje }) => {
    const { p, pendientes, encolados } = puerto();
    const dd = d();
    const falla = await grabarVenta(dd, cobroDe(dd.totales.total), "0", undefined, p).catch(
      (e: unknown) => e,
    );
    expect(falla).toBeInstanceOf(FallaRegistro);
    if (mensaje) expect((falla as Error).message).toBe(mensaje);
    expect(pendientes).toEqual([]);
    expect(encolados).toEqual([]);
  });

  it("sin bodega en el dispositivo se pregunta al servicio", async () => {
    const { p, encolados } = puerto();
    p.bodegaPrincipal = async () => {
      throw new Error("sin datos");
    };
    const d = datos([item(1)], { [id(1)]: 1 });
    await grabarVenta(d, cobroDe(d.totales.total), "0", undefined, p);
    expect(encolados[0]!.payload).toMatchObject({ bodegaId: id(0xb2) });
  });
});

describe("datos para documentos", () => {
  it.each([
    ["efectivo con recibido", { metodo: "efectivo" as const }, "20000", "20000"],
    ["efectivo sin recibido", { metodo: "efectivo" as const }, "0", undefined],
    ["tarjeta con recibido escrito", { metodo: "tarjeta" as const }, "20000", undefined],
  ])("%s", (_c, e, recibido, esperado) => {
    const d = datos([item(1, { precio: "12530.0000" })], { [id(1)]: 1 });
    const r = armarDetalle(
      d,
      { id: id(1), numero: "CAJA-000009" },
      cobroDe(d.totales.total, e),
      recibido,
      "2026-01-01T00:00:00.000Z",
    );
    expect(r.recibido).toBe(esperado);
    expect(r).toMatchObject({ numero: "CAJA-000009", metodo: e.metodo, cliente: null });
  });
});
