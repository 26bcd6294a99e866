// Hojas de etiquetas contra el tolvena-servicio real: elegir productos y copias, asignar un código
// interno a uno sin código, imprimir y leer el PDF impreso con zbarimg. El PDF se hace con
// page.pdf sobre el documento que la vista manda a imprimir, al tamaño de página que declara.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "@playwright/test";
import { capturarImpresiones, clienteApi, expect, ingresar, test } from "./arnes/demo";

interface Producto {
  id: string;
  nombre: string;
  codigoBarras?: string;
}

/** Imprime el HTML a PDF y devuelve el tamaño de página (puntos) y los códigos que lee zbarimg. */
async function leerPdf(navegador: Browser, html: string) {
  const dir = mkdtempSync(join(tmpdir(), "tolvena-etiquetas-"));
  try {
    const pagina = await navegador.newPage();
    await pagina.setContent(html);
    const pdf = join(dir, "hoja.pdf");
    writeFileSync(pdf, await pagina.pdf({ preferCSSPageSize: true, printBackground: true }));
    await pagina.close();
    const info = execFileSync("pdfinfo", [pdf], { encoding: "utf8" });
    const tamano = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(info)!;
    const paginas = Number(/Pages:\s+(\d+)/.exec(info)![1]);
    execFileSync("pdftoppm", ["-r", "300", "-png", pdf, join(dir, "p")]);
    const codigos: string[] = [];
    for (const f of readdirSync(dir)
      .filter((n) => n.endsWith(".png"))
      .sort()) {
      let salida = "";
      try {
        salida = execFileSync("zbarimg", ["-q", "--raw", join(dir, f)], { encoding: "utf8" });
      } catch {
        // zbarimg termina con 4 cuando la imagen no tiene códigos
      }
      codigos.push(...salida.split("\n").filter(Boolean));
    }
    // zbarimg informa una sola vez un mismo código repetido en una imagen: se comparan códigos distintos.
    return {
      ancho: Number(tamano[1]),
      alto: Number(tamano[2]),
      paginas,
      codigos: [...new Set(codigos)].sort(),
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function fila(page: Page, nombre: string) {
  return page.getByRole("list", { name: "Productos" }).getByRole("listitem").filter({ hasText: nombre });
}

test("dueño: etiquetas en A4 y en rollo con un código interno asignado, leídas del PDF impreso", async ({
  page,
  servicio,
  browser,
}) => {
  test.setTimeout(120_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  const productos = await api.todo<Producto>("/productos");
  const arroz = productos.find((p) => p.nombre === "Arroz 1 kg")!;
  const cafe = productos.find((p) => p.nombre === "Café molido 500 g")!;
  const huevos = productos.find((p) => p.nombre === "Huevos AA x 30")!;
  expect(huevos.codigoBarras).toBeUndefined();
  const impresiones = await capturarImpresiones(page);

  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/productos/etiquetas`);
  await ingresar(page, dueno);
  await expect(page.getByRole("heading", { name: "Etiquetas", level: 1 })).toBeVisible();
  const imprimir = page.getByRole("button", { name: "Imprimir" });
  await expect(imprimir).toBeDisabled();

  // Huevos no tiene código: su casilla está deshabilitada hasta que se le asigna uno interno.
  const filaHuevos = await fila(page, "Huevos AA x 30");
  await expect(filaHuevos.getByRole("checkbox")).toBeDisabled();
  await filaHuevos.getByRole("button", { name: "Generar código" }).click();
  await expect(page.getByText("Código interno asignado")).toBeVisible();
  await expect(filaHuevos.getByRole("checkbox")).toBeEnabled();
  const huevosAhora = (await api.todo<Producto>("/productos")).find((p) => p.id === huevos.id)!;
  expect(huevosAhora.codigoBarras).toMatch(/^2\d{12}$/);

  await (await fila(page, "Arroz 1 kg")).getByRole("checkbox").check();
  await page.getByLabel("Copias de Café molido 500 g").fill("2");
  await filaHuevos.getByRole("checkbox").check();
  await page.getByLabel("Hoja A4 (3 x 7)").check();
  const vista = page.frameLocator('iframe[title="Vista previa de las etiquetas"]');
  await expect(vista.getByRole("region", { name: "Página 1" })).toBeVisible();
  await expect(vista.getByRole("img", { name: `Código de barras ${cafe.codigoBarras}` })).toHaveCount(2);
  if (process.env.TOLVENA_CAPTURAS)
    await page.screenshot({ path: `${process.env.TOLVENA_CAPTURAS}/etiquetas-1280.png` });
  await expect(imprimir).toBeEnabled();
  await imprimir.click();
  await expect.poll(async () => (await impresiones()).length).toBe(1);
  const a4 = await leerPdf(browser, (await impresiones())[0]!);
  expect([Math.round(a4.ancho), Math.round(a4.alto)]).toEqual([595, 842]);
  expect(a4.paginas).toBe(1);
  expect(a4.codigos).toEqual([arroz.codigoBarras!, cafe.codigoBarras!, huevosAhora.codigoBarras!].sort());
  expect((await impresiones())[0]!.match(/aria-label="Código de barras /g)).toHaveLength(4);

  // En rollo cada etiqueta es su propia página de 50 × 30 mm.
  await page.getByRole("button", { name: "Quitar selección" }).click();
  await expect(imprimir).toBeDisabled();
  await page.getByLabel("Rollo 50 x 30 mm").check();
  await page.getByLabel("Copias de Arroz 1 kg").fill("2");
  await imprimir.click();
  await expect.poll(async () => (await impresiones()).length).toBe(2);
  const rollo = await leerPdf(browser, (await impresiones())[1]!);
  expect([Math.round(rollo.ancho), Math.round(rollo.alto)]).toEqual([142, 85]);
  expect(rollo.paginas).toBe(2);
  expect(rollo.codigos).toEqual([arroz.codigoBarras!]);
  if (process.env.TOLVENA_CAPTURAS) {
    await page.setViewportSize({ width: 390, height: 844 });
    await page.screenshot({ path: `${process.env.TOLVENA_CAPTURAS}/etiquetas-390.png`, fullPage: true });
  }
});
