import { describe, expect, it } from "vitest";
import { COMANDOS_NAVEGACION, comandosDeNavegacion, filtrarComandos, respuestasRapidas } from "./comandos";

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
});

describe("navegación por rol y módulos", () => {
  const TODOS = ["ventas", "caja", "inventario", "cartera", "compras"];
  const buscar = (rol: "dueno" | "cajero" | "bodega", modulos: string[], q: string) =>
    filtrarComandos(comandosDeNavegacion({ rol, modulos }), q).map((c) => c.titulo);
  it.each([
    ["dueno", TODOS, "caja", ["Ir a Caja"]],
    ["cajero", TODOS, "caja", ["Ir a Caja"]],
    ["cajero", ["inventario"], "caja", []],
    ["cajero", TODOS, "pagar", []],
    ["cajero", TODOS, "venta", ["Nueva venta", "Ver la bodega"]], // sin "Anular una venta"
    ["bodega", TODOS, "hoy", []],
    ["bodega", TODOS, "ir a prod", ["Ir a Productos"]],
    ["dueno", TODOS, "ir a hoy", ["Ir a Hoy"]],
  ] as const)("%s con %j busca %j", (rol, modulos, q, esperado) => {
    expect(buscar(rol, [...modulos], q)).toEqual(esperado);
  });

  it("cada ruta permitida tiene su comando, y ninguna prohibida", () => {
    const acceso = { rol: "cajero" as const, modulos: TODOS };
    const rutas = new Set(comandosDeNavegacion(acceso).map((c) => c.ruta));
    expect([...rutas].sort()).toEqual(
      [
        "hoy",
        "vender",
        "bodega",
        "cobrar",
        "caja",
        "clientes",
        "productos",
        "etiquetas",
        "sincronizacion",
        "proveedores",
        "devoluciones",
        "mas",
      ].sort(),
    );
  });
});
