// La caja calculada por WebAssembly a partir de la respuesta del servicio.
import { describe, expect, it } from "vitest";
import { comprobanteCierre, cuadre, estadoCaja, registroCierre, totalContador, ajustarConteo } from "./index";

const estadoTurno = {
  turno: {
    id: "t1",
    caja: "Principal",
    estado: "abierto",
    abiertoPor: "u1",
    abiertoEn: "2026-12-20T14:05:00.000Z",
    baseEfectivo: "200000.0000",
  },
  resumen: {
    turnoId: "t1",
    baseEfectivo: "200000.0000",
    cajaEsperada: "480000.0000",
    propinas: { efectivo: "10000.0000" },
    ingresos: "50000.0000",
    retiros: "100000.0000",
    gastos: "20000.0000",
    redondeo: "0.0000",
  },
  movimientos: [
    { id: "m1", tipo: "retiro", valor: "100000.0000", motivo: "Consignación al banco", creadoEn: "x" },
  ],
  ultimoCierre: null,
};

describe("caja en WebAssembly", () => {
  it("arma el estado de caja y deriva las ventas en efectivo", () => {
    const e = estadoCaja(estadoTurno, "Ana", "9:05");
    expect(e).toMatchObject({ nombre: "Caja", abierta: true, turnoId: "t1", esperado: "480000.0000" });
    expect(e.ventasEfectivo).toBe("340000.0000");
    expect(e.movimientos).toHaveLength(1);
  });

  it("cierra con faltante y arma el comprobante", () => {
    const e = estadoCaja(estadoTurno, "Ana", "9:05");
    expect(cuadre(e.esperado, "479000")).toEqual({
      diferencia: "-1000.0000",
      estado: "faltan",
      monto: "1000.0000",
    });
    const c = registroCierre(e, "479000", " nota ", "2026-12-20T23:00:00.000Z");
    const t = comprobanteCierre(c, "20/12/2026 6:00 p. m.");
    expect(t.lineas.at(-1)).toEqual({ cantidad: "", descripcion: "Diferencia", total: "-$1.000" });
    expect(t.pie).toBe("Nota: nota");
  });

  it("suma el contador y sujeta los conteos", () => {
    expect(ajustarConteo(0, 10)).toBe(10);
    expect(totalContador([0, 10]).total).toBe("500000.0000");
    expect(totalContador([1], "12.000").total).toBe("12000.0000");
  });
});
