// La importación a través de WebAssembly: libros guardados por LibreOffice inflados con fflate,
// CSV, procesamiento con progreso y cancelación, archivos de reporte e ids deterministas.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import * as fflate from "fflate";
import { describe, expect, it, vi } from "vitest";
import {
  asignarColumna,
  csvReporte,
  catalogoCampos,
  claveImportacion,
  crearPlantillaExcel,
  csvErrores,
  descomprimirPartesXlsx,
  hayFlujosDeDescompresion,
  digitoVerificacionNit,
  ErrorImportacion,
  formatearVistaPrevia,
  idDeTexto,
  idDeterminista,
  interpretar,
  interpretarDocumento,
  leer,
  leerGuardando,
  calentarImportacion,
  procesarGuardada,
  prepararHoja,
  procesar,
  type Progreso,
} from "./index";
import { enlaces } from "./modulo";

// inflateSync de verdad, contado: la lectura con partes ya descomprimidas no debe volver a usarlo.
vi.mock("fflate", async (original) => {
  const m = await original<typeof import("fflate")>();
  return { ...m, inflateSync: vi.fn(m.inflateSync) };
});

const datos = (nombre: string) =>
  new Uint8Array(readFileSync(resolve(__dirname, "../../../nucleo/pruebas/importar/datos", nombre)));
const texto = (t: string) => new TextEncoder().encode(t);

function fallaDe(f: () => unknown): ErrorImportacion {
  try {
    f();
  } catch (e) {
    if (e instanceof ErrorImportacion) return e;
    throw e;
  }
  throw new Error("no falló");
}

describe("leer", () => {
  it.each(["libro.xlsx", "libro.xls"])("lee %s como LibreOffice lo guardó", (nombre) => {
    const eventos: Progreso[] = [];
    const r = leer(datos(nombre), (p) => eventos.push(p));
    expect(r.hojas.map((h) => h.nombre)).toEqual(["Notas", "Productos", "Clientes"]);
    expect(r.hojaSugerida).toBe(1);
    const productos = r.hojas[1]!;
    expect(productos.filas[0]).toEqual(Array(5).fill("Inventario de la tienda"));
    expect(productos.filas[2]!.slice(0, 4)).toEqual(["P-001", "Café molido 500 g 1", 18500.5, "2026-01-01"]);
    expect(productos.filasOriginales.slice(0, 3)).toEqual([2, 3, 4]);
    expect(r.hojas[2]!.filas[2]![1]).toBe("Marta Restrepo");
    expect(eventos.at(-1)).toEqual({ fase: "leyendo", hecho: 3, total: 3 });
  });

  it("lee los CSV en Windows-1252 y UTF-16 igual", () => {
    const a = leer(datos("windows1252.csv"));
    const b = leer(datos("utf16.csv"));
    expect(a).toEqual(b);
    expect(a.hojas[0]!.filas[0]).toEqual(["Código", "Descripción", "Precio", "Categoría"]);
  });

  it.each([
    [new Uint8Array(), "archivo_vacio", "El archivo está vacío"],
    [datos("imagen.csv"), "formato_no_soportado", /una imagen PNG/],
    [datos("libro.xlsx").slice(0, 3000), "archivo_corrupto", /parece dañado/],
    [texto("sku,nombre\n"), "sin_filas", /solo tiene una fila/],
  ])("rechaza con su código (%#)", (bytes, codigo, mensaje) => {
    const e = fallaDe(() => leer(bytes as Uint8Array));
    expect(e.codigo).toBe(codigo);
    expect(e.message).toMatch(mensaje);
  });
});

