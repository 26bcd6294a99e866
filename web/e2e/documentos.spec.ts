// Las páginas de documentos que arma el núcleo, impresas a PDF por Chromium real: un tiquete en
// rollo de 80 mm y un comprobante en A4. Sin servicio: la página se carga con setContent.
import { test, expect } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { ajustarPaginaAlContenido } from "../src/nucleo/documentos-pagina";

type Nucleo = {
  documentosGenerar(j: string): string | { error: string };
  documentosEtiquetas(j: string): string | { error: string };
};

async function cargarNucleo(): Promise<Nucleo> {
  const dir = fileURLToPath(new URL("../src/nucleo/wasm/", import.meta.url));
  const modulo = (await import(pathToFileURL(join(dir, "nucleo.mjs")).href)) as {
    default: (o: { wasmBinary: Uint8Array }) => Promise<Nucleo>;
  };
  return modulo.default({ wasmBinary: readFileSync(join(dir, "nucleo.wasm")) });
}

const config = {
  empresa: {
    nombreComercial: "Tienda La Esquina",
    razonSocial: "Comercializadora Esquina S.A.S.",
    nit: "900123456",
    digitoVerificacion: "7",
    regimen: "responsable_iva",
    direccion: "Calle 10 # 20-30",
    ciudad: "Bogotá",
    telefono: "3001234567",
  },
  resolucion: { numero: "18760000001", fecha: "2026-01-15", prefijo: "C1", desde: "1", hasta: "5000" },
  politicaCambios: "Cambios dentro de los 30 días con el tiquete.",
};

function datos(tipo: string) {
  return {
    id: "0193a000-0000-7000-8000-000000000001",
    tipo,
    serie: "C1",
    numero: "C1-000123",
    fecha: "2026-03-01T20:15:00.000Z",
    cajero: "Ana",
    cliente: {
      nombre: "María Pérez <b>",
      documento: "52123456",
      direccion: "Cra 7 # 8-9",
      telefono: "3109876543",
    },
    lineas: Array.from({ length: 8 }, (_, i) => ({
      descripcion: `Producto de prueba número ${i + 1}`,
      cantidad: String(i + 1),
      unitario: "11900",
      tipoImpuesto: "iva",
      tarifa: "19",
      nota: i === 0 ? "sin cebolla" : "",
    })),
    pagos: [{ metodo: "Efectivo", valor: "428400" }],
    recibido: "450000",
  };
}

function paginasPdf(pdf: string): { paginas: number; ancho: number; alto: number } {
  const info = execFileSync("pdfinfo", [pdf], { encoding: "utf8" });
  const paginas = Number(/Pages:\s+(\d+)/.exec(info)?.[1]);
  const [, ancho, alto] = /Page size:\s+([\d.]+) x ([\d.]+)/.exec(info) ?? [];
  return { paginas, ancho: Number(ancho), alto: Number(alto) };
}

const MM_EN_PUNTOS = 72 / 25.4;
const casos = [
  { tipo: "tiquete", ancho: "80", anchoMm: 80, altoMm: null, imagen: "documentos-tiquete.png" },
  { tipo: "factura", ancho: "a4", anchoMm: 210, altoMm: 297, imagen: "documentos-factura.png" },
];

