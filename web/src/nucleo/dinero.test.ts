// El módulo WebAssembly da los mismos resultados que el núcleo nativo (mismos casos que sus pruebas).
import { describe, expect, it } from "vitest";
import {
  aEan13,
  analizarCodigo,
  buscarPorCodigo,
  calcularAjusteRedondeo,
  formatearPesos,
  leerDecimal,
  multiplicar,
  prorratearDescuento,
  redondearEfectivo,
  repartirPropina,
  separarIva,
  sumar,
  reglaDecimal,
  reglaPorcentajeDecimal,
  porcentajeEntero,
  escribirDecimal,
} from "./index";

describe("Decimal en WebAssembly", () => {
  it.each([
    ["2.5", "3", "7.5000"],
    ["-12.3457", "0.5", "-6.1729"],
    ["99999999999999.9999", "99999999999999.9999", "9999999999999999980000000000.0000"],
  ])("multiplicar(%s, %s) = %s", (a, b, esperado) => {
    expect(multiplicar(a, b)).toBe(esperado);
  });

  it.each([
    ["-0.4", "$0"],
    ["1234567.5", "$1.234.568"],
    ["-1500", "-$1.500"],
  ])("formatearPesos(%s) = %s", (a, esperado) => {
    expect(formatearPesos(a)).toBe(esperado);
  });

  it("separa el IVA, redondea efectivo y reparte propinas como el núcleo nativo", () => {
    expect(separarIva("10000.004", "19")).toEqual({ base: "8403.3600", iva: "1596.6400" });
    expect(redondearEfectivo("12420.5", 0, "cercano")).toBe("12420.5");
    expect(redondearEfectivo("-12425", 50, "cercano")).toBe("-12450.0000");
    expect(calcularAjusteRedondeo("12530")).toBe("20.0000");
    expect(
      repartirPropina(
        [
          { metodo: "efectivo", valor: "30000" },
          { metodo: "tarjeta", valor: "20000" },
        ],
        "5000",
      ),
    ).toEqual(["3000.0000", "2000.0000"]);
    expect(prorratearDescuento(["100", "200"], "0")).toEqual(["0", "0"]);
    expect(porcentajeEntero("3", "8")).toBe(38);
    expect(sumar("-0", "0")).toBe("0.0000");
  });

  it("lee y escribe enteros escalados de 128 bits como bigint", () => {
    expect(leerDecimal("-2.5")).toBe(-25000n);
    expect(escribirDecimal(10n ** 32n)).toBe("10000000000000000000000000000.0000");
  });

  it("convierte un texto que no es número en un Error de JavaScript claro", () => {
    expect(() => leerDecimal("abc")).toThrowError(/leerDecimal: "abc" no es un número decimal/);
    expect(() => sumar("1,5", "1")).toThrowError(Error);
    expect(() => sumar("1,5", "1")).toThrowError(/no es un número decimal/);
  });

  it("aplica las reglas de validación con sus mensajes exactos", () => {
    expect(reglaDecimal("123456789012345")).toBe("Debe ser un decimal de hasta 14 enteros y 4 decimales");
    expect(reglaPorcentajeDecimal("100.0001")).toBe("Debe estar entre 0 y 100");
    expect(reglaDecimal("007.5")).toBeNull();
  });
});

describe("Códigos en WebAssembly", () => {
  it("analiza y busca códigos igual que el núcleo nativo", () => {
    expect(analizarCodigo("2000000000001")).toEqual({
      codigo: "2000000000001",
      formato: "EAN-13",
      valido: false,
      interno: false,
      mensaje: "El dígito verificador del EAN-13 no coincide; revisa el código.",
    });
    expect(analizarCodigo("2000000000008").interno).toBe(true);
    expect(aEan13("036000291452")).toBe("0036000291452");
    const productos = [{ id: "a" }, { id: "b", codigoBarras: "0036000291452" }];
    expect(buscarPorCodigo(productos, "036000291452")?.id).toBe("b");
    expect(buscarPorCodigo(productos, " - ")).toBeUndefined();
  });
});
