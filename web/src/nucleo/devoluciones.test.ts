// La corrección de ventas por la fachada WebAssembly: los mismos bordes del núcleo nativo.
import { describe, expect, it } from "vitest";
import { cantidadSimple, disponiblesDevolucion, nombreCliente, revisarDevolucion } from "./index";
import type { Devolucion, LineaDetalleVenta } from "./registros.tipos";

const linea = (id: string, cantidad: string): LineaDetalleVenta => ({
  id,
  productoId: "00000000-0000-7000-8000-000000000001",
  descripcion: "Queso",
  cantidad,
  precioUnitario: "1000.0000",
  total: "1000.0000",
});
const devolucion = (lineaOrigenId: string, cantidad: string): Devolucion => ({
  id: "00000000-0000-4000-8000-000000000009",
  ventaId: "00000000-0000-7000-8000-000000000002",
  numeroCompleto: "DEV-1",
  serie: "DEV",
  total: "1000.0000",
  motivo: null,
  reembolso: null,
  creadoEn: "2026-03-01T15:00:00Z",
  lineas: [{ ...linea("00000000-0000-7000-8000-000000000003", cantidad), lineaOrigenId }],
});

const A = "00000000-0000-7000-8000-00000000000a";
const B = "00000000-0000-7000-8000-00000000000b";

describe("corrección de ventas en WebAssembly", () => {
  it("una devolución de una unidad deja lo que resta disponible", () => {
    const d = disponiblesDevolucion([linea(A, "3.0000"), linea(B, "1.0000")], [devolucion(A, "1.0000")]);
    expect(d.lineas.map((l) => [l.lineaId, l.devuelta, l.disponible])).toEqual([
      [A, "1.0000", "2.0000"],
      [B, "0.0000", "1.0000"],
    ]);
    expect(d.completa).toBe(false);
    expect(disponiblesDevolucion([linea(A, "1.0000")], [devolucion(A, "1.0000")]).completa).toBe(true);
  });

  it.each([
    ["2.5", undefined, [{ lineaId: "a", cantidad: "2.5000" }], "7500.0000"],
    ["2.55555", "Indica qué producto se devuelve y cuántas unidades.", [], "0.0000"],
    [
      "3.5",
      "No puedes devolver más de lo vendido de Queso por kilo.",
      [{ lineaId: "a", cantidad: "3.5000" }],
      "10500.0000",
    ],
  ])("por productos, %s unidades", (cantidad, error, lineas, estimado) => {
    const r = revisarDevolucion({
      todaLaVenta: false,
      lineas: [
        {
          lineaId: "a",
          descripcion: "Queso por kilo",
          precioUnitario: "3000",
          disponible: "3.0000",
          cantidad,
        },
      ],
      motivo: "Llegó dañado",
      medio: "como_pago",
      credito: true,
    });
    expect(r.error).toBe(error);
    expect(r.lineas).toEqual(lineas);
    expect(r.estimado).toBe(estimado);
    expect(r.reembolsoMetodo).toBe("efectivo");
  });

  it("nombres de cliente y cantidades simples", () => {
    expect(nombreCliente(null, null)).toBe("Mostrador");
    expect(nombreCliente("t", undefined)).toBe("Cliente");
    expect(nombreCliente("t", "María")).toBe("María");
    expect(cantidadSimple("2.5000")).toBe("2.5");
  });
});
