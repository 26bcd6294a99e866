// Capturas de la anulación, las devoluciones y la caja cerrada en los tres tamaños de pantalla.
// Solo corre con TOLVENA_CAPTURAS=<carpeta>; las capturas se miran a mano, no se comparan.
import type { Page } from "@playwright/test";
import { capturarEnTamanos, clienteApi, expect, ingresar, test, type ClienteApi } from "./arnes/demo";

const carpeta = process.env.TOLVENA_CAPTURAS;

async function aplicar(api: ClienteApi, tipo: string, payload: Record<string, unknown>) {
  await api.pedir("/sync/comandos", {
    method: "POST",
    headers: { "x-dispositivo-id": "e2e-capturas" },
    body: JSON.stringify({
      comandos: [
        { id: payload.id, tipo, payload, dispositivoId: "e2e-capturas", creadoEn: new Date().toISOString() },
      ],
    }),
  });
}

const capturar = (page: Page, nombre: string) => capturarEnTamanos(page, carpeta!, nombre);

test("capturas de anular, devoluciones y caja cerrada", async ({ page, servicio }) => {
  test.skip(!carpeta, "solo con TOLVENA_CAPTURAS");
  test.setTimeout(120_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  const productos = await api.todo<{ id: string; nombre: string }>("/productos");
  const de = (n: string) => productos.find((p) => p.nombre === n)!.id;
  const terceros = await api.todo<{ id: string; nombre: string }>("/terceros");
  const bodega = (await api.pedir<{ id: string }[]>("/bodegas"))[0]!;
  const turnoId = crypto.randomUUID();
  await aplicar(api, "caja.abrir", { id: turnoId, caja: "Principal", baseEfectivo: "50000" });
  const ventas: string[] = [];
  for (const [i, [tercero, metodo]] of (
    [
      [null, "efectivo"],
      ["María Fernanda Rojas", "credito"],
      ["Carlos Andrés Gómez", "tarjeta"],
      [null, "transferencia"],
    ] as const
  ).entries()) {
    const id = crypto.randomUUID();
    ventas.push(id);
    await aplicar(api, "venta.crear", {
      id,
      serie: "CAJA",
      terceroId: tercero ? terceros.find((t) => t.nombre === tercero)!.id : null,
      bodegaId: bodega.id,
      turnoId,
      lineas: [
        {
          productoId: de("Gaseosa 400 ml"),
          cantidad: String(i + 1),
          precioUnitario: "2800",
          precioIncluyeIva: true,
        },
        { productoId: de("Croissant"), cantidad: "2", precioUnitario: "3500", precioIncluyeIva: true },
      ],
      metodoPago: metodo,
      creadoEn: new Date().toISOString(),
    });
  }
  await api.pedir(`/ventas/${ventas[1]}/devoluciones`, {
    method: "POST",
    body: JSON.stringify({
      id: crypto.randomUUID(),
      motivo: "Llegó sin gas",
      reembolsoMetodo: "efectivo",
      lineas: [
        {
          lineaId: (await api.pedir<{ lineas: { id: string }[] }>(`/ventas/${ventas[1]}`)).lineas[0]!.id,
          cantidad: "1",
        },
      ],
    }),
  });

  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/anular`);
  await ingresar(page, dueno);
  const lista = page.getByRole("list", { name: "Ventas" });
  await expect(lista.getByRole("button")).toHaveCount(4);
  await capturar(page, "anular-lista");
  await lista.getByRole("button").filter({ hasText: "Mostrador" }).last().click();
  const dialogo = page.getByRole("dialog", { name: "Anular venta" });
  await dialogo.getByRole("button", { name: "Anular esta venta" }).click();
  await dialogo.getByLabel("Motivo de la anulación").fill("Se cobró dos veces");
  await capturar(page, "anular-confirmacion");
  await page.context().setOffline(true);
  await dialogo.getByRole("button", { name: "Sí, anular venta" }).click();
  await expect(lista.getByText(/Anulación pendiente/)).toBeVisible();
  await capturar(page, "anular-pendiente-sin-conexion");
  await page.context().setOffline(false);
  await expect(page.getByText("En línea", { exact: true })).toBeVisible();
  await lista.getByRole("button").filter({ hasText: "María" }).click();
  await expect(dialogo.getByText(/^Esta venta tiene devoluciones/)).toBeVisible();
  await capturar(page, "anular-con-devoluciones");
  await page.keyboard.press("Escape");
  await page.getByLabel("Buscar por número o cliente").fill("nadie");
  await capturar(page, "anular-vacia");

  await page.getByRole("button", { name: "Mejor devolver productos" }).click();
  await expect(page).toHaveURL(`${servicio.url}/devoluciones`);
  await page.getByRole("list", { name: "Ventas" }).getByRole("button").nth(2).click();
  const devolver = page.getByRole("dialog", { name: "Devolver venta" });
  await expect(devolver.getByText("Historial")).toBeVisible();
  await devolver.getByLabel("Por productos").check();
  await devolver.getByLabel(/^Gaseosa 400 ml/).fill("1");
  await devolver.getByRole("button", { name: "Registrar devolución" }).click();
  await capturar(page, "devoluciones-credito");
  await page.keyboard.press("Escape");
  await capturar(page, "devoluciones-lista");

  await page.keyboard.press("F3");
  const tarjeta = page.getByRole("region", { name: "Caja", exact: true });
  await tarjeta.getByLabel("Cuenta lo que hay").fill("60000");
  await tarjeta.getByRole("button", { name: "Cerrar turno" }).click();
  const cierre = page.getByRole("dialog", { name: "Cerrar turno" });
  await cierre.getByLabel("Nota de la diferencia").fill("Faltó cambio");
  await cierre.getByRole("button", { name: "Confirmar cierre" }).click();
  await expect(page.getByRole("region", { name: "Turno cerrado" })).toBeVisible();
  await capturar(page, "caja-cerrada");
});

test("capturas de las listas vacías de la empresa de demostración sin ventas", async ({ page, servicio }) => {
  test.skip(!carpeta, "solo con TOLVENA_CAPTURAS");
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/devoluciones`);
  await ingresar(page, servicio.cuentas.get("dueno")!);
  await expect(page.getByText("No hay ventas recientes para devolver.")).toBeVisible();
  await capturar(page, "devoluciones-sin-ventas");
  await page.getByRole("button", { name: "Anular una venta" }).click();
  await expect(page.getByText("No hay ventas con esos datos")).toBeVisible();
  await capturar(page, "anular-sin-ventas");
});
