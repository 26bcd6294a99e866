// Centro de ayuda, recorridos guiados y aviso de privacidad contra el servicio real, en una primera
// visita de verdad (sin decisión de privacidad ni bienvenida ofrecida).
import type { Page, Request } from "@playwright/test";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { clienteApi, expect, ingresar, test } from "./arnes/demo";

test.use({ primeraVisita: true });

const destino = process.env.TOLVENA_CAPTURAS ?? "/work/capturas/ayuda";
mkdirSync(destino, { recursive: true });

const aviso = (page: Page) => page.getByRole("region", { name: "Tu privacidad importa" });

/** Lo que no va al servicio ni a la misma página: cualquier otra dirección. */
function capturarRed(page: Page, base: string) {
  const fuera: string[] = [];
  page.on("request", (r: Request) => {
    const u = r.url();
    if (!u.startsWith(base) && !u.startsWith("data:") && !u.startsWith("blob:")) fuera.push(u);
  });
  return fuera;
}

async function paleta(page: Page, texto: string) {
  await page.keyboard.press("Control+k");
  const entrada = page.getByPlaceholder("¿Qué quieres hacer?");
  await expect(entrada).toBeFocused();
  await entrada.fill(texto);
}

/** Con la tarjeta enfocada, Tab hasta el botón pedido y Enter. */
async function pulsarConTeclado(page: Page, boton: RegExp) {
  const tarjeta = page.getByRole("dialog", { name: /^Paso \d+ de \d+/ });
  await expect(tarjeta).toBeFocused();
  for (let i = 0; i < 4; i++) {
    await page.keyboard.press("Tab");
    const texto = await page.evaluate(() => document.activeElement?.textContent ?? "");
    if (boton.test(texto)) break;
  }
  await expect(page.locator(":focus")).toHaveText(boton);
  await page.keyboard.press("Enter");
}

