// El tablero del día y los informes contra el tolvena-servicio real con la empresa de demostración:
// una venta hecha sin conexión mueve la columna de la hora y "Ventas hechas" al instante y, al volver
// en línea, la cifra no se duplica; un informe exportado a CSV y convertido por LibreOffice tiene las
// columnas y los totales del panel. Con TOLVENA_CAPTURAS guarda capturas de las dos vistas.
import type { Download, Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { unzipSync, strFromU8 } from "fflate";
import { abrirCobro, clienteApi, expect, ingresar, test, tocar } from "./arnes/demo";

// El dispositivo está en Colombia, como la empresa de demostración: las horas del servicio y las
// de las ventas en cola son las mismas.
test.use({ timezoneId: "America/Bogota" });

const columnaActual = (page: Page) => page.locator(".hoy-horas__columna--actual");
const ventasHechas = (page: Page) => page.locator("[data-prueba=ventas-hechas]");

/** Total en pesos de un texto "$12.345" (o del primer monto de una etiqueta). */
const pesos = (texto: string) => Number(/\$([\d.]+)/.exec(texto)?.[1]?.replace(/\./g, "") ?? NaN);

test("tablero: una venta sin conexión suma a su hora y a Ventas hechas al instante y no se duplica al sincronizar", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(180_000);
  const duena = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, duena);
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, duena);
  await expect(page.getByRole("heading", { name: "Ventas de hoy" })).toBeVisible();
  // "Por cobrar" muestra lo que el servicio tiene abierto, con tantas facturas como cuentas.
  const abiertas = await api.todo<{ saldo: string }>("/cartera/cuentas?estado=abierta");
  expect(abiertas.length).toBeGreaterThan(0);
  const porCobrar = page.getByRole("region", { name: "Por cobrar" });
  await expect(porCobrar.getByText(`${abiertas.length} facturas`)).toBeVisible();
  const totalCartera = abiertas.reduce((s, c) => s + Number(c.saldo), 0);
  await expect(porCobrar.locator(".cobrar-total")).toHaveText(
    "$" + String(Math.round(totalCartera)).replace(/\B(?=(\d{3})+(?!\d))/g, "."),
  );
  await expect(page.getByRole("heading", { level: 1 })).toHaveText(
    /^Buen(os días|as tardes|as noches), .+\.$/,
  );

  // La meta se guarda en el dispositivo y el anillo aparece; una tarea se marca hecha.
  await expect(page.getByRole("button", { name: "Fijar meta" })).toBeDisabled();
  await page.getByLabel("Meta del mes en pesos").fill("12.345.678 pesos");
  await expect(page.getByLabel("Meta del mes en pesos")).toHaveValue("12345678");
  await page.getByRole("button", { name: "Fijar meta" }).click();
  await expect(page.getByText("Meta guardada")).toBeVisible();
  await expect(page.getByText(/ de \$12,3 M$/)).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem("tolvena.meta"))).toBe('{"objetivo":"12345678"}');
  const tareas = page.getByRole("region", { name: "Necesita tu atención" });
  await expect(tareas.getByText("1 pendientes")).toBeVisible();
  await tareas.getByRole("button", { name: "Revisar: Reponer 5 productos" }).click();
  await expect(page.getByText("Tarea hecha")).toBeVisible();
  await expect(tareas.getByRole("button", { name: "Hecho: Reponer 5 productos" })).toBeDisabled();
  await expect(tareas.getByText("0 pendientes")).toBeVisible();

  const hechasAntes = Number(await ventasHechas(page).textContent());
  const hora = await page.evaluate(() => new Date().getHours());
  // La columna de la hora actual puede no existir todavía (sin ventas a esta hora).
  const columnaHora = page.locator(`.hoy-horas__columna[data-hora="${hora}"]`);
  const totalHoraAntes = (await columnaHora.count())
    ? pesos((await columnaHora.getAttribute("aria-label"))!)
    : 0;

  // Se vende sin conexión desde la vista de vender (navegación dentro de la aplicación).
  await page.getByRole("link", { name: "Ir a vender" }).click();
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await context.setOffline(true);
  await tocar(page, "Gaseosa 400 ml");
  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Exacto" }).click();
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(
    guardada.getByText("Quedó en este dispositivo. Se envía sola cuando vuelva el internet."),
  ).toBeVisible();
  await guardada.getByRole("button", { name: "Nueva venta" }).click();

  await page.getByRole("link", { name: "Hoy" }).first().click();
  await expect(ventasHechas(page)).toHaveText(String(hechasAntes + 1));
  await expect(columnaActual(page)).toHaveAttribute("data-hora", String(hora));
  await expect
    .poll(async () => pesos((await columnaActual(page).getAttribute("aria-label"))!))
    .toBe(totalHoraAntes + 2800);

  // De vuelta en línea la cola sale; el servicio ya cuenta la venta y el tablero no la suma dos veces.
  await context.setOffline(false);
  await expect(page.getByText("En línea", { exact: true })).toBeVisible();
  await expect
    .poll(async () => {
      const r = await api.pedir<{ ventasPorHora: { hora: number; cantidad: number }[] }>("/resumen/hoy");
      return r.ventasPorHora.reduce((s, h) => s + h.cantidad, 0);
    })
    .toBe(hechasAntes + 1);
  await page.reload();
  await expect(page.getByRole("heading", { name: "Ventas de hoy" })).toBeVisible();
  await expect(ventasHechas(page)).toHaveText(String(hechasAntes + 1));
  await expect(columnaActual(page)).toHaveAttribute("data-hora", String(hora));
  expect(pesos((await columnaHora.getAttribute("aria-label"))!)).toBe(totalHoraAntes + 2800);
});

