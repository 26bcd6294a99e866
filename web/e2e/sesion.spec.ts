// Sesión y marco contra el tolvena-servicio real: registro, salida, ingreso con la demostración,
// guardas por rol, paleta y restauración de la sesión desde la cookie del servicio.
import type { Page } from "@playwright/test";
import { gzipSync } from "node:zlib";
import { expect, ingresar, test } from "./arnes/demo";

const navegacion = (page: Page) => page.getByRole("navigation", { name: "Navegación principal" });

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

test("crear una cuenta nueva, salir y entrar con la dueña de la demostración", async ({ page, servicio }) => {
  await page.goto(`${servicio.url}/registro`);
  await page.getByLabel("Tu nombre").fill("Lucía Prueba");
  await page.getByLabel("Correo", { exact: true }).fill(`lucia.${Date.now()}@ejemplo.co`);
  await page.getByLabel("Contraseña", { exact: true }).fill("ClaveSegura2026");
  await page.getByRole("checkbox").check();
  await page.getByRole("button", { name: "Crear mi cuenta" }).click();
  await expect(page).toHaveURL(`${servicio.url}/`);
  // Una empresa recién creada todavía no termina su asistente: lo ve en lugar de la aplicación.
  await expect(page.getByRole("heading", { name: "¿Qué tipo de negocio tienes?" })).toBeVisible();

  await page.getByRole("button", { name: "Cerrar sesión" }).click();
  await expect(page).toHaveURL(`${servicio.url}/portada`);
  // Sin credencial ni marca, la visita siguiente queda sin sesión.
  expect(await page.evaluate(() => localStorage.getItem("tolvena.sesion-previa"))).toBeNull();
  await page.goto(`${servicio.url}/vender`);
  await expect(page).toHaveURL(`${servicio.url}/ingreso?redirigir=/vender`);

  const duena = servicio.cuentas.get("dueno")!;
  await ingresar(page, duena);
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await expect(navegacion(page)).toBeVisible();
});

test("un cajero enviado desde /informes aterriza en Hoy con el aviso de acceso", async ({
  page,
  servicio,
}) => {
  const cajero = servicio.cuentas.get("cajero")!;
  await page.goto(`${servicio.url}/ingreso?redirigir=/informes`);
  await ingresar(page, cajero);
  await expect(page.getByText("Tu rol no tiene permiso para entrar a Informes.")).toBeVisible();
  await expect(page).toHaveURL(`${servicio.url}/`);
});

test("Ctrl+K abre la paleta y recargar restaura la sesión desde la cookie", async ({ page, servicio }) => {
  const duena = servicio.cuentas.get("dueno")!;
  await page.goto(`${servicio.url}/ingreso?redirigir=/mas`);
  await ingresar(page, duena);
  await expect(page.getByRole("heading", { name: "Más" })).toBeVisible();

  await page.keyboard.press("Control+k");
  const entrada = page.getByPlaceholder("¿Qué quieres hacer?");
  await expect(entrada).toBeFocused();
  await entrada.fill("anular");
  await page.keyboard.press("Enter");
  await expect(page).toHaveURL(`${servicio.url}/anular`);

  await page.goto(`${servicio.url}/mas`);
  await expect(page.getByRole("heading", { name: "Más" })).toBeVisible();
  await page.reload();
  await expect(page.getByRole("heading", { name: "Más" })).toBeVisible();
  await expect(page).toHaveURL(`${servicio.url}/mas`);
  await page.keyboard.press("Control+k");
  await expect(page.getByPlaceholder("¿Qué quieres hacer?")).toBeVisible();
});

/** Bytes comprimidos de JS y CSS pedidos por la página mientras `accion` corre. */
async function medirCarga(page: Page, accion: () => Promise<void>) {
  const cuerpos: Promise<{ tipo: string; bytes: number }>[] = [];
  const oyente = (r: import("@playwright/test").Response) => {
    const tipo = new URL(r.url()).pathname.endsWith(".wasm") ? "wasm" : r.request().resourceType();
    if (tipo === "script" || tipo === "stylesheet" || tipo === "wasm")
      cuerpos.push(r.body().then((b) => ({ tipo, bytes: gzipSync(b).length })));
  };
  page.on("response", oyente);
  await accion();
  page.off("response", oyente);
  const lista = await Promise.all(cuerpos);
  const suma = (t: string) => lista.filter((x) => x.tipo === t).reduce((a, x) => a + x.bytes, 0);
  return { js: suma("script"), css: suma("stylesheet"), wasm: suma("wasm") };
}

test("medición: carga inicial de la portada y del diseño, y tiempo al primer diseño", async ({
  page,
  servicio,
}) => {
  test.skip(!process.env.TOLVENA_MEDIR, "solo con TOLVENA_MEDIR=1");
  const portada = await medirCarga(page, async () => {
    await page.goto(`${servicio.url}/portada`);
    await expect(page.getByRole("link", { name: "Crear cuenta" })).toBeVisible();
  });
  const duena = servicio.cuentas.get("dueno")!;
  await page.goto(`${servicio.url}/ingreso?redirigir=/mas`);
  await ingresar(page, duena);
  await expect(navegacion(page)).toBeVisible();
  await page.addInitScript(() => {
    const marcar = () => {
      if (document.querySelector('nav[aria-label="Navegación principal"]')) {
        (window as unknown as { primerDiseno: number }).primerDiseno = performance.now();
        return true;
      }
      return false;
    };
    const o = new MutationObserver(() => marcar() && o.disconnect());
    o.observe(document, { childList: true, subtree: true });
  });
  const tiempos: number[] = [];
  let diseno = { js: 0, css: 0, wasm: 0 };
  for (let i = 0; i < 5; i++) {
    diseno = await medirCarga(page, async () => {
      await page.goto(`${servicio.url}/mas`);
      await expect(navegacion(page)).toBeVisible();
    });
    tiempos.push(await page.evaluate(() => (window as unknown as { primerDiseno: number }).primerDiseno));
  }
  tiempos.sort((a, b) => a - b);
  const cifras = {
    portadaJsGzip: portada.js,
    portadaCssGzip: portada.css,
    nucleoWasmGzip: portada.wasm,
    disenoJsGzip: diseno.js,
    disenoCssGzip: diseno.css,
    primerDisenoMsMediana: Math.round(tiempos[2]!),
    primerDisenoMsMin: Math.round(tiempos[0]!),
    primerDisenoMsMax: Math.round(tiempos[4]!),
  };
  console.log(`MEDICION ${JSON.stringify(cifras)}`);
  test.info().annotations.push({ type: "medicion", description: JSON.stringify(cifras) });
});
