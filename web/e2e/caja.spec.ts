// El turno de caja completo contra el tolvena-servicio real con la empresa de demostración: abrir
// con una base contada, vender en efectivo con propina, un retiro sin conexión que cambia lo que
// debe haber al instante y no se cuenta dos veces al llegar, cerrar con diferencia y nota, imprimir
// el comprobante (la impresión se captura) y descargar el tiquete como texto.
import type { Locator, Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  abrirCobro,
  capturarImpresiones,
  clienteApi,
  comandosEnviados,
  expect,
  ingresar,
  test,
  tocar,
} from "./arnes/demo";

/** El importe de una fila "etiqueta / valor" de una tarjeta de la caja. */
const fila = (dentro: Locator, etiqueta: string) =>
  dentro
    .locator(".caja__fila")
    .filter({ has: dentro.page().getByText(etiqueta, { exact: true }) })
    .locator("span")
    .nth(1);

interface EstadoTurno {
  turno: { id: string; estado: string; valorContado?: string; nota?: string } | null;
  resumen: { cajaEsperada: string; retiros: string; propinas: Record<string, string> } | null;
  movimientos: { id: string; tipo: string; valor: string }[];
  ultimoCierre: {
    turno: { id: string; valorEsperado: string; valorContado: string; nota: string | null };
  } | null;
}