describe("partes de un XLSX descomprimidas aparte", () => {
  const inflados = () => vi.mocked(fflate.inflateSync).mock.calls.length;

  it("las grandes llegan descomprimidas, la lectura no las repite y responde lo mismo", async () => {
    expect(hayFlujosDeDescompresion()).toBe(true);
    const bytes = datos("libro.xlsx");
    const partes = await descomprimirPartesXlsx(bytes);
    // Textos compartidos, estilos y las tres hojas.
    expect(partes.map((p) => p.salida.length)).toEqual([17140, 6624, 2118, 17727, 3505]);
    const antes = inflados();
    const conPartes = leerGuardando(bytes, undefined, partes);
    const solo = inflados() - antes;
    const sinPartes = leerGuardando(bytes);
    // Sin ellas se descomprimen también las cinco grandes; con ellas, solo lo pequeño del paquete.
    expect(inflados() - antes - solo).toBe(solo + 5);
    expect(conPartes).toEqual(sinPartes);
    expect(conPartes.hojas[1]!.filas[2]!.slice(0, 3)).toEqual(["P-001", "Café molido 500 g 1", 18500.5]);
  });

  it.each([
    ["un CSV", texto("sku;nombre\nA;B\n")],
    ["un XLS", datos("libro.xls")],
    ["una plantilla guardada sin comprimir", crearPlantillaExcel("producto")],
    ["un libro cortado", datos("libro.xlsx").slice(0, 3000)],
  ])("de %s no hay partes", async (_, bytes) => {
    expect(await descomprimirPartesXlsx(bytes)).toEqual([]);
  });

  it("una parte dañada queda fuera y la lectura falla igual que sin partes", async () => {
    const bytes = datos("libro.xlsx");
    const [compartidos] = await descomprimirPartesXlsx(bytes);
    // Bytes de relleno en medio de los textos compartidos comprimidos (una vista sobre el archivo).
    const inicio = compartidos!.comprimido.byteOffset - bytes.byteOffset;
    expect(compartidos!.comprimido.buffer).toBe(bytes.buffer);
    const danado = bytes.slice();
    danado.fill(0xff, inicio + 20, inicio + 400);
    const partes = await descomprimirPartesXlsx(danado);
    expect(partes.map((p) => p.salida.length)).not.toContain(17140);
    const conPartes = fallaDe(() => leerGuardando(danado, undefined, partes));
    const sinPartes = fallaDe(() => leerGuardando(danado));
    expect([conPartes.codigo, conPartes.message]).toEqual([sinPartes.codigo, sinPartes.message]);
    expect(conPartes.codigo).toBe("archivo_corrupto");
  });
});

describe("calentarImportacion", () => {
  it("corre una importación completa pequeña sin tocar la lectura guardada", () => {
    const lectura = leerGuardando(datos("libro.xlsx"));
    expect(calentarImportacion(300)).toBe(true);
    const hoja = lectura.hojas[1]!;
    const p = prepararHoja(hoja, "producto");
    const r = procesarGuardada(1, {
      entidad: "producto",
      filaEncabezado: p.filaEncabezado,
      mapeo: p.propuesta.mapeo,
    });
    expect(r.totalSalida).toBeGreaterThan(40);
    expect(r.vistaPrevia[0]).toMatchObject({ sku: "P-001" });
  });
});

describe("mapeo y plantilla", () => {
  it("prepara la hoja con título combinado y propone el mapeo", () => {
    const r = leer(datos("libro.xlsx"));
    const h = prepararHoja(r.hojas[1]!, "producto");
    expect(h.filaEncabezado).toBe(1);
    expect(h.propuesta.mapeo.sku).toBe(0);
    expect(h.propuesta.columnas[2]).toMatchObject({ campo: "precio", confianza: 0.87, nivel: "media" });
    const m = asignarColumna("producto", h.propuesta.mapeo, "costo", 2);
    expect(m.costo).toBe(2);
    expect(m.precio).toBeNull();
  });

  it("preparar una hoja larga da lo mismo que mandarle la hoja entera al núcleo", () => {
    // Encabezado tarde (fila 28) y filas de datos que cambian de forma más allá de la muestra.
    const filas: (string | number | null)[][] = [];
    for (let i = 0; i < 28; i++) filas.push(i % 3 === 0 ? ["Informe de inventario"] : []);
    filas.push(["Código", "Descripción", "Precio venta", "Costo", "Existencia"]);
    for (let i = 0; i < 300; i++)
      filas.push(i < 40 ? [`P-${i}`, `Producto ${i}`, 1000 + i, 700, i] : ["", "", "sin precio", "x", "y"]);
    const hoja = { nombre: "Hoja1", filas, filasOriginales: filas.map((_, i) => i + 1) };
    const completa = enlaces<{
      importarPrepararHoja(h: string, e: string, x: string): string;
    }>().importarPrepararHoja(JSON.stringify(hoja), "producto", "[]");
    const h = prepararHoja(hoja, "producto");
    expect(h.filaEncabezado).toBe(28);
    expect(h.propuesta.mapeo.precio).toBe(2);
    expect(h).toEqual(JSON.parse(completa));
  });

  it("la plantilla de productos se lee de vuelta con sus números", () => {
    const r = leer(crearPlantillaExcel("producto"));
    expect(r.hojas[0]!.nombre).toBe("Datos");
    expect(r.hojas[0]!.filas[0]).toEqual(
      catalogoCampos("producto").map(
        (c) => c.sinonimos[0]!.charAt(0).toUpperCase() + c.sinonimos[0]!.slice(1),
      ),
    );
    expect(r.hojas[0]!.filas[1]![3]).toBe(18500);
  });
});