/** Celdas de la primera hoja de un .xlsx, fila por fila (texto y números como texto). */
function leerXlsx(ruta: string): string[][] {
  const zip = unzipSync(readFileSync(ruta));
  const compartidos = [
    ...strFromU8(zip["xl/sharedStrings.xml"] ?? new Uint8Array()).matchAll(/<si>(.*?)<\/si>/gs),
  ].map((m) => [...m[1]!.matchAll(/<t[^>]*>(.*?)<\/t>/gs)].map((t) => t[1]).join(""));
  const hoja = strFromU8(zip["xl/worksheets/sheet1.xml"]!);
  const filas: string[][] = [];
  for (const fila of hoja.matchAll(/<row[^>]*>(.*?)<\/row>/gs)) {
    const celdas: string[] = [];
    for (const c of fila[1]!.matchAll(/<c r="([A-Z]+)\d+"([^>]*?)(?:\/>|>(.*?)<\/c>)/gs)) {
      const columna = c[1]!.split("").reduce((n, l) => n * 26 + l.charCodeAt(0) - 64, 0) - 1;
      const valor = /<v>(.*?)<\/v>/s.exec(c[3] ?? "")?.[1] ?? "";
      celdas[columna] = / t="s"/.test(c[2]!) ? compartidos[Number(valor)]! : valor;
    }
    filas.push(Array.from(celdas, (x) => x ?? ""));
  }
  return filas;
}

