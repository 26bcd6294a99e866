// El asistente de una empresa nueva contra el tolvena-servicio real: registro, los siete pasos de un
// restaurante con propina, dos productos a mano y un cajero invitado, la venta de uno de ellos con su
// tiquete (razón social, NIT con dígito y ciudad escritos en el asistente), y la reanudación en el
// mismo paso con los mismos datos después de cerrar la página, también sin el avance del servicio.
import type { Page } from "@playwright/test";
import AxeBuilder from "@axe-core/playwright";
import { mkdirSync } from "node:fs";
import { abrirCobro, capturarImpresiones, clienteApi, expect, ingresar, tocar, test } from "./arnes/demo";

// Con TOLVENA_CAPTURAS, cada paso se fotografía a 1280×800, 1024×640 y 390×844 en esa carpeta.
const CAPTURAS = process.env.TOLVENA_CAPTURAS;
const TAMANOS = [
  { width: 1280, height: 800 },
  { width: 1024, height: 640 },
  { width: 390, height: 844 },
];
async function capturar(page: Page, nombre: string) {
  if (!CAPTURAS) return;
  mkdirSync(CAPTURAS, { recursive: true });
  const antes = page.viewportSize();
  for (const t of TAMANOS) {
    await page.setViewportSize(t);
    await page.screenshot({ path: `${CAPTURAS}/${nombre}-${t.width}x${t.height}.png`, fullPage: true });
  }
  if (antes) await page.setViewportSize(antes);
}

