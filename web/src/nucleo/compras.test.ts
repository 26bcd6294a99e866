// La fachada de compras a través de WebAssembly: una llamada por formulario con los mismos
// resultados que el núcleo nativo, y entradas que no son registros como fallas, no excepciones mudas.
import { describe, expect, it } from "vitest";
import {
  lineasARecibir,
  numeroSimple,
  revisarOrdenCompra,
  revisarPago,
  revisarProveedor,
  tablaAntiguedad,
  tableroPorPagar,
  vistaOrdenes,
} from "./compras";
import type { CuentaPorPagar, OrdenCompra } from "./registros.tipos";

const id = (n: number) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;

describe("compras", () => {
  it.each([
    ["900.123.456-8", "900123456-8", "Con dígito de verificación, por ejemplo 900123456-8", []],
    ["900123456", "900123456", "Dígito de verificación: 8", []],
    ["900123456-7", "", "Con dígito de verificación, por ejemplo 900123456-8", ["documento"]],
  ])("documento %s", (documento, valor, ayuda, claves) => {
    const r = revisarProveedor({ nombre: "Lácteos", documento, correo: "", plazo: "30" });
    expect(r.documento).toBe(valor);
    expect(r.ayudaDocumento).toBe(ayuda);
    expect(r.errores.map((e) => e.clave)).toEqual(claves);
  });

  it("proveedor con todo mal: los cuatro mensajes a la vez", () => {
    expect(
      revisarProveedor({ nombre: " x ", documento: "12A45", correo: "sin-arroba", plazo: "30.5" }).errores,
    ).toEqual([
      { clave: "nombre", mensaje: "Escribe el nombre del proveedor." },
      {
        clave: "documento",
        mensaje:
          "El documento tiene letras o signos que no corresponden. Escribe solo números, por ejemplo 900123456-7 o 71234567.",
      },
      { clave: "correo", mensaje: "Revisa el correo: falta el @ o el dominio." },
      { clave: "plazo_dias", mensaje: "El plazo va de 0 a 365 días." },
    ]);
  });

  it("orden: 3 × 1 000 al 19 % son 3 570; la cantidad 0 impide enviar", () => {
    const leche = { descripcion: "Leche", cantidad: "3", costoUnitario: "1000", ivaPorcentaje: "19" };
    expect(revisarOrdenCompra(true, [leche])).toEqual({
      totalesLinea: ["3570.0000"],
      subtotal: "3000.0000",
      iva: "570.0000",
      total: "3570.0000",
      mensaje: null,
    });
    const r = revisarOrdenCompra(true, [leche, { ...leche, descripcion: "Queso", cantidad: "0" }]);
    expect(r.total).toBe("3570.0000");
    expect(r.mensaje).toBe("Revisa la cantidad y el costo de Queso.");
  });

  it("vista de órdenes: estado, etiqueta, tono, acciones y pendientes en una llamada", () => {
    const linea = (cantidad: string, recibida: string, facturada: string) => ({
      id: id(9),
      productoId: id(8),
      descripcion: "Leche",
      cantidad,
      costoUnitario: "1000",
      ivaPorcentaje: "19",
      total: "0",
      cantidadRecibida: recibida,
      cantidadFacturada: facturada,
    });
    const orden = (estado: string, lineas: ReturnType<typeof linea>[]): OrdenCompra => ({
      id: id(1),
      numeroCompleto: "OC-000001",
      serie: "OC",
      estado,
      proveedorId: id(2),
      bodegaId: id(3),
      lineas,
      subtotal: "0",
      iva: "0",
      total: "0",
      notas: null,
      creadoEn: "2026-12-20T10:00:00Z",
    });
    const [a, b] = vistaOrdenes([
      orden("confirmada", [linea("10", "0", "0")]),
      orden("facturada", [linea("3", "3", "3"), linea("2", "0", "0")]),
    ]);
    expect(a).toEqual({
      estado: "confirmada",
      etiqueta: "Confirmada",
      tono: 3,
      acciones: ["recibir", "facturar", "anular"],
      pendientes: ["10.0000"],
    });
    expect(b).toMatchObject({
      estado: "recibida",
      etiqueta: "Recibida",
      tono: 2,
      acciones: ["recibir", "facturar"],
      pendientes: ["0.0000", "2.0000"],
    });
    expect(() => vistaOrdenes([{ id: "x" } as unknown as OrdenCompra])).toThrow();
  });

  it("recibir: solo las cantidades tecleadas válidas", () => {
    expect(
      lineasARecibir([
        { lineaId: "a", cantidad: "4" },
        { lineaId: "b", cantidad: "" },
        { lineaId: "c", cantidad: "1,5" },
      ]),
    ).toEqual([{ lineaId: "a", cantidad: "4" }]);
  });

  it("tablero: mañana en esta semana, a ocho días más adelante, ayer vencida", () => {
    const cuenta = (n: number, vencimiento: string, saldo: string): CuentaPorPagar => ({
      id: id(n),
      proveedorId: id(50),
      proveedorNombre: `P${n}`,
      total: saldo,
      saldo,
      vencimiento,
      estado: "abierta",
    });
    const t = tableroPorPagar(
      [cuenta(1, "2026-12-28", "10"), cuenta(2, "2026-12-21", "20"), cuenta(3, "2026-12-19", "30")],
      "2026-12-20",
    );
    expect(t.total).toBe("60.0000");
    expect(
      t.columnas.map((c) => [
        c.titulo,
        c.tono,
        c.total,
        c.tarjetas.map((k) => `${k.cuenta.proveedorNombre}: ${k.texto}`),
      ]),
    ).toEqual([
      ["Vencidas", 6, "30.0000", ["P3: Vencida hace 1 día"]],
      ["Esta semana", 3, "20.0000", ["P2: Vence en 1 día"]],
      ["Más adelante", 2, "10.0000", ["P1: Vence en 8 días"]],
    ]);
  });

  it("antigüedad: 0 donde al proveedor le falta un tramo", () => {
    const t = tablaAntiguedad({
      fecha: "2026-12-20",
      proveedores: [{ terceroId: id(1), terceroNombre: "Aseo", total: "30", tramos: { "31-60": "30" } }],
      totales: { porVencer: "0", "31-60": "30" },
      total: "30",
    });
    expect(t.etiquetas).toEqual(["Por vencer", "31 a 60 días"]);
    expect(t.filas[0]!.valores).toEqual(["0", "30"]);
  });

  it.each([
    ["3570", "transferencia", "TR-1", null],
    ["3570.5", "transferencia", "TR-1", "El pago no puede superar el saldo."],
    ["0", "efectivo", "", "Escribe un valor mayor que cero."],
    ["100", "tarjeta", " ", "Escribe la referencia o soporte del pago."],
  ])("pago de %s por %s", (v, metodo, referencia, mensaje) => {
    expect(revisarPago(v, "3570.0000", metodo, referencia)).toBe(mensaje);
  });

  it("el saldo como número simple", () => expect(numeroSimple("3570.0000")).toBe("3570"));
});