test("informes: el CSV exportado, convertido por LibreOffice, tiene las columnas y los totales del panel", async ({
  page,
  servicio,
}) => {
  test.setTimeout(180_000);
  await page.goto(`${servicio.url}/informes`);
  await ingresar(page, servicio.cuentas.get("dueno")!);
  await expect(page.getByRole("heading", { name: "Informes", level: 1 })).toBeVisible();
  // Seis indicadores del periodo.
  await expect(page.locator(".informes-indicador")).toHaveCount(6);

  // El inventario valorizado de la demostración trae existencias, costos y una fila de totales.
  const panel = page.locator("section.informes-panel", {
    has: page.getByRole("heading", { name: "Inventario valorizado" }),
  });
  const tabla = panel.getByRole("region", { name: "Tabla de inventario valorizado" });
  await expect(tabla.locator("tbody tr").first()).toBeVisible();
  const encabezados = await tabla.locator("thead th").allTextContents();
  const totales = await tabla.locator("tfoot td").allTextContents();

  const dir = mkdtempSync(join(tmpdir(), "tolvena-csv-"));
  try {
    const [descarga] = await Promise.all([
      page.waitForEvent("download"),
      panel.getByRole("button", { name: "Exportar CSV" }).click(),
    ]);
    const nombre = (descarga as Download).suggestedFilename();
    expect(nombre).toMatch(/^inventario-valorizado_\d{4}-\d{2}-\d{2}_\d{4}-\d{2}-\d{2}\.csv$/);
    const csv = join(dir, nombre);
    await descarga.saveAs(csv);
    const bytes = readFileSync(csv);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(bytes.toString("utf8").endsWith("\r\n")).toBe(true);

    // Separador ";", comillas dobles, UTF-8, desde la fila 1, idioma español de Colombia (coma decimal).
    execFileSync(
      "soffice",
      [
        `-env:UserInstallation=file://${dir}/perfil`,
        "--headless",
        "--infilter=CSV:59,34,76,1,,9226",
        "--convert-to",
        "xlsx",
        "--outdir",
        dir,
        csv,
      ],
      { stdio: "pipe", timeout: 120_000 },
    );
    const xlsx = readdirSync(dir).find((f) => f.endsWith(".xlsx"))!;
    const filas = leerXlsx(join(dir, xlsx));
    expect(filas[0]).toEqual(encabezados);
    const ultima = filas.at(-1)!;
    // Los totales de la hoja son los del panel: el dinero en pesos, los conteos tal cual y la
    // participación como número (LibreOffice leyó la coma decimal).
    encabezados.forEach((etiqueta, i) => {
      const enPanel = totales[i] ?? "";
      if (enPanel === "") return expect(ultima[i] ?? "").toBe("");
      if (enPanel.startsWith("$")) return expect(Number(ultima[i])).toBe(pesos(enPanel));
      if (enPanel.endsWith(" %"))
        return expect(Number(ultima[i])).toBeCloseTo(Number(enPanel.replace(" %", "").replace(",", ".")), 1);
      expect(Number(ultima[i]), etiqueta).toBe(Number(enPanel.replace(",", ".")));
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }

  // Un rango propio de 400 días se rechaza con su aviso y no llega al servicio; 399 sí.
  const pedidos: string[] = [];
  page.on("request", (r) => {
    if (r.url().includes("/api/informes/")) pedidos.push(new URL(r.url()).searchParams.get("desde") ?? "");
  });
  await page.getByLabel("Periodo", { exact: true }).selectOption({ label: "Personalizado" });
  await page.getByLabel("Hasta", { exact: true }).fill("2026-02-05");
  await page.getByLabel("Desde", { exact: true }).fill("2025-01-01");
  await expect(page.getByRole("alert")).toHaveText("El periodo no puede pasar de 400 días.");
  expect(pedidos).not.toContain("2025-01-01");
  await page.getByLabel("Hasta", { exact: true }).fill("2026-02-04");
  await expect(page.getByRole("alert")).toHaveCount(0);
  await expect.poll(() => pedidos.includes("2025-01-01")).toBe(true);
  await expect(page.locator(".informes-indicador")).toHaveCount(6);
});

test("capturas de Hoy e Informes en tres tamaños y dos temas, y Hoy de un cajero", async ({
  page,
  browser,
  servicio,
}) => {
  const destino = process.env.TOLVENA_CAPTURAS;
  test.skip(!destino, "solo con TOLVENA_CAPTURAS");
  test.setTimeout(180_000);
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, servicio.cuentas.get("dueno")!);
  await expect(page.getByRole("heading", { name: "Ventas de hoy" })).toBeVisible();
  // Un día con algo de movimiento: dos ventas y una meta fijada.
  await page.getByRole("link", { name: "Ir a vender" }).click();
  for (const productos of [
    ["Gaseosa 400 ml", "Croissant"],
    ["Arroz 1 kg", "Chocolatina", "Agua sin gas 600 ml"],
  ]) {
    for (const p of productos) await tocar(page, p);
    const hoja = await abrirCobro(page);
    await hoja.getByRole("button", { name: "Exacto" }).click();
    await hoja.getByRole("button", { name: "Confirmar venta" }).click();
    await page
      .getByRole("dialog", { name: "Venta guardada" })
      .getByRole("button", { name: "Nueva venta" })
      .click();
  }
  await page.getByRole("link", { name: "Hoy" }).first().click();
  await page.getByLabel("Meta del mes en pesos").fill("15000000");
  await page.getByRole("button", { name: "Fijar meta" }).click();
  await expect(page.getByText("Meta guardada")).toBeVisible();
  for (const tema of ["light", "dark"]) {
    await page.evaluate((t) => localStorage.setItem("tolvena.tema", JSON.stringify(t)), tema);
    for (const [ancho, alto] of [
      [1280, 800],
      [1024, 640],
      [390, 844],
    ] as const) {
      await page.setViewportSize({ width: ancho, height: alto });
      for (const [camino, nombre, listo] of [
        ["/", "hoy", "Ventas de hoy"],
        ["/informes", "informes", "Ventas en el tiempo"],
      ] as const) {
        await page.goto(`${servicio.url}${camino}`);
        await expect(page.getByRole("heading", { name: listo })).toBeVisible();
        // Sin marcadores de carga y con las cifras animadas ya en su valor.
        await expect(page.locator(".marcador-carga")).toHaveCount(0);
        if (nombre === "hoy")
          await expect
            .poll(() =>
              page
                .locator(".hoy-ventas__total")
                .evaluate((e) => e.textContent === e.getAttribute("aria-label")),
            )
            .toBe(true);
        await page.screenshot({
          path: join(destino!, `${nombre}-${ancho}x${alto}-${tema}.png`),
          fullPage: true,
        });
      }
    }
  }
  // Un cajero ve su parte del día (en otro contexto, con su propia sesión): saludo sin cifras del
  // negocio, la caja y sus tareas.
  const otro = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const cajero = await otro.newPage();
  await cajero.goto(`${servicio.url}/ingreso`);
  await ingresar(cajero, servicio.cuentas.get("cajero")!);
  await expect(cajero.getByText("Aquí tienes lo tuyo para hoy.")).toBeVisible();
  await expect(cajero.getByRole("heading", { name: "Caja" })).toBeVisible();
  await expect(cajero.getByRole("heading", { name: "Ventas de hoy" })).toHaveCount(0);
  await cajero.screenshot({ path: join(destino!, "hoy-cajero-1280x800-light.png"), fullPage: true });
  await otro.close();
});