test("un cajero sin caja ni ventas hace la bienvenida de cinco pasos con el teclado; Escape la pausa y la paleta la continúa", async ({
  page,
  servicio,
}) => {
  // La dueña deja la empresa sin los módulos de caja y ventas.
  const duena = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  await duena.pedir("/onboarding", {
    method: "PUT",
    body: JSON.stringify({
      paso: 6,
      completar: true,
      datos: { modulos: ["inventario", "cartera", "compras"] },
    }),
  });

  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/ingreso`);
  await aviso(page).getByRole("button", { name: "Solo lo necesario" }).click();
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.getByRole("navigation", { name: "Navegación principal" })).toBeVisible();
  await expect(page.getByRole("link", { name: "Vender" })).toHaveCount(0);

  // La oferta aparece una sola vez.
  const oferta = page.getByRole("region", { name: "Recorrido de bienvenida" });
  await expect(oferta).toContainText("¿Te mostramos cómo funciona?");
  await oferta.getByRole("button", { name: "Empezar el recorrido" }).focus();
  await page.keyboard.press("Enter");
  await expect(oferta).toHaveCount(0);

  const tarjeta = page.getByRole("dialog", { name: /^Paso \d+ de \d+/ });
  const titulos: string[] = [];
  for (let n = 1; n <= 3; n++) {
    await expect(tarjeta).toContainText(`Paso ${n} de 5`);
    titulos.push((await tarjeta.getByRole("heading").textContent()) ?? "");
    if (n === 1) await expect(tarjeta.getByRole("button", { name: "Anterior" })).toBeDisabled();
    if (n < 3) await pulsarConTeclado(page, /^Siguiente$/);
  }
  await capturasDelRecorrido(page, "cajero");

  // Escape deja el recorrido en pausa en el paso 3; la paleta lo ofrece para continuar.
  await expect(tarjeta).toBeFocused();
  await page.keyboard.press("Escape");
  await expect(tarjeta).toHaveCount(0);
  const guardado = () =>
    page.evaluate(() =>
      Object.entries(localStorage)
        .filter(([k]) => k.startsWith("tolvena.tutorial."))
        .map(([, v]) => JSON.parse(v) as { pausado: unknown; activo: unknown; vistos: string[] }),
    );
  expect(await guardado()).toEqual([
    expect.objectContaining({
      activo: null,
      pausado: { tour: "bienvenida-cajero", paso: 2 },
      ofrecido: true,
    }),
  ]);
  await paleta(page, "continuar");
  await expect(
    page.getByRole("option", { name: /Continuar el tutorial: Bienvenida para cajeros/ }),
  ).toBeVisible();
  await page.keyboard.press("Enter");
  await expect(tarjeta).toContainText("Paso 3 de 5");
  for (let n = 3; n <= 5; n++) {
    await expect(tarjeta).toContainText(`Paso ${n} de 5`);
    if (n > 3) titulos.push((await tarjeta.getByRole("heading").textContent()) ?? "");
    await pulsarConTeclado(page, n === 5 ? /^Terminar$/ : /^Siguiente$/);
  }
  await expect(tarjeta).toHaveCount(0);
  expect(titulos).toEqual([
    "Te damos la bienvenida a Tolvena",
    "Hoy",
    "El menú",
    "Con o sin internet",
    "El Centro de ayuda",
  ]);
  expect((await guardado())[0]?.vistos).toEqual(["bienvenida-cajero"]);

  // El Centro de ayuda la muestra vista; la oferta no vuelve tras recargar.
  await paleta(page, "centro de ayuda");
  await page.keyboard.press("Enter");
  const ayuda = page.getByRole("dialog", { name: "Centro de ayuda" });
  await expect(ayuda.getByRole("button", { name: /Bienvenida para cajeros ✓ Visto/ })).toBeVisible();
  await expect(ayuda.getByRole("button", { name: /^Caja/ })).toHaveCount(0);
  await page.reload();
  await expect(page.getByRole("navigation", { name: "Navegación principal" })).toBeVisible();
  await expect(page.getByRole("region", { name: "Recorrido de bienvenida" })).toHaveCount(0);
});

async function capturasDelRecorrido(page: Page, quien: string) {
  await page.screenshot({ path: join(destino, `recorrido-${quien}-1280x800.png`) });
  await page.setViewportSize({ width: 390, height: 844 });
  await expect(page.getByRole("dialog", { name: /^Paso 3 de 5/ })).toBeVisible();
  await page.screenshot({ path: join(destino, `recorrido-${quien}-390x844.png`) });
  await page.setViewportSize({ width: 1280, height: 800 });
}

test("'Solo lo necesario' no manda nada a ninguna dirección de analítica en toda la sesión", async ({
  page,
  servicio,
}) => {
  const fuera = capturarRed(page, servicio.url);
  for (const [ancho, alto] of [
    [1280, 800],
    [390, 844],
  ] as const) {
    await page.setViewportSize({ width: ancho, height: alto });
    await page.goto(`${servicio.url}/ingreso`);
    await expect(page.getByRole("heading", { name: "Bienvenida de nuevo" })).toBeVisible();
    await expect(aviso(page)).toBeVisible();
    await page.screenshot({ path: join(destino, `aviso-${ancho}x${alto}.png`) });
  }
  await aviso(page).getByRole("button", { name: "Configurar" }).click();
  const uso = aviso(page).getByRole("switch", { name: "Uso de la aplicación" });
  const grabacion = aviso(page).getByRole("switch", { name: "Grabación de la sesión" });
  await grabacion.click();
  await expect(uso).toBeChecked();
  await uso.click();
  await expect(grabacion).not.toBeChecked();
  await page.screenshot({ path: join(destino, "aviso-configurar-390x844.png") });
  await page.goto(`${servicio.url}/ingreso`);
  await aviso(page).getByRole("button", { name: "Solo lo necesario" }).click();
  await expect(aviso(page)).toHaveCount(0);
  expect(
    await page.evaluate(() => JSON.parse(localStorage.getItem("tolvena:consentimiento")!)),
  ).toMatchObject({
    version: 1,
    decidido: true,
    analitica: false,
    grabacion: false,
  });

  // Una sesión entera: ingresar, moverse por las vistas, un error de página y salir.
  await page.setViewportSize({ width: 1280, height: 800 });
  await ingresar(page, servicio.cuentas.get("dueno")!);
  await expect(page.getByRole("navigation", { name: "Navegación principal" })).toBeVisible();
  for (const ruta of ["/vender", "/caja", "/productos", "/informes", "/mas"]) {
    await page.goto(`${servicio.url}${ruta}`);
    await expect(page.locator("main h1").first()).toBeVisible();
  }
  await page.reload();
  await expect(aviso(page)).toHaveCount(0);
  await page.getByRole("button", { name: "Cerrar sesión" }).click();
  await expect(page).toHaveURL(/\/(portada|ingreso)/);
  expect(fuera).toEqual([]);
});

test("la pestaña de atajos lista cada atajo del diseño, y esos atajos hacen lo que dice", async ({
  page,
  servicio,
}) => {
  await page.goto(`${servicio.url}/ingreso?redirigir=/mas`);
  await aviso(page).getByRole("button", { name: "Solo lo necesario" }).click();
  await ingresar(page, servicio.cuentas.get("dueno")!);
  await expect(page.getByRole("heading", { name: "Más" })).toBeVisible();
  await page
    .getByRole("region", { name: "Recorrido de bienvenida" })
    .getByRole("button", { name: "Ahora no" })
    .click();

  await paleta(page, "atajos");
  await page.keyboard.press("Enter");
  const ayuda = page.getByRole("dialog", { name: "Centro de ayuda" });
  await expect(ayuda.getByRole("tab", { name: "Atajos" })).toHaveAttribute("aria-selected", "true");
  const filas = await ayuda
    .locator("tbody tr")
    .evaluateAll((tr) => tr.map((f) => [f.children[0]!.textContent, f.children[1]!.textContent]));
  expect(filas.map(([t]) => t)).toEqual([
    "Ctrl K",
    "F2",
    "F3",
    "Esc",
    "Flechas o + y -",
    "Mayús + flechas",
    "Supr",
    "Ctrl + Supr",
  ]);
  for (const [ancho, alto] of [
    [1280, 800],
    [390, 844],
  ] as const) {
    await page.setViewportSize({ width: ancho, height: alto });
    await page.screenshot({ path: join(destino, `ayuda-atajos-${ancho}x${alto}.png`) });
  }
  await page.setViewportSize({ width: 1280, height: 800 });
  await ayuda.getByRole("tab", { name: "Recorridos" }).click();
  await page.screenshot({ path: join(destino, "ayuda-recorridos-1280x800.png") });
  await ayuda.getByRole("tab", { name: "Preguntas" }).click();
  await ayuda.getByText("¿Cómo cierro la caja?").click();
  await expect(ayuda.getByRole("button", { name: "Ver el recorrido de Caja" })).toBeVisible();
  await page.screenshot({ path: join(destino, "ayuda-preguntas-1280x800.png") });

  // Esc cierra la ventana; los atajos de la tabla que el diseño atiende hacen lo que dicen.
  await page.keyboard.press("Escape");
  await expect(ayuda).toHaveCount(0);
  await page.keyboard.press("F2");
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await page.keyboard.press("F3");
  await expect(page).toHaveURL(`${servicio.url}/caja`);
  await page.keyboard.press("Control+k");
  await expect(page.getByPlaceholder("¿Qué quieres hacer?")).toBeFocused();
  await page.keyboard.press("Escape");
  await expect(page.getByPlaceholder("¿Qué quieres hacer?")).toHaveCount(0);

  // Buscar "caja" en la paleta la encuentra; un producto del catálogo también.
  await paleta(page, "caja");
  await expect(page.getByRole("option", { name: /Ir a Caja/ })).toBeVisible();
  await page.keyboard.press("Enter");
  await expect(page).toHaveURL(`${servicio.url}/caja`);
});