for (const caso of casos) {
  test(`un ${caso.tipo} se imprime en papel de ${caso.anchoMm} mm`, async ({ page }) => {
    const nucleo = await cargarNucleo();
    const r = nucleo.documentosGenerar(
      JSON.stringify({
        datos: datos(caso.tipo),
        config: { ...config, plantillas: { [caso.tipo]: { ancho: caso.ancho } } },
      }),
    );
    expect(typeof r).toBe("string");
    const doc = JSON.parse(r as string) as { html: string; modelo: { ancho: string } };
    expect(doc.modelo.ancho).toBe(caso.ancho);

    const errores: string[] = [];
    page.on("console", (m) => m.type() === "error" && errores.push(m.text()));
    page.on("request", (q) => errores.push(`petición inesperada: ${q.url()}`));
    await page.setContent(doc.html);
    await page.evaluate(ajustarPaginaAlContenido as () => void);

    // El texto escapado se ve tal cual y el código de barras se dibuja.
    await expect(page.getByText("María Pérez <b>")).toBeVisible();
    await expect(page.locator("svg[aria-label='C1-000123'] rect").first()).toBeAttached();
    const anchoCuerpo = await page.evaluate(() => document.body.getBoundingClientRect().width);
    const altoContenidoMm = await page.evaluate(() => (document.documentElement.scrollHeight * 25.4) / 96);
    expect(Math.abs(anchoCuerpo - (caso.anchoMm * 96) / 25.4)).toBeLessThan(1);

    const dir = mkdtempSync(join(tmpdir(), "tolvena-doc-"));
    try {
      const pdf = join(dir, "doc.pdf");
      await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
      const p = paginasPdf(pdf);
      expect(p.paginas).toBe(1);
      expect(Math.abs(p.ancho - caso.anchoMm * MM_EN_PUNTOS)).toBeLessThan(1.5);
      if (caso.altoMm !== null) expect(Math.abs(p.alto - caso.altoMm * MM_EN_PUNTOS)).toBeLessThan(1.5);
      // Un rollo mide lo que mide su contenido (hasta 2 mm de holgura), en una sola página.
      else expect(Math.abs(p.alto - altoContenidoMm * MM_EN_PUNTOS)).toBeLessThan(2 * MM_EN_PUNTOS);
      // Imagen de la página para revisar a ojo (fuera del repositorio).
      const salida = process.env.TOLVENA_IMAGENES_DOCUMENTOS;
      if (salida) {
        execFileSync("pdftoppm", ["-png", "-r", "110", "-singlefile", pdf, join(dir, "pagina")]);
        execFileSync("cp", [join(dir, "pagina.png"), join(salida, caso.imagen)]);
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    expect(errores).toEqual([]);
  });
}

const disenos = [
  { diseno: "a4", copias: 22, paginas: 2, anchoMm: 210, altoMm: 297 },
  { diseno: "rollo", copias: 3, paginas: 3, anchoMm: 50, altoMm: 30 },
];
for (const caso of disenos) {
  test(`las etiquetas en ${caso.diseno} llenan ${caso.paginas} páginas de ${caso.anchoMm} × ${caso.altoMm} mm`, async ({
    page,
  }) => {
    const nucleo = await cargarNucleo();
    const r = nucleo.documentosEtiquetas(
      JSON.stringify({
        diseno: caso.diseno,
        productos: [
          {
            nombre: "Arroz diana 500 g",
            codigoBarras: "7702004003508",
            precio: "2500",
            copias: String(caso.copias),
          },
        ],
      }),
    );
    expect(typeof r).toBe("string");
    const hoja = JSON.parse(r as string) as { html: string };
    await page.setContent(hoja.html);
    await expect(page.getByRole("img", { name: "Código de barras 7702004003508" }).first()).toBeVisible();
    const dir = mkdtempSync(join(tmpdir(), "tolvena-etiquetas-"));
    try {
      const pdf = join(dir, "etiquetas.pdf");
      await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
      const p = paginasPdf(pdf);
      expect(p.paginas).toBe(caso.paginas);
      expect(Math.abs(p.ancho - caso.anchoMm * MM_EN_PUNTOS)).toBeLessThan(1.5);
      expect(Math.abs(p.alto - caso.altoMm * MM_EN_PUNTOS)).toBeLessThan(1.5);
      const salida = process.env.TOLVENA_IMAGENES_DOCUMENTOS;
      if (salida) {
        execFileSync("pdftoppm", ["-png", "-r", "110", "-f", "1", "-singlefile", pdf, join(dir, "pagina")]);
        execFileSync("cp", [
          join(dir, "pagina.png"),
          join(salida, `documentos-etiquetas-${caso.diseno}.png`),
        ]);
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
}