describe("procesar", () => {
  const filas = [
    ["Código", "Nombre", "Precio"],
    ["caf-001", "Café", "18.500"],
    ["CAF-001", "Café", "19000"],
    ["", "TOTAL GENERAL:", "1"],
  ];
  const entrada = {
    entidad: "producto" as const,
    filas,
    filasOriginales: [1, 2, 3, 4],
    filaEncabezado: 0,
    mapeo: { sku: 0, nombre: 1, precio: 2 },
  };

  it("fusiona, marca totales y arma ítems con ids deterministas", () => {
    const r = procesar(entrada);
    expect(r.resumen).toMatchObject({ total: 3, corregidas: 2, conError: 1, fusionadas: 1 });
    expect(r.filas[2]!.errores.map((e) => e.motivo)).toEqual([
      "Falta código o referencia",
      "Parece una fila de totales: no se importa",
    ]);
    expect(r.filas[2]!.original).toEqual(["", "TOTAL GENERAL:", "1"]);
    expect(r.salida).toHaveLength(1);
    expect(r.salida[0]).toMatchObject({ sku: "caf-001", precio: "18500.0000", fila: 2, stockMinimo: "0" });
    expect(procesar(entrada).salida[0]!.id).toBe(r.salida[0]!.id);
    const csv = new TextDecoder("utf-8", { ignoreBOM: true }).decode(
      csvErrores("producto", ["Código", "Nombre", "Precio"], entrada.mapeo, r.filas),
    );
    expect(csv).toBe(
      "\uFEFFCódigo;Nombre;Precio;Fila;Columna;Motivo;Sugerencia\r\n" +
        ";TOTAL GENERAL:;1;4;Código;Falta código o referencia;Completa el dato en el archivo y vuelve a cargarlo\r\n" +
        ';TOTAL GENERAL:;1;4;;Parece una fila de totales: no se importa;"Si es un dato real, cambia la palabra ""Total"" por otro nombre"\r\n',
    );
  });

  it("avisa el progreso y se cancela en una pausa", () => {
    const muchas = [filas[0]!, ...Array.from({ length: 2500 }, (_, i) => [`S${i}`, "Nombre", "10"])];
    const e = { ...entrada, filas: muchas, filasOriginales: muchas.map((_, i) => i + 1) };
    const eventos: Progreso[] = [];
    procesar(e, (p) => eventos.push(p));
    expect(eventos.map((p) => p.fase)).toEqual([
      "limpiando",
      "limpiando",
      "duplicados",
      "validando",
      "validando",
    ]);
    const c = fallaDe(() => procesar(e, undefined, () => true));
    expect(c.codigo).toBe("cancelado");
    expect(c.message).toBe("Importación cancelada");
  });
});

describe("intérpretes e ids", () => {
  it("interpreta como el núcleo nativo", () => {
    expect(interpretar("dinero", "$ 12.500", "Precio de venta")).toEqual({
      tipo: "valor",
      valor: "12500.0000",
      correcciones: [
        "Precio de venta con símbolo de moneda quitado",
        "Precio de venta con separador de miles eliminado",
      ],
    });
    expect(interpretar("entero", "30 días", "Plazo en días")).toMatchObject({ valor: 30 });
    expect(interpretarDocumento("900123456-7")).toEqual({
      ok: false,
      motivo: "El dígito de verificación 7 no coincide con el NIT 900123456",
      sugerencia: "El dígito correcto para ese NIT sería 8; revisa el número",
    });
    expect(digitoVerificacionNit("900123456")).toBe(8);
    expect(formatearVistaPrevia("1234567.5050", "dinero")).toBe("1.234.567,51");
  });

  it("los ids coinciden con cyrb128 publicado, claves undefined incluidas", () => {
    expect(idDeTexto("")).toBe("027ae52e-cfc7-5621-9593-990d4b41437c");
    expect(
      idDeterminista("existencia", "semilla-1", {
        sku: "CAF-001",
        bodega: "Principal",
        cantidad: "40.0000",
        costoUnitario: "0",
      }),
    ).toBe("fffccddf-e840-54e1-9ec8-80044b696372");
    expect(idDeterminista("x", "", { a: undefined })).toBe(idDeTexto("x||a=undefined"));
    expect(claveImportacion("producto", "omitir", ["a", "b"])).toBe(idDeTexto("producto|omitir|2|a,b"));
    const reporte = csvReporte(
      "cliente",
      [{ id: "a", fila: 7, nombre: "=Ana", documento: "71234567" }],
      [{ id: "a", accion: "rechazado", motivo: "Documento repetido" }],
    );
    expect(Array.from(reporte.slice(0, 3))).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(reporte)).toBe(
      "Fila;Qué pasó;Motivo;Documento;Nombre;Teléfono;Correo\r\n7;Rechazada;Documento repetido;71234567;'=Ana;;\r\n",
    );
  });
});
