// La venta calculada por WebAssembly: los mismos casos borde del núcleo nativo, por la fachada.
import { describe, expect, it } from "vitest";
import { calcularCobro, calcularTotales, type EntradaCobro } from "./index";

const cobroBase: EntradaCobro = {
  total: "0",
  metodo: "efectivo",
  mixto: false,
  montos: { efectivo: "0", tarjeta: "0", transferencia: "0" },
  recibido: "0",
};

describe("totales del carrito en WebAssembly", () => {
  it("suma el IVA encima cuando el precio no lo incluye y calcula la propina sobre el subtotal", () => {
    const t = calcularTotales(
      [
        { id: "a", precio: "100", ivaPorcentaje: "19", precioIncluyeIva: false },
        { id: "b", precio: "12245.50", ivaPorcentaje: "0" },
      ],
      { b: 1, a: 1 },
      { propinaPorcentaje: "10" },
    );
    expect(t.lineas.map((l) => l.productoId)).toEqual(["a", "b"]);
    expect(t.lineas[0]).toMatchObject({ unitario: "119.0000", iva: "19.0000" });
    expect(t.subtotal).toBe("12345.5000");
    expect(t.propina).toBe("1235.0000");
    expect(t.total).toBe("13599.5000");
  });

  it("limita el descuento global a la venta", () => {
    const t = calcularTotales(
      [{ id: "a", precio: "1000", ivaPorcentaje: "19" }],
      { a: 2 },
      { descuentoGlobal: "5000" },
    );
    expect(t.totalVenta).toBe("0.0000");
    expect(t.descuentos).toBe("2000.0000");
  });
});

describe("cobro en WebAssembly", () => {
  it("redondea el efectivo y calcula el vuelto", () => {
    const c = calcularCobro({
      ...cobroBase,
      total: "12530",
      recibido: "20000",
      redondeo: { paso: 50, modo: "cercano" },
    });
    expect(c.efectivo).toBe("12550.0000");
    expect(c.ajusteRedondeo).toBe("20.0000");
    expect(c.vuelto).toMatchObject({ alcanza: true, vuelto: "7450.0000", mostrar: true });
    expect(c.metodoPago).toBe("efectivo");
  });

  it("arma dos pagos de un pago dividido que cuadra", () => {
    const c = calcularCobro({
      ...cobroBase,
      total: "30000",
      mixto: true,
      montos: { efectivo: "10000", tarjeta: "20000", transferencia: "0" },
    });
    expect(c.pagos).toEqual([
      { metodo: "efectivo", valor: "10000.0000" },
      { metodo: "tarjeta", valor: "20000.0000" },
    ]);
    expect(c.metodoPago).toBeUndefined();
    expect(c.puedeConfirmar).toBe(true);
  });
});
