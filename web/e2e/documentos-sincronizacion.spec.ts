// La configuración e historial de documentos contra el tolvena-servicio real con la empresa de
// demostración: un documento emitido sin conexión queda pendiente y llega al servicio al volver; una
// configuración cambiada en el servicio se adopta en una ejecución nueva cuando nada está pendiente.
import { test as base, expect as expectBase, type Page } from "@playwright/test";
import { arrancarServicio, vigilar, type Servicio } from "./servicio";

interface CuentaDemo {
  correo: string;
  clave: string;
}

function cuentasDemo(salida: string): Map<string, CuentaDemo> {
  const m = new Map<string, CuentaDemo>();
  for (const l of salida.matchAll(/^\s+(\w+): (\S+@\S+)\s+clave: (\S+)$/gm))
    m.set(l[1]!, { correo: l[2]!, clave: l[3]! });
  return m;
}

const expect = expectBase.configure({ timeout: 20_000 });

/** Fallas esperadas mientras el navegador está sin conexión, y las peticiones que corta una recarga. */
const esperada = (p: string) =>
  p.includes("ERR_INTERNET_DISCONNECTED") || p.endsWith("net::ERR_ABORTED") || p.includes("Failed to fetch");

const test = base.extend<
  { problemas: string[] },
  { servicio: Servicio & { cuentas: Map<string, CuentaDemo> } }
>({
  servicio: [
    // eslint-disable-next-line no-empty-pattern
    async ({}, usar) => {
      const s = await arrancarServicio(["--demo"]);
      await expect.poll(() => cuentasDemo(s.salida()).size, { timeout: 10_000 }).toBe(6);
      await usar({ ...s, cuentas: cuentasDemo(s.salida()) });
      await s.parar();
    },
    { scope: "worker" },
  ],
  problemas: [
    async ({ page }, usar) => {
      const problemas = vigilar(page);
      await usar(problemas);
      const sinConexion = problemas.some((p) => p.includes("ERR_INTERNET_DISCONNECTED"));
      const restantes = problemas.filter(
        (p) => !esperada(p) && !(sinConexion && p.startsWith("consola: Failed to load resource")),
      );
      expect(restantes, "errores de consola o peticiones fallidas").toEqual([]);
    },
    { auto: true },
  ],
});

/** Cliente directo del servicio con la sesión de una cuenta (para preparar y verificar). */
async function clienteApi(url: string, cuenta: CuentaDemo) {
  const r = await fetch(`${url}/api/auth/login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ correo: cuenta.correo, clave: cuenta.clave }),
  });
  const { accessToken } = (await r.json()) as { accessToken: string };
  return async <T>(ruta: string, init: RequestInit = {}): Promise<T> => {
    const res = await fetch(`${url}/api${ruta}`, {
      ...init,
      headers: { authorization: `Bearer ${accessToken}`, "content-type": "application/json" },
    });
    if (!res.ok) throw new Error(`${ruta}: ${res.status} ${await res.text()}`);
    return (await res.json()) as T;
  };
}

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

async function ingresar(page: Page, cuenta: CuentaDemo) {
  await page.getByLabel("Correo", { exact: true }).fill(cuenta.correo);
  await page.getByLabel("Contraseña", { exact: true }).fill(cuenta.clave);
  await page.getByRole("button", { name: "Ingresar", exact: true }).click();
}

/** Vende una gaseosa con tarjeta y deja a la vista el diálogo de la venta guardada. */
async function venderConTarjeta(page: Page) {
  await page.getByLabel("Buscar un producto").fill("Gaseosa 400 ml");
  await page.getByRole("button", { name: /^Gaseosa 400 ml(,|$)/ }).click();
  await page.getByLabel("Buscar un producto").fill("");
  await page.getByRole("button", { name: /^Cobrar \$/ }).click();
  const turno = page.getByRole("dialog", { name: "Abre la caja para cobrar" });
  const hoja = page.getByRole("dialog", { name: "Cobrar la venta" });
  await expect(turno.or(hoja)).toBeVisible();
  if (await turno.isVisible()) await turno.getByRole("button", { name: "Abrir con $0" }).click();
  await hoja.getByRole("radio", { name: "Tarjeta" }).click();
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByRole("heading", { name: /^Venta .+ guardada$/ })).toBeVisible();
  return guardada;
}

test("un documento emitido sin conexión llega al servicio al volver; la configuración del servicio se adopta en una ejecución nueva", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(120_000);
  const dueno = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const { id: empresaId } = await dueno<{ id: string }>("/empresas/actual");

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
});
