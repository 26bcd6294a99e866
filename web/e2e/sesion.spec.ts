// Sesión y marco contra el tolvena-servicio real.
import { test, expect } from "./servicio";

test("abrir /vender sin sesión lleva a /ingreso?redirigir=/vender y / lleva a la portada", async ({
  page,
  servicio,
}) => {
  await page.goto(`${servicio.url}/vender`);
  await expect(page).toHaveURL(`${servicio.url}/ingreso?redirigir=/vender`);
  await expect(page.getByRole("heading", { name: "Bienvenida de nuevo" })).toBeVisible();
  await page.goto(`${servicio.url}/`);
  await expect(page).toHaveURL(`${servicio.url}/portada`);
});
