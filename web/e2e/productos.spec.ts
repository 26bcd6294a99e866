// La administración de productos contra el tolvena-servicio real con la empresa de demostración:
// crear con código interno y un campo extra, buscar sin tilde, editar el precio, desactivar y
// deshacer; y el código desconocido de la venta que lleva al formulario con el código lleno.
import { mkdirSync } from "node:fs";
import type { Page } from "@playwright/test";
import { clienteApi, expect, ingresar, test } from "./arnes/demo";

interface Producto {
  id: string;
  nombre: string;
  precio: string;
  activo: boolean;
  codigoBarras?: string;
  campos: Record<string, unknown>;
}

const CAPTURAS = process.env.TOLVENA_CAPTURAS;
async function capturar(page: Page, nombre: string) {
  if (!CAPTURAS) return;
  mkdirSync(CAPTURAS, { recursive: true });
  await page.screenshot({ path: `${CAPTURAS}/${nombre}.png` });
}

test("dueño: crear un producto con código interno y marca, hallarlo por 'cafe', editar el precio, desactivar y deshacer", async ({
  page,
  servicio,
}) => {
  test.setTimeout(120_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/productos`);
  await ingresar(page, dueno);
  await expect(page.getByRole("heading", { name: "Productos", level: 1 })).toBeVisible();
  const cuenta = page.getByText(/^\d+ de \d+ productos$/);
  await expect(cuenta).toBeVisible();
  const total = Number(/de (\d+)/.exec((await cuenta.textContent())!)![1]);
  await capturar(page, "productos-1280");

  await page.getByRole("button", { name: "Nuevo producto" }).click();
  const dialogo = page.getByRole("dialog", { name: "Nuevo producto" });
  await dialogo.getByLabel(/^Nombre/).fill("Café molido de la casa");
  await dialogo.getByLabel(/^Código \(SKU\)/).fill("CAF-CASA");
  await dialogo.getByLabel(/^Categoría/).fill("Despensa");
  await dialogo.getByLabel(/^Precio de venta/).fill("18500");
  await expect(dialogo.getByText("Sugerido por el nombre. Puedes cambiarlo.")).toBeVisible();
  await expect(dialogo.getByText("Base sin IVA $15.546 más IVA $2.954.")).toBeVisible();
  await dialogo.getByRole("button", { name: "Generar código interno" }).click();
  const campoCodigo = dialogo.getByLabel("Código de barras (opcional)");
  await expect(campoCodigo).toHaveValue(/^2\d{12}$/);
  await expect(dialogo.getByText("EAN-13: código interno de tu negocio")).toBeVisible();
  const codigo = await campoCodigo.inputValue();
  // Enter en el campo del código no envía el formulario.
  await campoCodigo.press("Enter");
  await expect(dialogo).toBeVisible();
  await dialogo.getByLabel(/^Marca/).fill("La Montaña");
  await capturar(page, "productos-formulario-1280");
  await dialogo.getByRole("button", { name: "Guardar producto" }).click();
  await expect(page.getByText("Café molido de la casa guardado")).toBeVisible();
  await expect(dialogo).toBeHidden();
  await expect(cuenta).toHaveText(`${total + 1} de ${total + 1} productos`);

  const creado = (await api.todo<Producto>("/productos")).find((p) => p.nombre === "Café molido de la casa")!;
  const leer = async (id: string) => (await api.todo<Producto>("/productos")).find((p) => p.id === id)!;
  expect(creado.codigoBarras).toBe(codigo);
  expect(creado.campos.marca).toBe("La Montaña");
  expect(creado.campos.ficha).toMatchObject({ icono: "grano-cafe" });

  // Buscar sin tilde y editar el precio.
  await page.getByLabel("Buscar productos").fill("cafe");
  const tabla = page.getByRole("table", { name: "Productos" });
  const fila = tabla.getByRole("row", { name: /Café molido de la casa/ });
  await expect(fila).toBeVisible();
  // Todas las filas que quedan tienen "cafe" sin tilde en su texto.
  const filas = await tabla.locator("tbody tr").allTextContents();
  expect(filas.length).toBeGreaterThan(0);
  for (const f of filas)
    expect(
      f
        .normalize("NFD")
        .replace(/[\u0300-\u036f]/g, "")
        .toLowerCase(),
    ).toContain("cafe");
  await expect(cuenta).toHaveText(`${filas.length} de ${total + 1} productos`);
  await fila.getByRole("button", { name: "Editar" }).click();
  const editar = page.getByRole("dialog", { name: "Editar producto" });
  await expect(editar.getByLabel(/^Marca/)).toHaveValue("La Montaña");
  await expect(editar.getByText("Existencias ahora: 0. Se cambian desde Bodega.")).toBeVisible();
  await editar.getByLabel(/^Precio de venta/).fill("19000");
  await editar.getByRole("button", { name: "Guardar producto" }).click();
  await expect(editar).toBeHidden();
  await expect(fila.getByText("$19.000")).toBeVisible();
  await expect.poll(async () => (await leer(creado.id)).precio).toMatch(/^19000(\.0+)?$/);

  // Desactivar y deshacer.
  await fila.getByRole("button", { name: "Desactivar" }).click();
  const confirmar = page.getByRole("dialog", { name: "Desactivar producto" });
  await expect(confirmar.getByText(/^¿Desactivar Café molido de la casa\?/)).toBeVisible();
  await confirmar.getByRole("button", { name: "Sí, desactivar" }).click();
  await expect(page.getByText("Café molido de la casa desactivado")).toBeVisible();
  await expect(fila.getByText(/ · inactivo$/)).toBeVisible();
  expect((await leer(creado.id)).activo).toBe(false);
  await page.getByRole("button", { name: "Deshacer" }).click();
  await expect(fila.getByRole("button", { name: "Desactivar" })).toBeVisible();
  await expect.poll(async () => (await leer(creado.id)).activo).toBe(true);
  // La edición conservó la marca y la ficha.
  const final = await leer(creado.id);
  expect(final.campos.marca).toBe("La Montaña");
  expect(final.codigoBarras).toBe(codigo);
});

test("cajero: un código desconocido en la venta lleva con 'Crear el producto' al formulario con el código lleno", async ({
  page,
  servicio,
}) => {
  const dueno = servicio.cuentas.get("dueno")!;
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, dueno);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await page.getByLabel("Buscar un producto").fill("7701234567897");
  await page.getByLabel("Buscar un producto").press("Enter");
  await expect(page.getByText("El código 7701234567897 no está en tu catálogo.")).toBeVisible();
  await page.getByRole("button", { name: "Crear el producto" }).click();
  await expect(page).toHaveURL(`${servicio.url}/productos`);
  const dialogo = page.getByRole("dialog", { name: "Nuevo producto" });
  await expect(dialogo.getByLabel("Código de barras (opcional)")).toHaveValue("7701234567897");
  await expect(dialogo.getByText("EAN-13: formato válido")).toBeVisible();
});
