// El tablero y los informes calculados por WebAssembly: la fachada entrega lo que el núcleo arma.
import { describe, expect, it } from "vitest";
import {
  comprobarPeriodo,
  exportarCsv,
  inicioComparacion,
  modeloHoy,
  nombreArchivoCsv,
  panelHoy,
  periodoPredefinido,
  superponerResumenHoy,
} from "./index";

describe("informes en el núcleo", () => {
  it.each([
    ["mes-anterior", "2026-03-15", { desde: "2026-02-01", hasta: "2026-02-28" }],
    ["7dias", "2026-03-15", { desde: "2026-03-09", hasta: "2026-03-15" }],
  ] as const)("periodo %s el %s", (clave, hoy, rango) => {
    expect(periodoPredefinido(clave, hoy)).toEqual(rango);
  });

  it.each([
    ["2025-01-01", "2026-02-05", "El periodo no puede pasar de 400 días."],
    ["2025-01-01", "2026-02-04", null],
    ["2026-01-01", "", "Elige la fecha inicial y la final."],
  ])("rango propio %s → %s", (desde, hasta, mensaje) => {
    expect(comprobarPeriodo(desde, hasta)).toBe(mensaje);
  });

  it("el CSV cruza la frontera con su marca de orden de bytes, ';' y CR LF", () => {
    const csv = exportarCsv({
      columnas: [
        { clave: "n", etiqueta: "Nombre", tipo: "texto" },
        { clave: "t", etiqueta: "Total", tipo: "dinero" },
      ],
      filas: [{ n: "=1+1", t: "10.5000" }],
      totales: null,
    });
    expect(Array.from(csv.slice(0, 3))).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder("utf-8", { ignoreBOM: true }).decode(csv)).toBe(
      '\uFEFFNombre;Total\r\n\'=1+1;"10,5"\r\n',
    );
    expect(nombreArchivoCsv("margen", "2026-03-01", "2026-03-15")).toBe("margen_2026-03-01_2026-03-15.csv");
  });

  it("una venta pendiente a las 14:35 suma a la columna de las 14 y a Ventas hechas", () => {
    const hoy = { fecha: "2026-03-05", hora: 14 };
    const modelo = modeloHoy({
      resumen: {
        ventasHoy: "20000.0000",
        ventasPorHora: [{ hora: 14, total: "20000.0000", cantidad: 1 }],
        porCobrar: "0",
        facturasPorVencer: 0,
        productosPorAgotarse: 0,
      },
      ventas: [],
      hoy,
      objetivo: "0",
      caja: null,
      cantidadCuentas: 0,
      nombrePersona: "Ana",
      nombreNegocio: "Tienda",
    });
    expect(inicioComparacion("2026-03-05")).toBe("2026-02-26");
    const proyectado = superponerResumenHoy(modelo, {
      ventas: [{ id: "v1", total: "15000.0000", efectivo: "15000.0000", propinas: {}, hora: 14, lineas: [] }],
      caja: [],
      traslados: [],
    });
    const p = panelHoy(proyectado, {
      hoy,
      rol: "dueno",
      accesos: { cobrar: true, bodega: true, caja: true, vender: true },
      hechas: [],
    });
    expect(p.ventasHechas).toBe(2);
    expect(p.columnas).toHaveLength(1);
    expect(p.columnas[0]!.texto).toBe("14:00 a 15:00 · $35.000 · 2 ventas");
    expect(proyectado.meta.actual).toBe("15000.0000");
  });
});
