import { test, expect } from "./servicio";

test("la portada se sirve desde el servicio real con sus enlaces de acceso", async ({
  page,
  servicio,
  problemas,
}) => {
  await page.goto(`${servicio.url}/portada`);
  await expect(page).toHaveTitle("Tolvena");
  await expect(page.locator("html")).toHaveAttribute("lang", "es");
  await expect(page.getByRole("link", { name: "Ingresar" })).toBeVisible();
  await expect(page.getByRole("link", { name: "Crear cuenta" })).toBeVisible();
  expect(problemas).toEqual([]);
});

test("una ruta desconocida de la interfaz responde con la página de entrada", async ({ page, servicio }) => {
  const r = await page.goto(`${servicio.url}/alguna/ruta/profunda`);
  expect(r?.status()).toBe(200);
  await expect(page.locator("#raiz")).toBeAttached();
  const salud = await page.request.get(`${servicio.url}/api/salud`);
  expect(salud.ok()).toBe(true);
  expect(await salud.json()).toMatchObject({ estado: "ok" });
});