/** Imprime la página a PDF como lo haría el diálogo del sistema y la pasa a PNG cuando se pide. */
async function aPdf(page: Page, html: string, imagen: string) {
  // La página capturada ya trae el alto del papel que le fijó la aplicación antes de imprimir.
  await page.setContent(html);
  const dir = mkdtempSync(join(tmpdir(), "tolvena-caja-"));
  try {
    const pdf = join(dir, "pagina.pdf");
    await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
    const info = execFileSync("pdfinfo", [pdf], { encoding: "utf8" });
    const salida = process.env.TOLVENA_IMAGENES_DOCUMENTOS;
    if (salida) {
      execFileSync("pdftoppm", ["-png", "-r", "110", "-singlefile", pdf, join(dir, "pagina")]);
      copyFileSync(join(dir, "pagina.png"), join(salida, imagen));
    }
    return {
      paginas: Number(/Pages:\s+(\d+)/.exec(info)?.[1]),
      anchoMm: (Number(/Page size:\s+([\d.]+) x/.exec(info)?.[1]) * 25.4) / 72,
      altoMm: (Number(/Page size:\s+[\d.]+ x ([\d.]+)/.exec(info)?.[1]) * 25.4) / 72,
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test("turno de caja: base contada, venta con propina, retiro sin conexión, cierre con diferencia e impresión", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(180_000);
  const impresiones = await capturarImpresiones(page);
  const cajero = servicio.cuentas.get("cajero")!;
  const api = await clienteApi(servicio.url, cajero);
  const enviados = comandosEnviados(page);

  await page.goto(`${servicio.url}/caja`);
  await ingresar(page, cajero);
  await expect(page).toHaveURL(`${servicio.url}/caja`);

  // Base de 120.000: diez billetes de 10.000 con Mayús + flecha arriba y uno de 20.000 tocado.
  const abrir = page.getByRole("region", { name: "Abrir turno" });
  await expect(abrir.getByText("La caja está cerrada")).toBeVisible();
  await abrir.getByRole("button", { name: "$10.000", exact: true }).press("Shift+ArrowUp");
  await abrir.getByRole("button", { name: "$20.000", exact: true }).click();
  await expect(abrir.getByLabel("Efectivo inicial")).toHaveValue("120.000");
  await expect(abrir.getByText("Total contado: 11 piezas contadas")).toBeVisible();
  // Con doble clic: abrir y confirmar el cierre encolan un comando cada uno.
  await abrir.getByRole("button", { name: "Abrir turno" }).dblclick();
  await expect(page.getByText("Turno abierto. Buen día de ventas.")).toBeVisible();
  const turno = page.getByRole("region", { name: "Caja", exact: true });
  await expect(fila(turno, "Debe haber")).toHaveText("$120.000");
  await expect.poll(async () => (await api.pedir<EstadoTurno>("/caja/turnos/actual")).turno?.id).toBeTruthy();
  const turnoId = (await api.pedir<EstadoTurno>("/caja/turnos/actual")).turno!.id;

  // Venta en efectivo con propina: 2.800 + 3.500 = 6.300, propina 1.000, total 7.300.
  await page.keyboard.press("F2");
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await tocar(page, "Gaseosa 400 ml");
  await tocar(page, "Croissant");
  await page.getByRole("button", { name: "Cliente, descuento y propina" }).click();
  await page.getByRole("switch", { name: /^Propina voluntaria/ }).click();
  await page.getByLabel("Valor de la propina en pesos").fill("1000");
  await expect(page.getByRole("button", { name: "Cobrar $7.300" })).toBeVisible();
  const hoja = await abrirCobro(page);
  await hoja.getByLabel("Otro monto").fill("10000");
  await expect(hoja.locator(".cobro-vuelto")).toHaveText("Vuelto $2.700");
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  const titulo = guardada.getByRole("heading", { name: /^Venta .+ guardada$/ });
  await expect(titulo).toBeVisible();
  await expect(guardada.getByText("Número definitivo confirmado por el servidor.")).toBeVisible();

  // El tiquete impreso y descargado como texto.
  await guardada.getByRole("button", { name: "Imprimir tiquete" }).click();
  await expect(page.getByText("Mandamos el documento a imprimir")).toBeVisible();
  await expect.poll(async () => (await impresiones()).length).toBe(1);
  const tiquete = (await impresiones())[0]!;
  expect(tiquete).toContain("TIQUETE DE VENTA");
  expect(tiquete).toContain("Croissant");
  expect(tiquete).toContain("$7.300");
  await guardada.getByRole("button", { name: "Otras opciones" }).click();
  const [descarga] = await Promise.all([
    page.waitForEvent("download"),
    guardada.getByRole("button", { name: "Descargar texto" }).click(),
  ]);
  const numero = /Venta (\S+) guardada/.exec((await titulo.textContent()) ?? "")![1]!;
  expect(descarga.suggestedFilename()).toBe(`${numero}.txt`);
  const texto = readFileSync((await descarga.path())!, "utf8");
  expect(texto).toMatch(/Propina\s+\$1\.000/);
  expect(texto).toMatch(/TOTAL\s+\$7\.300/);
  await guardada.getByRole("button", { name: "Nueva venta" }).click();

  // De vuelta en la caja: la venta suma 7.300 (la propina en efectivo queda en el cajón, aparte).
  await page.keyboard.press("F3");
  await expect(page).toHaveURL(`${servicio.url}/caja`);
  const resumen = page.getByRole("region", { name: "Resumen del turno" });
  await expect(fila(turno, "Debe haber")).toHaveText("$127.300");
  await expect(fila(resumen, "Ventas en efectivo")).toHaveText("$6.300");
  await expect(fila(resumen, "Propina en efectivo")).toHaveText("$1.000");

  // Un retiro sin conexión aparece primero y cambia "Debe haber" enseguida.
  await context.setOffline(true);
  await expect(page.getByText(/^Sin conexión/)).toBeVisible();
  const movimientos = page.getByRole("region", { name: "Movimientos del turno" });
  await movimientos.getByRole("button", { name: "Registrar retiro o ingreso" }).click();
  const dialogo = page.getByRole("dialog", { name: "Retiro o ingreso de caja" });
  await dialogo.getByRole("button", { name: "Guardar movimiento" }).click();
  await expect(dialogo.getByText("Escribe un valor mayor a cero.")).toBeVisible();
  await dialogo.getByLabel("Valor").fill("20000");
  await dialogo.getByLabel("Valor").blur();
  await expect(dialogo.getByLabel("Valor")).toHaveValue("20.000");
  await dialogo.getByLabel("Detalle (opcional)").fill("al banco");
  await dialogo.getByRole("button", { name: "Guardar movimiento" }).click();
  await expect(dialogo).toBeHidden();
  await expect(fila(turno, "Debe haber")).toHaveText("$107.300");
  await expect(fila(resumen, "Retiros")).toHaveText("$20.000");
  await expect(movimientos.getByText("1 registrados")).toBeVisible();
  await expect(movimientos.locator("li").first()).toContainText("-$20.000");

  // Al volver la conexión el retiro llega una vez y la vista no lo cuenta dos veces.
  await context.setOffline(false);
  await expect
    .poll(async () => (await api.pedir<EstadoTurno>("/caja/turnos/actual")).movimientos.length, {
      timeout: 30_000,
    })
    .toBe(1);
  const enServicio = await api.pedir<EstadoTurno>("/caja/turnos/actual");
  expect(Number(enServicio.resumen!.cajaEsperada)).toBe(107_300);
  expect(Number(enServicio.resumen!.propinas.efectivo)).toBe(1000);
  await expect(page.getByText("En línea", { exact: true })).toBeVisible();
  await expect(fila(turno, "Debe haber")).toHaveText("$107.300");
  await expect(movimientos.getByText("1 registrados")).toBeVisible();

  // Cierre con 100.000 contados: faltan 7.300 y la nota es obligatoria.
  await turno.getByRole("button", { name: "Agregar un billete de $100.000" }).click();
  await expect(turno.getByText("Faltan")).toBeVisible();
  await turno.getByRole("button", { name: "Cerrar turno" }).click();
  const cierre = page.getByRole("dialog", { name: "Cerrar turno" });
  await expect(fila(cierre, "Faltan")).toHaveText("$7.300");
  await expect(cierre.getByRole("button", { name: "Confirmar cierre" })).toBeDisabled();
  await cierre.getByLabel("Nota de la diferencia").fill("  vuelto mal dado en la tarde  ");
  await cierre.getByRole("button", { name: "Confirmar cierre" }).dblclick();
  await expect(page.getByText("Turno cerrado. Ya puedes imprimir el comprobante.")).toBeVisible();
  const cerrado = page.getByRole("region", { name: "Turno cerrado" });
  await expect(fila(cerrado, "Debía haber")).toHaveText("$107.300");
  await expect(fila(cerrado, "Contaste")).toHaveText("$100.000");
  await expect(cerrado.getByText("Nota: vuelto mal dado en la tarde")).toBeVisible();
  await expect
    .poll(async () => (await api.pedir<EstadoTurno>("/caja/turnos/actual")).ultimoCierre?.turno.id, {
      timeout: 30_000,
    })
    .toBe(turnoId);
  const alCerrar = await api.pedir<EstadoTurno>("/caja/turnos/actual");
  expect(alCerrar.turno).toBeNull();
  expect(Number(alCerrar.ultimoCierre!.turno.valorEsperado)).toBe(107_300);
  expect(Number(alCerrar.ultimoCierre!.turno.valorContado)).toBe(100_000);
  expect(alCerrar.ultimoCierre!.turno.nota).toBe("vuelto mal dado en la tarde");
  expect([enviados("caja.abrir"), enviados("caja.cerrar")]).toEqual([1, 1]);

  // El comprobante de cierre sale por la impresora simple de tiquetes.
  await cerrado.getByRole("button", { name: "Imprimir comprobante" }).click();
  await expect.poll(async () => (await impresiones()).length).toBe(2);
  const comprobante = (await impresiones())[1]!;
  for (const t of [
    "Cierre de caja",
    "Efectivo inicial",
    "$120.000",
    "Propina cobrada (no es venta)",
    "Propina en efectivo",
    "Retiros",
    "$20.000",
    "Debe haber",
    "$107.300",
    "Diferencia",
    "Nota: vuelto mal dado en la tarde",
  ])
    expect(comprobante, t).toContain(t);
  expect(comprobante).toMatch(/Total<\/span>\s*<span>\$100\.000/);

  // Las dos páginas impresas, pasadas a PDF como las imprimiría Chromium: un rollo de 80 mm.
  // La vista es más baja que cualquier tiquete: el alto medido es el del contenido, como en el
  // marco oculto de impresión.
  const hojas = await context.newPage();
  await hojas.setViewportSize({ width: 303, height: 50 });
  for (const [html, imagen] of [
    [tiquete, "caja-tiquete.png"],
    [comprobante, "caja-comprobante.png"],
  ] as const) {
    const p = await aPdf(hojas, html, imagen);
    expect(p.paginas, imagen).toBe(1);
    expect(Math.abs(p.anchoMm - 80), imagen).toBeLessThan(0.5);
    // Un rollo, no una hoja: el comprobante es corto y el tiquete no llega al alto de respaldo.
    expect(p.altoMm, imagen).toBeLessThan(imagen === "caja-comprobante.png" ? 120 : 290);
  }
  await hojas.close();
});
