// Las operaciones de los registros a través de la fachada: cada una cruza al núcleo con JSON, así
// que aquí se prueba que lleguen y vuelvan con su forma y sus valores.
import { describe, expect, it } from "vitest";
import {
  bodegaPrincipal,
  cantidadTecleadaValida,
  columnasAntiguedad,
  costoTecleadoValido,
  diasParaVencer,
  efectivoDeVenta,
  estadoCompraMostrado,
  etiquetaKardex,
  etiquetaRol,
  etiquetaTramo,
  esServicio,
  fichaDeProducto,
  montosLineaCompra,
  motivosCaja,
  nombreTipoDocumento,
  porRecibir,
  propinasPorMedio,
  totalDeVenta,
  type Bodega,
  type LineaCompra,
  type NuevaVentaEntrada,
  type OrdenCompra,
} from "./registros";

const ID = "0190a6f2-6b7e-7c3d-8e2f-1a2b3c4d5e6f";
const venta = (cambios: Partial<NuevaVentaEntrada>): NuevaVentaEntrada => ({
  id: ID,
  serie: "CAJA1",
  bodegaId: ID,
  creadoEn: "2025-03-01T14:05:09.123Z",
  lineas: [{ productoId: ID, cantidad: "1", precioUnitario: "12420" }],
  ...cambios,
});

describe("operaciones de venta", () => {
  it.each([
    [{ metodoPago: "tarjeta", ajusteRedondeo: "-20" } as const, "0.0000"],
    [{ metodoPago: "efectivo", ajusteRedondeo: "-20" } as const, "12400.0000"],
  ])("efectivoDeVenta(%j) = %s", (cambios, efectivo) => {
    expect(efectivoDeVenta(venta(cambios))).toBe(efectivo);
  });

  it("totalDeVenta y propinasPorMedio", () => {
    expect(totalDeVenta(venta({ descuentoGlobal: "420", propina: "1000" }))).toBe("12000.0000");
    expect(propinasPorMedio(venta({ metodoPago: "credito", propina: "1000" }))).toEqual({});
    expect(
      propinasPorMedio(
        venta({
          propina: "1000",
          pagos: [
            { metodo: "efectivo", valor: "9000" },
            { metodo: "tarjeta", valor: "3420" },
          ],
        }),
      ),
    ).toEqual({ efectivo: "725.0000", tarjeta: "275.0000" });
  });

  it("una venta que no es válida es un error de programación: lanza con la falla", () => {
    expect(() => totalDeVenta(venta({ lineas: [] }))).toThrow("Registro no válido: lineas Valor no válido");
  });
});

describe("cartera", () => {
  it("días para vencer y columnas de antigüedad", () => {
    expect(diasParaVencer("2025-03-10T00:00:00.000Z", "2025-03-01")).toBe(9);
    expect(diasParaVencer("2025-02-27", "2025-03-01")).toBe(-2);
    expect(diasParaVencer("sin fecha", "2025-03-01")).toBeNull();
    expect(columnasAntiguedad({ "61-90": "0", porVencer: "0", extra: "0" })).toEqual([
      "porVencer",
      "61-90",
      "extra",
    ]);
    expect(["porVencer", "1-30", "+90", "extra"].map(etiquetaTramo)).toEqual([
      "Por vencer",
      "1 a 30 días",
      "Más de 90 días",
      "extra días",
    ]);
  });
});

describe("bodegas, caja y compras", () => {
  const bodega = (nombre: string, activa: boolean, principal: boolean): Bodega => ({
    id: ID,
    empresaId: ID,
    nombre,
    activa,
    principal,
    filas: 2,
    columnas: 4,
  });

  it("bodega principal: principal y activa, si no la primera activa", () => {
    expect(bodegaPrincipal([bodega("a", true, false), bodega("b", true, true)])?.nombre).toBe("b");
    expect(bodegaPrincipal([bodega("a", false, true), bodega("b", true, false)])?.nombre).toBe("b");
    expect(bodegaPrincipal([bodega("a", false, true)])).toBeUndefined();
  });

  it("motivos de caja por tipo, en el orden en que se ofrecen", () => {
    expect(motivosCaja("retiro").map((m) => m.codigo)).toEqual([
      "consignacion",
      "retiro_dueno",
      "pago_prestamo",
      "entrega_empleado",
      "otro_retiro",
    ]);
    expect(motivosCaja()).toHaveLength(14);
  });

  it("compras: estado mostrado, por recibir, montos y lo tecleado", () => {
    const linea: LineaCompra = {
      id: ID,
      productoId: ID,
      descripcion: "Arroz",
      cantidad: "10",
      costoUnitario: "1000",
      ivaPorcentaje: "19",
      total: "11900",
      cantidadRecibida: "10",
      cantidadFacturada: "10",
    };
    const orden = (estado: string): OrdenCompra => ({
      id: ID,
      numeroCompleto: null,
      serie: "OC",
      estado,
      proveedorId: ID,
      bodegaId: ID,
      lineas: [linea],
      subtotal: "10000",
      iva: "1900",
      total: "11900",
      notas: null,
      creadoEn: "x",
    });
    expect(estadoCompraMostrado(orden("confirmada"))).toBe("confirmada");
    expect(estadoCompraMostrado(orden("parcial"))).toBe("facturada");
    expect(porRecibir({ ...linea, cantidadRecibida: "4" })).toBe("6.0000");
    expect(montosLineaCompra("3", "1000", "19")).toEqual({
      subtotal: "3000.0000",
      iva: "570.0000",
      total: "3570.0000",
    });
    expect([cantidadTecleadaValida("0"), cantidadTecleadaValida("2.5"), costoTecleadoValido("0")]).toEqual([
      false,
      true,
      true,
    ]);
  });

  it("etiquetas de rol, documento y kárdex", () => {
    expect(etiquetaRol("dueno")).toBe("Dueño");
    expect(nombreTipoDocumento("comprobante_abono")).toBe("Abono de cartera");
    expect(
      etiquetaKardex({
        id: ID,
        productoId: ID,
        bodegaId: ID,
        tipo: "salida",
        cantidad: "1",
        efecto: "-1",
        costoUnitario: "0",
        motivo: "Venta CAJA1-000001",
        creadoEn: "2025-03-01T14:05:09.123Z",
      }),
    ).toBe("Salida · Venta CAJA1-000001");
  });
});

describe("claves conocidas de campos", () => {
  it("servicio y ficha", () => {
    expect(esServicio({ categoria: "Servicios" })).toBe(true);
    expect(esServicio({ categoria: "Taller", campos: { servicio: true } })).toBe(true);
    expect(esServicio({ categoria: "Taller", campos: { servicio: "sí" } })).toBe(false);
    expect(fichaDeProducto({ ficha: { icono: "arroz", tono: 3 } })).toEqual({ icono: "arroz", tono: 3 });
    expect(fichaDeProducto({ ficha: { icono: "arroz", tono: 9 } })).toBeUndefined();
  });
});