/** Revisión de accesibilidad de la pantalla actual (axe-core): sin violaciones. */
async function accesible(page: Page, donde: string) {
  // El tiquete de muestra es un documento aislado sin scripts: queda por fuera.
  const r = await new AxeBuilder({ page })
    .exclude("iframe.asistente__tiquete")
    .options({ iframes: false })
    .analyze();
  const v = r.violations.map((x) => `${x.id}: ${x.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  expect(v, `accesibilidad en ${donde}`).toEqual([]);
}

/** El paso guardado en la copia del dispositivo, o null si no hay copia. */
const pasoDeLaCopia = (page: Page) =>
  page.evaluate(() => {
    const copia = Object.entries(localStorage).find(([k]) => k.startsWith("tolvena.asistente."))?.[1];
    return copia ? (JSON.parse(copia) as { paso: string }).paso : null;
  });

async function registrar(page: Page, url: string, correo: string, clave: string) {
  await page.goto(`${url}/registro`);
  await page.getByLabel("Tu nombre").fill("Marta Dueña");
  await page.getByLabel("Correo", { exact: true }).fill(correo);
  await page.getByLabel("Contraseña", { exact: true }).fill(clave);
  await page.getByRole("checkbox").check();
  await page.getByRole("button", { name: "Crear mi cuenta" }).click();
  await expect(page.getByRole("heading", { name: "¿Qué tipo de negocio tienes?" })).toBeVisible();
}

const titulo = (page: Page, t: string) =>
  expect(page.getByRole("heading", { name: t, level: 1 })).toBeVisible();
const continuar = (page: Page) => page.getByRole("button", { name: "Continuar" }).click();
const guardado = (page: Page) => expect(page.getByText("✓ Progreso guardado")).toBeVisible();

test("de registrarse a vender: los siete pasos de un restaurante y el tiquete con los datos escritos", async ({
  page,
  servicio,
}) => {
  test.setTimeout(180_000);
  const impresiones = await capturarImpresiones(page);
  const marca = Date.now();
  const correo = `marta.${marca}@ejemplo.co`;
  await registrar(page, servicio.url, correo, "ClaveSegura2026");
  await expect(page.getByText("Paso 1 de 7")).toBeVisible();
  await expect(page.getByRole("button", { name: "Continuar" })).toBeDisabled();
  await capturar(page, "1-tipo");
  await accesible(page, "1-tipo");

  // Tipo: las flechas dan la vuelta; restaurante enciende la propina.
  const tipos = page.getByRole("radiogroup", { name: "Tipo de negocio" });
  await tipos.getByRole("radio", { name: /Tienda o comercio/ }).click();
  await page.keyboard.press("ArrowLeft");
  await expect(tipos.getByRole("radio", { name: /Otro tipo de negocio/ })).toHaveAttribute(
    "aria-checked",
    "true",
  );
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  await expect(tipos.getByRole("radio", { name: /Restaurante o cafetería/ })).toHaveAttribute(
    "aria-checked",
    "true",
  );
  await continuar(page);

  // Empresa: el NIT guarda solo dígitos y su dígito de verificación se calcula al escribir.
  await titulo(page, "Los datos de tu empresa");
  await expect(page.getByRole("button", { name: "Continuar" })).toBeDisabled();
  await page.getByLabel("Razón social o nombre del negocio").fill("Café La Ceiba SAS");
  await page.getByLabel("NIT o cédula (solo números)").fill("900.123.456");
  await expect(page.getByLabel("NIT o cédula (solo números)")).toHaveValue("900123456");
  await expect(page.getByLabel("Dígito de verificación")).toHaveText("8");
  await page.getByLabel("Régimen").selectOption({ label: "Responsable de IVA" });
  await page.getByLabel("Dirección").fill("Calle 10 # 4-20");
  await page.getByRole("combobox", { name: "Ciudad" }).fill("medellin");
  await page.getByRole("option", { name: "Medellín, Antioquia" }).click();
  await page.getByLabel("Teléfono").fill("300 12");
  await page.getByLabel("Correo del negocio").click();
  await expect(page.getByText("El teléfono parece incompleto.")).toBeVisible();
  await expect(page.getByRole("button", { name: "Continuar" })).toBeDisabled();
  await page.getByLabel("Teléfono").fill("604 444 5566");
  await page.getByLabel("Correo del negocio").fill("hola@ceiba.co");
  const vista = page.frameLocator('iframe[title="Vista previa del tiquete"]');
  await expect(vista.locator("body")).toContainText("Café La Ceiba SAS");
  await expect(vista.locator("body")).toContainText("NIT 900.123.456-8");
  await capturar(page, "2-empresa");
  await accesible(page, "2-empresa");
  await page.getByRole("button", { name: "Ver mi tiquete" }).click();
  await expect(page.getByRole("dialog", { name: "Así se verá tu tiquete" })).toBeVisible();
  await capturar(page, "2-empresa-tiquete");
  await page.getByRole("dialog").getByRole("button", { name: "Cerrar" }).click();
  await continuar(page);

  // Marca: un color sugerido.
  await titulo(page, "Ponle tu sello");
  await page.getByRole("group", { name: "Sugeridos" }).getByRole("button").first().click();
  await expect(page.getByRole("group", { name: "Sugeridos" }).getByRole("button").first()).toHaveAttribute(
    "aria-pressed",
    "true",
  );
  // Logo: se reduce en el navegador (WebP) y sale en la vista previa del tiquete.
  const png = Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==",
    "base64",
  );
  await page
    .locator('input[type="file"]')
    .setInputFiles({ name: "logo.png", mimeType: "image/png", buffer: png });
  await expect(page.getByRole("img", { name: "Logo de tu empresa" })).toHaveAttribute(
    "src",
    /^data:image\/webp;base64,/,
  );
  await expect(vista.locator("img").first()).toHaveAttribute("src", /^data:image\/webp;base64,/);
  await capturar(page, "3-marca");
  await accesible(page, "3-marca");
  await continuar(page);

  // Venta: dos cajas, la propina sugerida ya encendida, la serie en mayúsculas.
  await titulo(page, "¿Cómo vendes?");
  // La bodega guarda su propio valor; la sugerencia del tipo es solo una ayuda.
  await expect(page.getByText("Sugerido: Cocina y despensa")).toBeVisible();
  await expect(page.getByLabel("Nombre de la bodega principal")).toHaveValue("Bodega principal");
  await page.getByLabel("Nombre de la bodega principal").fill("Cocina y despensa");
  await expect(page.getByRole("switch", { name: "Propina sugerida" })).toBeChecked();
  await page.getByRole("button", { name: "Una caja más" }).click();
  await expect(page.getByLabel("Cajas para cobrar")).toHaveValue("2");
  await page.getByLabel("Serie de tus documentos").fill("ce-1");
  await expect(page.getByLabel("Serie de tus documentos")).toHaveValue("CE1");
  await capturar(page, "4-venta");
  await accesible(page, "4-venta");
  await continuar(page);

  // Productos: dos desde un CSV con el diálogo de importación, y después dos a mano.
  await titulo(page, "Carga tus primeros productos");
  await page.getByRole("radio", { name: /Importar desde Excel/ }).click();
  await page.getByRole("button", { name: "Elegir archivo" }).click();
  const dialogo = page.getByRole("dialog", { name: "Importar tus productos" });
  await dialogo.getByLabel("Elige un archivo de Excel (.xlsx, .xls) o CSV").setInputFiles({
    name: "mis-productos.csv",
    mimeType: "text/csv",
    buffer: Buffer.from(
      "Código;Nombre;Categoría;Precio\nCAF-1;Café de origen;Bebidas;9000\nCAF-2;Pandebono;Platos;1800\n",
    ),
  });
  await dialogo.getByRole("button", { name: "Revisar datos" }).click();
  await dialogo.getByRole("button", { name: "Continuar" }).click();
  await dialogo.getByRole("button", { name: "Importar ahora" }).click();
  await expect(dialogo.getByText("Importación terminada.")).toBeVisible();
  await capturar(page, "5-productos-importados");
  await dialogo.getByRole("button", { name: "Cerrar" }).click();
  await expect(dialogo).toHaveCount(0);
  await expect(page.getByText("Ya importaste 2 productos.")).toBeVisible();
  await page.getByRole("radio", { name: /Crearlos a mano/ }).click();
  await page.getByRole("textbox", { name: "Producto 1" }).fill("Tinto campesino");
  await page.getByLabel("Precio").first().fill("2.500");
  await expect(page.getByLabel("Precio").first()).toHaveValue("2500");
  await page.getByRole("button", { name: "Agregar otro" }).click();
  await page.getByRole("textbox", { name: "Producto 2" }).fill("Empanada de pipián");
  await page.getByLabel("Precio").nth(1).fill("3000");
  await capturar(page, "5-productos");
  await accesible(page, "5-productos");
  await continuar(page);

  // Equipo: un cajero invitado; los mensajes salen después del primer intento.
  await titulo(page, "Invita a tu equipo");
  await page.getByRole("button", { name: "Agregar persona" }).click();
  await expect(page.getByText("Escribe el nombre.")).toBeVisible();
  const correoCajero = `ana.${marca}@ejemplo.co`;
  await page.getByLabel("Nombre", { exact: true }).fill("  Ana Cajera ");
  await page.getByLabel("Correo", { exact: true }).fill(correoCajero);
  await page.getByRole("button", { name: "Agregar persona" }).click();
  await expect(page.getByText(`${correoCajero} · Cajero`)).toBeVisible();
  await expect(page.getByLabel("Nombre", { exact: true })).toHaveValue("");
  await capturar(page, "6-equipo");
  await accesible(page, "6-equipo");
  await continuar(page);

  // Resumen.
  await titulo(page, "Todo listo para vender");
  const resumen = page.locator(".asistente__resumen");
  await expect(resumen).toContainText("Café La Ceiba SAS · NIT 900123456-8");
  await expect(resumen).toContainText("Responsable de IVA · Medellín, Antioquia");
  await expect(resumen).toContainText("Restaurante con mesas · 2 cajas");
  await expect(resumen).toContainText("Cocina y despensa · IVA incluido · serie CE1");
  await expect(resumen).toContainText("2 creados a mano");
  await expect(resumen).toContainText("1 personas invitadas");
  await expect(page.getByText("Se activa para ti")).toBeVisible();
  await guardado(page);
  await capturar(page, "7-resumen");
  await accesible(page, "7-resumen");
  await page.getByRole("button", { name: "Empezar a vender" }).click();

  // La aplicación: el diseño con su navegación, y la bienvenida del rol arranca sola (la marca que
  // dejó el asistente se consume).
  await expect(page.getByRole("navigation", { name: "Navegación principal" })).toBeVisible();
  await expect(
    page.getByRole("dialog", { name: "Paso 1 de 7: Te damos la bienvenida a Tolvena" }),
  ).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem("tolvena.tutorial-pendiente"))).toBeNull();
  await page.keyboard.press("Escape");
  await expect(page.getByRole("dialog", { name: /^Paso 1 de 7/ })).toHaveCount(0);
  expect(
    await page.evaluate(
      (id) => Object.keys(localStorage).filter((k) => k.startsWith(id)),
      "tolvena.asistente.",
    ),
  ).toEqual([]);

  // En el servicio: la empresa terminó, con bodega principal, los productos importados y los dos a
  // mano, y la cajera.
  const api = await clienteApi(servicio.url, { correo, clave: "ClaveSegura2026" });
  const empresa = await api.pedir<{ onboardingCompleto: boolean; nombre: string; modosVenta: string[] }>(
    "/empresas/actual",
  );
  expect(empresa).toMatchObject({ onboardingCompleto: true, nombre: "Café La Ceiba SAS" });
  expect(empresa.modosVenta).toEqual(["mostrador", "restaurante"]);
  const bodegas = await api.pedir<{ nombre: string; principal: boolean }[]>("/bodegas");
  expect(bodegas).toEqual([expect.objectContaining({ nombre: "Cocina y despensa", principal: true })]);
  const productos = await api.todo<{ nombre: string; precio: string; categoria: string }>("/productos");
  expect(productos.map((p) => [p.nombre, Number(p.precio), p.categoria]).sort()).toEqual([
    ["Café de origen", 9000, "Bebidas"],
    ["Empanada de pipián", 3000, "Platos"],
    ["Pandebono", 1800, "Platos"],
    ["Tinto campesino", 2500, "Platos"],
  ]);
  const usuarios = await api.todo<{ correo: string; rol: string }>("/usuarios");
  expect(usuarios.map((u) => [u.correo, u.rol])).toContainEqual([correoCajero, "cajero"]);

  // Vender uno de los dos productos en efectivo e imprimir el tiquete.
  await page
    .getByRole("navigation", { name: "Navegación principal" })
    .getByRole("link", { name: "Vender" })
    .click();
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await tocar(page, "Tinto campesino");
  // Un producto recién creado no tiene existencias: la empresa vende igual (y queda en negativo).
  await page
    .getByRole("dialog", { name: "Aviso de existencias" })
    .getByRole("button", { name: "Vender igual" })
    .click();
  // En modo restaurante la cuenta sugiere la propina del 10 % que se dejó encendida: 2 500 + 250.
  await expect(page.getByRole("button", { name: "Cobrar $2.750" })).toBeVisible();
  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const venta = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(venta.getByRole("heading", { name: /^Venta CE1-\d+ guardada$/ })).toBeVisible();
  await venta.getByRole("button", { name: "Imprimir tiquete" }).click();
  await expect.poll(async () => (await impresiones()).length).toBe(1);
  const tiquete = (await impresiones())[0]!;
  expect(tiquete).toContain("Café La Ceiba SAS");
  expect(tiquete).toContain("NIT 900.123.456-8");
  expect(tiquete).toContain("Medellín, Antioquia");
  expect(tiquete).toMatch(/<img[^>]+src="data:image\//);
  expect(tiquete).toContain("Tinto campesino");
  expect(tiquete).toContain("$2.500");
  await capturar(page, "8-vender");
});

test("cerrar la página a mitad del asistente y volver: mismo paso y mismos datos, también sin el avance del servicio", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(120_000);
  const correo = `tornillo.${Date.now()}@ejemplo.co`;
  await registrar(page, servicio.url, correo, "ClaveSegura2026");
  await page.getByRole("radio", { name: /Tienda o comercio/ }).click();
  await continuar(page);
  await page.getByLabel("Razón social o nombre del negocio").fill("Ferretería El Tornillo");
  await page.getByRole("combobox", { name: "Ciudad" }).fill("cucuta");
  await page.getByRole("option", { name: "Cúcuta, Norte de Santander" }).click();
  await continuar(page);
  await page.getByRole("button", { name: "Saltar por ahora" }).click();
  await titulo(page, "¿Cómo vendes?");
  await expect(page.getByRole("switch", { name: "Propina sugerida" })).toHaveCount(0);
  await page.getByRole("button", { name: "Una caja más" }).click();
  await page.getByRole("button", { name: "Una caja más" }).click();
  // Sin conexión el avance igual queda en el dispositivo.
  await context.setOffline(true);
  await page.getByLabel("Serie de tus documentos").fill("F7");
  // La copia del dispositivo ya tiene la serie nueva y las tres cajas.
  await expect
    .poll(() =>
      page.evaluate(() => {
        const copia = Object.entries(localStorage).find(([k]) => k.startsWith("tolvena.asistente."))?.[1];
        const v = copia
          ? (JSON.parse(copia) as { datos: { venta: { serie: string; cajas: number } } })
          : null;
        return v && `${v.datos.venta.serie}/${v.datos.venta.cajas}`;
      }),
    )
    .toBe("F7/3");
  await guardado(page);
  await context.setOffline(false);
  await page.close();

  const enVenta = async (p: Page, serie: string) => {
    await expect(p.getByRole("heading", { name: "¿Cómo vendes?", level: 1 })).toBeVisible();
    await expect(p.getByText("Paso 4 de 7")).toBeVisible();
    await expect(p.getByLabel("Cajas para cobrar")).toHaveValue("3");
    await expect(p.getByLabel("Serie de tus documentos")).toHaveValue(serie);
    await expect(p.getByRole("button", { name: "Datos", exact: true })).toBeVisible();
  };

  // Vuelve con la copia del dispositivo.
  let otra = await context.newPage();
  await otra.goto(`${servicio.url}/`);
  await enVenta(otra, "F7");
  await otra.getByRole("button", { name: "Datos", exact: true }).click();
  await expect(otra.getByLabel("Razón social o nombre del negocio")).toHaveValue("Ferretería El Tornillo");
  await expect(otra.getByRole("combobox", { name: "Ciudad" })).toHaveValue("Cúcuta, Norte de Santander");
  await continuar(otra);
  await continuar(otra);
  await enVenta(otra, "F7");
  // Copia escrita y, después, el avance aceptado por el servicio (lo usa la parte sin copia).
  await expect.poll(() => pasoDeLaCopia(otra)).toBe("venta");
  await guardado(otra);
  await otra.close();

  // Con el avance del servicio inalcanzable (ni leerlo ni guardarlo), la copia del dispositivo basta.
  otra = await context.newPage();
  let pedidosAvance = 0;
  await otra.route("**/api/onboarding", (r) => {
    pedidosAvance++;
    return r.abort("internetdisconnected");
  });
  await otra.goto(`${servicio.url}/`);
  await enVenta(otra, "F7");
  await otra.getByRole("button", { name: "Una caja menos" }).click();
  await otra.getByRole("button", { name: "Una caja más" }).click();
  // La falla al guardar en el servicio no bloquea: el avance queda en el dispositivo.
  await guardado(otra);
  expect(pedidosAvance).toBeGreaterThan(0);
  await otra.close();

  // Sin copia en el dispositivo, el avance del servicio rehace los datos (la serie vuelve a C1).
  otra = await context.newPage();
  await otra.goto(`${servicio.url}/`);
  await enVenta(otra, "F7");
  await otra.evaluate(() => {
    for (const k of Object.keys(localStorage))
      if (k.startsWith("tolvena.asistente.")) localStorage.removeItem(k);
  });
  await otra.reload();
  await enVenta(otra, "C1");
  await otra.getByRole("button", { name: "Datos", exact: true }).click();
  await expect(otra.getByLabel("Razón social o nombre del negocio")).toHaveValue("Ferretería El Tornillo");
  await capturar(otra, "retomado");

  // Cerrar sesión conserva el avance: al volver a entrar sigue en el mismo paso.
  await expect.poll(() => pasoDeLaCopia(otra)).toBe("empresa");
  await otra.getByRole("button", { name: "Cerrar sesión" }).click();
  await expect(otra).toHaveURL(`${servicio.url}/portada`);
  await otra.goto(`${servicio.url}/ingreso`);
  await ingresar(otra, { correo, clave: "ClaveSegura2026" });
  await expect(otra.getByRole("heading", { name: "Los datos de tu empresa", level: 1 })).toBeVisible();
  await expect(otra.getByLabel("Razón social o nombre del negocio")).toHaveValue("Ferretería El Tornillo");
});
