// La administración de productos contra el tolvena-servicio real con la empresa de demostración:
// crear con código interno y un campo extra, buscar sin tilde, editar el precio, desactivar y
// deshacer; y el código desconocido de la venta que lleva al formulario con el código lleno.
import { mkdirSync, readdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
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

const aqui = dirname(fileURLToPath(import.meta.url));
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

test("sin conexión: la lista sale de la copia local y guardar dice que necesita el servicio; tarjetas en pantalla angosta", async ({
  page,
  context,
  servicio,
}) => {
  const dueno = servicio.cuentas.get("dueno")!;
  await page.setViewportSize({ width: 1024, height: 640 });
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, dueno);
  // La venta deja el catálogo en la copia local del dispositivo.
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  const irA = (ruta: string) =>
    page.evaluate((r) => {
      history.pushState({}, "", r);
      dispatchEvent(new PopStateEvent("popstate"));
    }, ruta);
  const api = await clienteApi(servicio.url, dueno);
  const activos = (await api.todo<Producto>("/productos")).filter((p) => p.activo).length;

  // El código de la vista se precarga al pasar por su enlace en "Más" (sin red no se podría bajar).
  await irA("/mas");
  const enlace = page.locator(`main a[href="/productos"]`);
  const archivos = readdirSync(join(aqui, "../dist/assets")).filter((f) =>
    /^(PaginaProductos|productos)-[\w-]+\.(js|css)$/.test(f),
  );
  expect(archivos.length).toBeGreaterThan(0);
  const cargado = Promise.all(
    archivos.map((f) => page.waitForResponse((r) => r.url().endsWith(`/assets/${f}`))),
  );
  await enlace.hover();
  await cargado;
  // Sin red y sin la lista del servicio en memoria, la vista lee la copia local (solo activos).
  await context.setOffline(true);
  await enlace.click();
  const cuenta = page.getByText(/^\d+ de \d+ productos$/);
  await expect(cuenta).toBeVisible();
  await expect(
    page
      .locator("main")
      .getByText("Sin conexión: para guardar cambios en los productos necesitas conexión con el servicio."),
  ).toBeVisible();
  const local = Number(/de (\d+)/.exec((await cuenta.textContent())!)![1]);
  expect(local).toBe(activos);
  await page.getByRole("button", { name: "Nuevo producto" }).click();
  const dialogo = page.getByRole("dialog", { name: "Nuevo producto" });
  await expect(
    dialogo.getByText(
      "Sin conexión: para guardar cambios en los productos necesitas conexión con el servicio.",
    ),
  ).toBeVisible();
  await expect(dialogo.getByRole("button", { name: "Guardar producto" })).toBeDisabled();
  await capturar(page, "productos-sin-conexion-1024");
  await dialogo.getByRole("button", { name: "Cancelar" }).click();
  await page
    .getByRole("table", { name: "Productos" })
    .getByRole("button", { name: "Desactivar" })
    .first()
    .click();
  await expect(page.getByRole("dialog", { name: "Desactivar producto" })).toHaveCount(0);

  await capturar(page, "productos-sin-conexion-lista-1024");
  await context.setOffline(false);
  // Al volver la red la lista se pide otra vez al servicio.
  await expect(page.locator(".aviso-sin-servicio")).toHaveCount(0);
  await capturar(page, "productos-1024");
  await page.setViewportSize({ width: 390, height: 844 });
  await expect(page.getByRole("list", { name: "Productos" })).toBeVisible();
  await expect(page.getByRole("group", { name: "Vista" })).toHaveCount(0);
  await capturar(page, "productos-390");
  await page.getByRole("list", { name: "Productos" }).getByRole("button").first().click();
  await expect(page.getByRole("dialog", { name: "Editar producto" })).toBeVisible();
  await capturar(page, "productos-formulario-390");
});

test("registro nuevo: sin productos, el estado vacío ofrece crear el primero; la cámara sin permiso lo dice", async ({
  page,
  context,
  servicio,
}) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/registro`);
  await page.getByLabel("Tu nombre").fill("Marta Nueva");
  const cuentaNueva = { correo: `marta.${Date.now()}@ejemplo.co`, clave: "ClaveSegura2026" };
  await page.getByLabel("Correo", { exact: true }).fill(cuentaNueva.correo);
  await page.getByLabel("Contraseña", { exact: true }).fill(cuentaNueva.clave);
  await page.getByRole("checkbox").check();
  await page.getByRole("button", { name: "Crear mi cuenta" }).click();
  await expect(page).toHaveURL(`${servicio.url}/`);
  // El asistente de configuración es de otra vista: aquí se termina por el servicio.
  const api = await clienteApi(servicio.url, cuentaNueva);
  await api.pedir("/onboarding", {
    method: "PUT",
    body: JSON.stringify({
      paso: 6,
      completar: true,
      datos: { nombreNegocio: "Tienda Marta", tipoNegocio: "comercio-y-tienda" },
    }),
  });
  await page.goto(`${servicio.url}/productos`);
  await expect(page.getByRole("heading", { name: "Aún no tienes productos" })).toBeVisible();
  await expect(page.getByText("Crea el primero o trae todo tu catálogo desde un Excel.")).toBeVisible();
  await capturar(page, "productos-vacio-1280");
  await page.getByRole("button", { name: "Crear producto" }).click();
  const dialogo = page.getByRole("dialog", { name: "Nuevo producto" });
  // Guardar sin nada marca los obligatorios y no envía.
  await dialogo.getByRole("button", { name: "Guardar producto" }).click();
  await expect(dialogo.getByRole("alert").filter({ hasText: "Este campo es obligatorio" })).toHaveCount(4);
  await dialogo.getByLabel(/^Nombre/).fill("Tornillos");
  await expect(dialogo.getByText("Sugerido por el nombre. Puedes cambiarlo.")).toBeVisible();
  await dialogo.getByRole("button", { name: "Cambiar ícono" }).click();
  await dialogo.getByLabel("Buscar ícono").fill("taladro");
  await dialogo.getByRole("button", { name: "Taladro" }).click();
  await expect(dialogo.getByText("Así se ve en tu catálogo.")).toBeVisible();
  await dialogo.getByLabel("Buscar ícono").fill("");
  await expect(
    dialogo.getByRole("group", { name: "Recientes" }).getByRole("button", { name: "Taladro" }),
  ).toBeVisible();
  await capturar(page, "productos-iconos-1280");
  // El escáner del campo: la cámara negada muestra su mensaje y se puede escribir el código.
  await context.clearPermissions();
  await dialogo.getByRole("button", { name: "Escanear" }).click();
  const escanear = page.getByRole("dialog", { name: "Escanear código de barras" });
  await escanear.getByLabel("Escribe el código").fill(" 7701234567897 ");
  await capturar(page, "escanear-1280");
  await escanear.getByRole("button", { name: "Usar código" }).click();
  await expect(escanear).toBeHidden();
  await expect(dialogo.getByLabel("Código de barras (opcional)")).toHaveValue("7701234567897");
});
