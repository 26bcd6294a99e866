// Capturas del pago dividido con una parte fiada y de su devolución (lo que baja la deuda y lo que
// se entrega) en los tres tamaños de pantalla. Solo corre con TOLVENA_CAPTURAS=<carpeta>; las
// capturas se miran a mano, no se comparan.
import type { Page } from "@playwright/test";
import { abrirCobro, capturarEnTamanos, clienteApi, expect, ingresar, test, tocar } from "./arnes/demo";

const carpeta = process.env.TOLVENA_CAPTURAS;
const capturar = (page: Page, nombre: string) => capturarEnTamanos(page, carpeta!, nombre);

test("capturas del pago dividido con fiado y de su devolución", async ({ page, servicio }) => {
  test.skip(!carpeta, "solo con TOLVENA_CAPTURAS");
  test.setTimeout(120_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  await api.pedir("/terceros", {
    method: "POST",
    body: JSON.stringify({
      nombre: "Lucía Mixta",
      cupoCredito: "5000000",
      plazoDias: 10,
      tipos: ["cliente"],
    }),
  });

  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, dueno);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  // Dos vinos y una gaseosa: $92.800, de los que se fían $90.000.
  await tocar(page, "Vino tinto 750 ml");
  await tocar(page, "Vino tinto 750 ml");
  await tocar(page, "Gaseosa 400 ml");
  await page.getByRole("button", { name: "Cliente, descuento y propina" }).click();
  await page.getByLabel("Cliente", { exact: true }).fill("lucia");
  await page.getByRole("button", { name: /^Lucía Mixta/ }).click();
  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Dividir el pago entre varios métodos" }).click();
  await hoja.getByLabel("Monto en efectivo").fill("2800");
  await hoja.getByRole("button", { name: "Completar con fiado" }).click();
  await expect(hoja.getByText("El pago cubre el total")).toBeVisible();
  await capturar(page, "dividido-fiado");
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByText("Número definitivo confirmado por el servidor.")).toBeVisible();
  await guardada.getByRole("button", { name: "Nueva venta" }).click();

  await page.goto(`${servicio.url}/devoluciones`);
  await page.getByRole("list", { name: "Ventas" }).getByRole("button").first().click();
  const devolver = page.getByRole("dialog", { name: "Devolver venta" });
  await expect(devolver.getByText(/^Esta venta aún debe \$90\.000\./)).toBeVisible();
  await expect(
    devolver.getByText("De eso, $90.000 bajan la deuda y $2.800 se entregan al cliente."),
  ).toBeVisible();
  await capturar(page, "devolucion-con-fiado");
  await devolver.getByLabel("Por productos").check();
  await devolver.getByLabel(/^Vino tinto 750 ml/).fill("1");
  await expect(devolver.getByText("Todo baja la deuda: no se entrega dinero.")).toBeVisible();
  await capturar(page, "devolucion-con-fiado-parcial");
});
