// La presentación del marco en los tres tamaños de pantalla, medida en Chromium contra el servicio
// real: el aviso de privacidad nunca tapa "Ingresar", y sin conexión con algo pendiente la barra de
// arriba no ensancha la página. Con TOLVENA_CAPTURAS=<carpeta> guarda además las capturas.
import type { Locator, Page } from "@playwright/test";
import { capturarEnTamanos, expect, ingresar, test, TAMANOS_PANTALLA, tocar, abrirCobro } from "./arnes/demo";

const carpeta = process.env.TOLVENA_CAPTURAS;

/** Lo que hay en el centro del elemento es el elemento mismo (o algo dentro de él): nada lo tapa. */
const descubierto = (l: Locator) =>
  l.evaluate((el) => {
    const r = el.getBoundingClientRect();
    const arriba = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return arriba !== null && el.contains(arriba);
  });

/** Cuánto se pasa la página del ancho de la ventana (0: no se desplaza de lado). */
const desborde = (page: Page) =>
  page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);

test.describe("en una primera visita", () => {
  test.use({ primeraVisita: true });

  test("el aviso de privacidad no tapa 'Ingresar' en ningún tamaño", async ({ page, servicio }) => {
    for (const t of TAMANOS_PANTALLA) {
      await page.setViewportSize({ width: t.ancho, height: t.alto });
      await page.goto(`${servicio.url}/vender`);
      const aviso = page.getByRole("region", { name: "Tu privacidad importa" });
      await expect(aviso).toBeVisible();
      const boton = page.getByRole("button", { name: "Ingresar", exact: true });
      await boton.scrollIntoViewIfNeeded();
      if (carpeta) await page.screenshot({ path: `${carpeta}/ingresar-con-aviso-${t.ancho}x${t.alto}.png` });
      expect.soft(await descubierto(boton), `${t.ancho}x${t.alto}`).toBe(true);
    }
    // Ya dentro, el aviso sigue al pie mientras no se decide (a lo angosto, encima del dock).
    if (carpeta) {
      await page.setViewportSize({ width: 1280, height: 800 });
      await ingresar(page, servicio.cuentas.get("cajero")!);
      await expect(page.locator(".ficha-producto").first()).toBeVisible();
      await capturarEnTamanos(page, carpeta, "aviso-en-vender");
    }
    // Al configurar, los interruptores quedan del lado del texto y los botones al otro.
    if (carpeta) {
      await page
        .getByRole("region", { name: "Tu privacidad importa" })
        .getByRole("button", { name: "Configurar" })
        .click();
      await capturarEnTamanos(page, carpeta, "aviso-configurar");
    }
  });
});

test("sin conexión con lo pendiente, la barra de arriba no ensancha la página", async ({
  page,
  context,
  servicio,
}) => {
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await context.setOffline(true);
  await tocar(page, "Gaseosa 400 ml");
  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  await page
    .getByRole("dialog", { name: "Venta guardada" })
    .getByRole("button", { name: "Nueva venta" })
    .click();
  await expect(page.getByText(/^Sin conexión · \d+ pendientes?$/)).toBeVisible();
  for (const t of TAMANOS_PANTALLA) {
    await page.setViewportSize({ width: t.ancho, height: t.alto });
    expect(await desborde(page), `${t.ancho}x${t.alto}`).toBe(0);
  }
  if (carpeta) await capturarEnTamanos(page, carpeta, "sin-conexion-pendiente");
});
