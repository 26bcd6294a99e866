// Pase de accesibilidad con axe sobre cada vista que existe, las públicas y las del diseño, más las
// ventanas del marco (Centro de ayuda, paleta, recorrido y aviso de privacidad): ninguna violación
// seria ni crítica.
import AxeBuilder from "@axe-core/playwright";
import type { Page } from "@playwright/test";
import { expect, ingresar, test } from "./arnes/demo";

test.use({ primeraVisita: true });

async function revisar(page: Page, donde: string) {
  const r = await new AxeBuilder({ page }).analyze();
  const graves = r.violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  expect(graves, `accesibilidad en ${donde}`).toEqual([]);
}

const DISENO = [
  "/",
  "/vender",
  "/caja",
  "/productos",
  "/productos/etiquetas",
  "/informes",
  "/anular",
  "/devoluciones",
  "/sincronizacion",
  "/mas",
];

test("vistas públicas y el aviso de privacidad", async ({ page, servicio }) => {
  for (const ruta of ["/portada", "/ingreso", "/registro", "/restablecer"]) {
    await page.goto(`${servicio.url}${ruta}`);
    await expect(page.locator("h1").first()).toBeVisible();
    await revisar(page, ruta);
  }
  await expect(page.getByRole("region", { name: "Tu privacidad importa" })).toBeVisible();
  await page.getByRole("button", { name: "Configurar" }).click();
  await revisar(page, "aviso de privacidad");
});

for (const [ancho, alto] of [
  [1280, 800],
  [390, 844],
] as const)
  test(`cada vista del diseño a ${ancho}×${alto}, la ayuda, la paleta y un recorrido`, async ({
    page,
    servicio,
  }) => {
    await page.setViewportSize({ width: ancho, height: alto });
    await page.goto(`${servicio.url}/ingreso`);
    await page.getByRole("button", { name: "Solo lo necesario" }).click();
    await ingresar(page, servicio.cuentas.get("dueno")!);
    await expect(page.getByRole("region", { name: "Recorrido de bienvenida" })).toBeVisible();
    await revisar(page, "oferta de bienvenida");
    await page.getByRole("button", { name: "Ahora no" }).click();
    for (const ruta of DISENO) {
      await page.goto(`${servicio.url}${ruta}`);
      await expect(page.locator("main h1").first()).toBeVisible();
      // Se revisa la vista ya cargada (el rol status no toma su nombre del texto: se busca el marcador).
      await expect(page.locator(".marcador-carga")).toHaveCount(0);
      await revisar(page, ruta);
    }
    await page.keyboard.press("Control+k");
    await page.getByPlaceholder("¿Qué quieres hacer?").fill("centro de ayuda");
    await revisar(page, "paleta");
    await page.keyboard.press("Enter");
    const ayuda = page.getByRole("dialog", { name: "Centro de ayuda" });
    for (const pestana of ["Recorridos", "Preguntas", "Glosario", "Atajos"]) {
      await ayuda.getByRole("tab", { name: pestana }).click();
      await revisar(page, `Centro de ayuda: ${pestana}`);
    }
    await ayuda.getByRole("tab", { name: "Recorridos" }).click();
    await ayuda.getByRole("button", { name: /^Bienvenida para dueños/ }).click();
    await expect(page.getByRole("dialog", { name: /^Paso 1 de 7/ })).toBeVisible();
    await revisar(page, "recorrido");
  });
