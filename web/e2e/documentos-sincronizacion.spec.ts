// La configuración e historial de documentos contra el tolvena-servicio real con la empresa de
// demostración: un documento emitido sin conexión queda pendiente y llega al servicio al volver; una
// configuración cambiada en el servicio se adopta en una ejecución nueva cuando nada está pendiente.
import type { BrowserContext, Page } from "@playwright/test";
import { vigilar } from "./servicio";
import {
  abrirCobro,
  arrancarDemo,
  capturarImpresiones,
  clienteApi,
  esperada,
  expect,
  ingresar,
  test,
  tocar,
  type ServicioDemo,
} from "./arnes/demo";

interface Emitido {
  id: string;
  tipo: string;
  numero: string;
  datos: { cliente?: { nombre?: string } };
}
interface Guardado {
  config: { tipoNegocio?: string; textoPie?: string; proveedor?: { nombre?: string } };
  pendienteConfig: boolean;
  historial: Emitido[];
  pendientes: string[];
}

/** Lo que el dispositivo guarda de la empresa (tolvena.documentos.{empresaId}). */
const guardado = (page: Page, empresaId: string) =>
  page.evaluate(
    (clave) => JSON.parse(localStorage.getItem(clave) ?? "null") as Guardado | null,
    `tolvena.documentos.${empresaId}`,
  );

/** Vende una gaseosa con tarjeta y deja a la vista el diálogo de la venta guardada. */
async function venderConTarjeta(page: Page) {
  await tocar(page, "Gaseosa 400 ml");
  const hoja = await abrirCobro(page);
  await hoja.getByRole("radio", { name: "Tarjeta" }).click();
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByRole("heading", { name: /^Venta .+ guardada$/ })).toBeVisible();
  return guardada;
}

test("un documento emitido sin conexión llega al servicio al volver; la configuración del servicio se adopta en una ejecución nueva", async ({
  page,
  context,
}) => {
  test.setTimeout(120_000);
  // Un servicio propio: la configuración que se cambia aquí no debe llegar a otras pruebas.
  const servicio = await arrancarDemo();
  try {
    await probar(page, context, servicio);
  } finally {
    await servicio.parar();
  }
});

async function probar(page: Page, context: BrowserContext, servicio: ServicioDemo) {
  const { pedir: dueno } = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const { id: empresaId } = await dueno<{ id: string }>("/empresas/actual");
  const impresiones = await capturarImpresiones(page);

  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  // Sin nada pendiente, la primera ronda trae la configuración del servicio (la de omisión).
  await expect.poll(async () => (await guardado(page, empresaId))?.config.proveedor?.nombre).toBe("Tolvena");

  // Sin conexión: la venta y su tiquete a nombre de un cliente quedan en el dispositivo.
  await context.setOffline(true);
  await expect(page.getByText(/^Sin conexión/)).toBeVisible();
  let guardada = await venderConTarjeta(page);
  await guardada.getByRole("button", { name: "Otras opciones" }).click();
  await guardada.getByLabel("A nombre de (opcional)").fill("Ana Gómez");
  await expect(guardada.getByLabel("Vista previa")).toContainText("Ana Gómez");
  await guardada.getByRole("button", { name: "Imprimir tiquete" }).click();
  await expect(page.getByText("Mandamos el documento a imprimir")).toBeVisible();
  await expect.poll(async () => (await impresiones()).length).toBe(1);
  expect((await impresiones())[0]).toContain("Ana Gómez");
  const sinConexion = (await guardado(page, empresaId))!;
  const emitido = sinConexion.historial[0]!;
  expect(emitido).toMatchObject({ tipo: "tiquete", datos: { cliente: { nombre: "Ana Gómez" } } });
  expect(sinConexion.pendientes).toEqual([emitido.id]);
  await guardada.getByRole("button", { name: "Nueva venta" }).click();

  // Al volver la conexión el documento sube y sale de los pendientes; el servicio ya lo tiene.
  await context.setOffline(false);
  await expect.poll(async () => (await guardado(page, empresaId))?.pendientes).toEqual([]);
  const repetido = await dueno<{ nuevo: boolean }>("/documentos/emitidos", {
    method: "POST",
    body: JSON.stringify(emitido),
  });
  expect(repetido.nuevo).toBe(false);

  // La configuración cambia en el servicio; en esta ejecución ya se adoptó una vez, así que la
  // nueva llega en la próxima.
  await dueno("/documentos/config", {
    method: "PUT",
    body: JSON.stringify({ tipoNegocio: "distribuidora", textoPie: "Vuelve pronto" }),
  });
  await page.reload();
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await expect
    .poll(async () => (await guardado(page, empresaId))?.config)
    .toMatchObject({ tipoNegocio: "distribuidora", textoPie: "Vuelve pronto" });
  expect((await guardado(page, empresaId))?.historial[0]?.id).toBe(emitido.id);

  // La venta siguiente ya sale con la configuración adoptada: remisión al cobrar, y se puede elegir.
  guardada = await venderConTarjeta(page);
  await expect(guardada.getByRole("button", { name: "Imprimir remisión" })).toBeVisible();
  await guardada.getByRole("button", { name: "Otras opciones" }).click();
  await expect(guardada.getByLabel("Imprimir como")).toBeVisible();
  await expect(guardada.getByLabel("Vista previa")).toContainText("REMISIÓN");
  const otra = vigilar(page);
  await guardada.getByLabel("Imprimir como").selectOption("tiquete");
  await expect(guardada.getByRole("button", { name: "Imprimir tiquete" })).toBeVisible();
  await expect(guardada.getByLabel("Vista previa")).toContainText("Vuelve pronto");
  expect(otra.filter((p) => !esperada(p))).toEqual([]);
}
