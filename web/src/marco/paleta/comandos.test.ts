import { describe, expect, it } from "vitest";
import { COMANDOS_NAVEGACION, filtrarComandos, moverSeleccion, respuestasRapidas } from "./comandos";

const resumen = {
  ventasHoy: "1250000.0000",
  porCobrar: "340500.0000",
  cantidadCuentas: 4,
  esperado: "180000.0000",
  productosPorAgotarse: 7,
};
const titulos = (q: string) => filtrarComandos(COMANDOS_NAVEGACION, q).map((c) => c.titulo);

describe("filtro de la paleta", () => {
  it.each([
    ["", COMANDOS_NAVEGACION.map((c) => c.titulo)],
    ["venta", ["Nueva venta", "Ver la bodega", "Anular una venta"]], // "inventario" contiene "venta",
    ["  DEVOLUCION ", ["Hacer una devolución"]],
    ["compras", ["Ver compras y órdenes", "Ver proveedores", "Pagar a proveedores"]],
    ["navegar", ["Ir a Hoy", "Más módulos"]],
    ["mas mod", ["Más módulos"]],
    ["xyz", []],
  ])("%j", (q, esperado) => {
    expect(titulos(q)).toEqual(esperado);
  });
});

describe("respuestas rápidas", () => {
  it.each([
    ["cuanto vendi", [["ventas", "Hoy", "Hoy llevas $1.250.000 vendidos"]]],
    ["¿Cuánto vendí hoy?", [["ventas", "Hoy", "Hoy llevas $1.250.000 vendidos"]]],
    ["quien me deben", [["cobrar", "Cartera", "Te deben $340.500 en 4 cuentas"]]],
    ["efectivo en caja", [["caja", "Caja", "En caja debe haber $180.000"]]],
    ["que se agota", [["agotar", "Bodega", "Hay 7 productos por agotarse"]]],
    [
      "ventas y cartera",
      [
        ["ventas", "Hoy", "Hoy llevas $1.250.000 vendidos"],
        ["cobrar", "Cartera", "Te deben $340.500 en 4 cuentas"],
      ],
    ],
    ["ve", []],
    ["caj", []],
  ])("%j", (q, esperado) => {
    expect(respuestasRapidas(q, resumen).map((r) => [r.id, r.grupo, r.texto])).toEqual(esperado);
  });

  it("sin resumen cargado no hay respuestas, y una consulta de dos letras igual filtra comandos", () => {
    expect(respuestasRapidas("cuanto vendi", undefined)).toEqual([]);
    expect(respuestasRapidas("ve", resumen)).toEqual([]);
    expect(titulos("ve").length).toBeGreaterThan(0);
  });

  it("las flechas dan la vuelta", () => {
    expect(moverSeleccion(2, 3, 1)).toBe(0);
    expect(moverSeleccion(0, 3, -1)).toBe(2);
    expect(moverSeleccion(0, 0, 1)).toBe(0);
  });
});
