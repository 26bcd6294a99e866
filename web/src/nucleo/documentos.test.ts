import { describe, expect, it } from "vitest";
import {
  dividirPrecuenta,
  documentoMuestra,
  generarDocumento,
  generarDocumentoDeVenta,
  hojaEtiquetas,
  leerFichas,
  paginaTiquete,
  plantillaResuelta,
  resumenTiquete,
  svgCodigo128,
  svgEan,
  tiposActivos,
  tiposDocumento,
  usaTiqueteSimple,
  type DatosDocumento,
} from "./documentos";

const datos: DatosDocumento = {
  id: "0193a000-0000-7000-8000-000000000001",
  tipo: "tiquete",
  serie: "CAJA",
  numero: "CAJA-000007",
  fecha: "2026-03-01T20:15:00Z",
  lineas: [{ descripcion: "Gaseosa <b>", cantidad: "1", unitario: "119", tipoImpuesto: "iva", tarifa: "19" }],
  pagos: [{ metodo: "Efectivo", valor: "119" }],
  recibido: "1000",
};

describe("documentos desde la fachada", () => {
  it("arma modelo, página y texto de unos datos", () => {
    const d = generarDocumento(datos, { fichas: {} });
    expect(d.modelo.titulo).toBe("Tiquete de venta");
    expect(d.modelo.ancho).toBe("80");
    expect(d.modelo.bloques).toContainEqual({
      tipo: "fila",
      izq: "IVA 19% (base $100)",
      der: "$19",
      estilo: "normal",
    });
    expect(d.totales.total).toBe("119.0000");
    expect(d.html).toContain("<title>Tiquete de venta CAJA-000007</title>");
    expect(d.html).toContain("Gaseosa &lt;b&gt;");
    expect(d.texto.split("\n").every((l) => [...l].length <= 48)).toBe(true);
    expect(d.texto).toMatch(/^Cambio +\$881$/m);
  });

  it("rechaza con un mensaje claro un importe que no es número", () => {
    const malo = { ...datos, lineas: [{ descripcion: "x", cantidad: "1", unitario: "mil" }] };
    expect(() => generarDocumento(malo)).toThrow("lineas.0.unitario no es un número decimal");
  });

  it("copia a la página las fichas que lee del elemento raíz", () => {
    const raiz = document.createElement("div");
    raiz.style.setProperty("--paleta-tinta", " #123456 ");
    raiz.style.setProperty("--papel-80", "79mm");
    const fichas = leerFichas(["--paleta-tinta", "--papel-80", "--no-existe"], raiz);
    expect(fichas).toEqual({ "--paleta-tinta": "#123456", "--papel-80": "79mm" });
    const html = generarDocumento(datos, { fichas }).html;
    expect(html).toContain(":root{--paleta-tinta:#123456;--papel-80:79mm;}"); // en el orden de las fichas
  });

  it("imprime remisión al cobrar en una distribuidora y tiquete cuando se apaga", () => {
    expect(tiposActivos({ tipoNegocio: "distribuidora" }).alCobrar).toBe("remision");
    const sin = tiposActivos({ tipoNegocio: "distribuidora", documentosActivos: ["cotizacion"] });
    expect(sin.alCobrar).toBe("tiquete");
    expect(sin.activos).not.toContain("remision");
    expect(tiposDocumento()).toHaveLength(13);
    expect(plantillaResuelta(undefined, "factura").secciones.cliente_contacto).toBe(true);
  });

  it("arma una cotización desde la venta con su fecha de validez", () => {
    const d = generarDocumentoDeVenta(
      {
        id: "v",
        numero: "COT-000003",
        fecha: "2026-03-01T15:00:00Z",
        metodo: "efectivo",
        lineas: [{ descripcion: "Pintura", cantidad: "2", unitario: "45000", ivaPorcentaje: "19" }],
      },
      { tipo: "cotizacion", fichas: {} },
    );
    expect(d.datos.extras?.validez).toBe("16 de marzo de 2026");
    expect(d.modelo.bloques).toContainEqual({
      tipo: "fila",
      izq: "Válida hasta",
      der: "16 de marzo de 2026",
      estilo: "normal",
    });
  });

  it("divide la pre-cuenta en partes iguales", () => {
    const pre = {
      ...datos,
      tipo: "precuenta",
      lineas: [{ descripcion: "Cena", cantidad: "1", unitario: "100000" }],
    };
    const partes = dividirPrecuenta(pre, 3);
    expect(partes.map((p) => p.lineas[0]?.unitario)).toEqual(["33333.3333", "33333.3333", "33333.3334"]);
    expect(partes.map((p) => p.numero)).toEqual(["CAJA-000007-1", "CAJA-000007-2", "CAJA-000007-3"]);
    expect(documentoMuestra("tiquete", "2026-03-01T00:00:00Z").numero).toBe("C1-000001");
  });

  it("arma el tiquete simple y decide cuándo usarlo", () => {
    const r = resumenTiquete(datos, { empresa: { nombreComercial: "La Esquina" } });
    expect(r).toMatchObject({ empresa: "La Esquina", numero: "CAJA-000007", total: "$119" });
    const html = paginaTiquete({ ...r, lineas: [{ cantidad: "", descripcion: "<b>", total: "$1" }] }, {});
    expect(html).toContain("<span> &lt;b&gt;</span>");
    expect(usaTiqueteSimple("tiquete", "80", true)).toBe(true);
    expect(usaTiqueteSimple("tiquete", "58", true)).toBe(false);
  });

  it("dibuja códigos y hojas de etiquetas", () => {
    expect(svgEan("036000291452")).toContain('aria-label="Código de barras 0036000291452"');
    expect(svgEan("ABC-1")).toBeNull();
    expect(svgCodigo128("CAJA-1")).toContain("<svg");
    expect(svgCodigo128("")).toBeNull();
    const hoja = hojaEtiquetas(
      [{ nombre: "Arroz", codigoBarras: "7702004003508", precio: "2500", copias: 22 }],
      "a4",
      {},
    );
    expect(hoja.paginas.map((p) => p.length)).toEqual([21, 1]);
    expect(hoja.paginas[0]?.[0]).toEqual({ nombre: "Arroz", codigo: "7702004003508", precio: "$2.500" });
    expect(hoja.html).toContain('aria-label="Página 2"');
  });
});

describe("configuración de documentos", () => {
  it("rechaza la que no cumple las reglas del registro, con sus campos", () => {
    expect(() => generarDocumento(datos, { config: { validezCotizacionDias: 0 }, fichas: {} })).toThrow(
      /validezCotizacionDias/,
    );
    const d = generarDocumento(datos, { config: {}, fichas: {} });
    expect(d.emitido).toMatchObject({
      id: datos.id,
      tipo: "tiquete",
      numero: "CAJA-000007",
      total: "119.0000",
    });
  });
});
