// La aplicación misma sin conexión, en Chromium contra el tolvena-servicio real con la empresa de
// demostración: cargada una vez en línea, sin red se recarga y muestra la venta con el catálogo, abre
// por primera vez "Más", "Caja" y "Sincronización", abre la paleta con ítems en el carrito, recarga sin
// perder el carrito, vende, y al volver la red la venta llega una sola vez.
import type { BrowserContext, Page, Route } from "@playwright/test";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { abrirCobro, clienteApi, cuentasDemo, esperada, expect, ingresar, test, tocar } from "./arnes/demo";
import { arrancarServicio, vigilar } from "./servicio";

const aqui = dirname(fileURLToPath(import.meta.url));

/** Espera a que el trabajador de servicio esté activo con la aplicación guardada. */
async function esperarTrabajador(page: Page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
}

const cortar = (r: Route) => r.abort("internetdisconnected");
/**
 * Corta o devuelve la red. Además de la emulación de Chromium se cortan las peticiones a la API: con el
 * trabajador de servicio controlando la página, la emulación a veces deja pasar las que el trabajador
 * no atiende (una renovación de sesión llegaba al servicio y su respuesta se perdía).
 */
async function fijarRed(context: BrowserContext, conRed: boolean) {
  if (conRed) await context.unroute("**/api/**", cortar);
  else await context.route("**/api/**", cortar);
  await context.setOffline(!conRed);
}

/** La versión que dice el trabajador que controla la página (null sin trabajador o mientras recarga). */
async function versionQueControla(page: Page): Promise<unknown> {
  try {
    return await page.evaluate(
      () =>
        new Promise<unknown>((listo) => {
          const sw = navigator.serviceWorker.controller;
          if (!sw) return listo(null);
          const canal = new MessageChannel();
          canal.port1.onmessage = (e) => listo(e.data);
          sw.postMessage({ tipo: "version" }, [canal.port2]);
        }),
    );
  } catch {
    return null; // la página se recargó mientras preguntaba
  }
}

/** Cuántos productos tiene la copia local del catálogo (la base del dispositivo de la empresa). */
function productosEnElDispositivo(page: Page): Promise<number> {
  return page.evaluate(async () => {
    const bases = await indexedDB.databases();
    const nombre = bases.find((b) => b.name?.startsWith("tolvena-"))?.name;
    if (!nombre) return 0;
    const base = await new Promise<IDBDatabase>((listo, mal) => {
      const r = indexedDB.open(nombre);
      r.onsuccess = () => listo(r.result);
      r.onerror = () => mal(r.error);
    });
    try {
      if (!base.objectStoreNames.contains("productos")) return 0;
      return await new Promise<number>((listo, mal) => {
        const r = base.transaction("productos").objectStore("productos").count();
        r.onsuccess = () => listo(r.result);
        r.onerror = () => mal(r.error);
      });
    } finally {
      base.close();
    }
  });
}

/** Navega dentro de la aplicación (sin cargar la página), como lo hace un enlace. */
async function irDentro(page: Page, camino: string) {
  await page.evaluate((c) => {
    window.history.pushState({}, "", c);
    window.dispatchEvent(new PopStateEvent("popstate"));
  }, camino);
}

test("sin conexión: recarga, vistas nuevas, paleta, carrito que vuelve y venta entregada una vez", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(180_000);
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const enviados: string[] = [];
  context.on("request", (r) => {
    if (r.method() === "POST" && r.url().endsWith("/api/sync/comandos"))
      for (const c of (JSON.parse(r.postData() ?? "{}") as { comandos: { id: string; tipo: string }[] })
        .comandos)
        if (c.tipo === "venta.crear") enviados.push(c.id);
  });
  // Qué trozos de código respondió el trabajador de servicio desde lo guardado.
  const desdeTrabajador: string[] = [];
  page.on("response", (r) => {
    if (r.fromServiceWorker()) desdeTrabajador.push(new URL(r.url()).pathname);
  });

  // El servicio entrega el trabajador sin caché (cada visita revisa si hay versión nueva) y el
  // manifiesto con su tipo.
  const sw = await fetch(`${servicio.url}/sw.js`);
  expect(sw.headers.get("content-type")).toMatch(/^text\/javascript/);
  expect(sw.headers.get("cache-control")).toBe("no-cache");
  const manifiesto = await fetch(`${servicio.url}/manifest.webmanifest`);
  expect(manifiesto.headers.get("content-type")).toBe("application/manifest+json");
  expect(await manifiesto.json()).toMatchObject({ name: "Tolvena", start_url: "/", display: "standalone" });

  // Una vez en línea: solo la vista de vender; el trabajador guarda todo lo demás.
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await esperarTrabajador(page);
  await expect.poll(() => productosEnElDispositivo(page)).toBeGreaterThan(0);

  await fijarRed(context, false);
  await page.reload();
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await expect(page.getByText(/^Sin conexión · \d+ pendientes?$/)).toBeVisible();
  expect(desdeTrabajador).toContain("/vender");

  // Vistas que esta página nunca abrió: su código sale de lo guardado.
  await page
    .getByRole("navigation", { name: "Navegación principal" })
    .getByRole("link", { name: "Más" })
    .click();
  await expect(page.getByRole("heading", { name: "Más", level: 1 })).toBeVisible();
  await page.getByRole("main").getByRole("link", { name: /^Caja/ }).click();
  await expect(page.getByRole("heading", { name: "Caja", level: 1 })).toBeVisible();
  // Esta caja nunca se leyó en línea en el dispositivo: lo dice y ofrece reintentar.
  await expect(
    page.getByText("No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo."),
  ).toBeVisible();
  await irDentro(page, "/sincronizacion");
  await expect(page.getByRole("heading", { name: "Sincronización", level: 1 })).toBeVisible();
  await expect(page.getByRole("heading", { name: "Rechazados por el servidor" })).toBeVisible();
  for (const trozo of ["PaginaMas", "PaginaCaja", "VistaSincronizacion"])
    expect(
      desdeTrabajador.some((c) => c.startsWith(`/assets/${trozo}-`)),
      trozo,
    ).toBe(true);
  await expect(page.getByRole("heading", { name: "Algo salió mal" })).toHaveCount(0);

  // Tres líneas en el carrito y Ctrl+K: la paleta se abre.
  await irDentro(page, "/vender");
  await tocar(page, "Gaseosa 400 ml");
  await tocar(page, "Chocolatina");
  await tocar(page, "Croissant");
  const panel = page.locator("#panel-venta");
  await expect(panel.getByText("3 productos")).toBeVisible();
  // 2 800 + 2 500 + 3 500 = 8 800
  await expect(page.getByRole("button", { name: "Cobrar $8.800" })).toBeVisible();
  await page.keyboard.press("Control+k");
  const paleta = page.getByRole("dialog", { name: "Paleta de comandos" });
  await expect(paleta).toBeVisible();
  await expect(paleta.getByRole("option", { name: /Nueva venta/ })).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(paleta).toBeHidden();

  // Recargar sin red devuelve el mismo carrito.
  await page.reload();
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await expect(panel.getByText("3 productos")).toBeVisible();
  await expect(page.getByRole("button", { name: "Cobrar $8.800" })).toBeVisible();
  for (const nombre of ["Gaseosa 400 ml", "Chocolatina", "Croissant"])
    await expect(panel.getByText(nombre, { exact: true })).toBeVisible();

  // La venta sin conexión; el carrito guardado se va con ella.
  const hoja = await abrirCobro(page);
  await expect(hoja.getByText("Sin conexión: se guarda aquí y se envía sola.")).toBeVisible();
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  const titulo = guardada.getByRole("heading", { name: /^Venta CAJA-\d{6} guardada$/ });
  await expect(titulo).toBeVisible();
  await guardada.getByRole("button", { name: "Nueva venta" }).click();
  await page.reload();
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await expect(panel.getByText("0 productos")).toBeVisible();
  await expect(page.getByRole("button", { name: "Cobrar $0" })).toBeDisabled();
  expect(enviados).toEqual([]);

  // Vuelve la red: la venta llega una sola vez.
  await fijarRed(context, true);
  await expect
    .poll(async () => (await api.todo<{ id: string }>("/ventas")).length, { timeout: 30_000 })
    .toBe(1);
  await expect(page.getByText(/^Sin conexión/)).toHaveCount(0);
  const [venta] = await api.todo<{ id: string; total: string; numeroCompleto: string | null }>("/ventas");
  expect(Number(venta!.total)).toBe(8800);
  expect(venta!.numeroCompleto).toBeTruthy();
  expect(enviados).toEqual([venta!.id]);

  // La caja leída en línea queda en el dispositivo: sin red, tras recargar, muestra lo último que dijo
  // el servicio en vez del aviso sin conexión.
  await irDentro(page, "/caja");
  const tarjeta = page.locator(".caja__tarjeta").first();
  await expect(tarjeta).toBeVisible();
  const enLinea = await tarjeta.locator("h2").textContent();
  await fijarRed(context, false);
  await page.reload();
  await expect(page.getByRole("heading", { name: "Caja", level: 1 })).toBeVisible();
  await expect(tarjeta.locator("h2")).toHaveText(enLinea!);
  await expect(
    page.getByText("No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo."),
  ).toHaveCount(0);
});

test("una versión nueva espera con el aviso y solo toma el control cuando el cajero la acepta, sin perder el carrito", async ({
  page,
}) => {
  test.setTimeout(120_000);
  // Una copia de la interfaz construida, para publicar una versión nueva mientras la página está abierta.
  const web = mkdtempSync(join(tmpdir(), "tolvena-web-"));
  cpSync(resolve(aqui, "../dist"), web, { recursive: true });
  const s = await arrancarServicio(["--demo", "--web", web]);
  try {
    await expect.poll(() => cuentasDemo(s.salida()).size, { timeout: 10_000 }).toBe(6);
    await page.goto(`${s.url}/vender`);
    await ingresar(page, cuentasDemo(s.salida()).get("cajero")!);
    await expect(page.locator(".ficha-producto").first()).toBeVisible();
    await esperarTrabajador(page);
    await page.reload();
    const vieja = await versionQueControla(page);
    expect(vieja).toMatch(/^\d+\.\d+\.\d+\+\d{8}\.\d{4}$/);
    await tocar(page, "Gaseosa 400 ml");
    await tocar(page, "Chocolatina");
    const panel = page.locator("#panel-venta");
    await expect(panel.getByText("2 productos")).toBeVisible();

    // Se publica otra versión: el trabajador nuevo se instala y espera, con el aviso.
    const ruta = join(web, "sw.js");
    writeFileSync(ruta, readFileSync(ruta, "utf8").replace(String(vieja), "9.9.9+prueba"));
    await page.evaluate(async () => {
      await (await navigator.serviceWorker.getRegistration())?.update();
    });
    const aviso = "Hay una versión nueva de Tolvena (9.9.9+prueba). Instálala desde Ctrl K.";
    await expect(page.getByText(aviso)).toBeVisible();

    // Recargar no la activa: sigue el código de antes, con la venta abierta.
    await page.reload();
    await expect(panel.getByText("2 productos")).toBeVisible();
    expect(await versionQueControla(page)).toBe(vieja);

    await page.keyboard.press("Control+k");
    await page.getByRole("option", { name: /Actualizar Tolvena a 9\.9\.9\+prueba/ }).click();
    await expect.poll(() => versionQueControla(page), { timeout: 20_000 }).toBe("9.9.9+prueba");
    await expect(page.locator(".ficha-producto").first()).toBeVisible();
    await expect(panel.getByText("2 productos")).toBeVisible();
    await expect(page.getByRole("button", { name: "Cobrar $5.300" })).toBeVisible();
  } finally {
    await page.close();
    await s.parar();
    rmSync(web, { recursive: true, force: true });
  }
});

test("sin el código de una vista en el dispositivo, sin conexión dice Sin conexión con Reintentar y abre al volver", async ({
  browser,
  servicio,
}) => {
  // Sin trabajador de servicio (un navegador que no lo registró): nada está guardado.
  const context = await browser.newContext({ serviceWorkers: "block" });
  const page = await context.newPage();
  const problemas = vigilar(page);
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();

  await fijarRed(context, false);
  // La caja trae código y estilos propios: falla la carga de ambos.
  await irDentro(page, "/caja");
  await expect(page.getByRole("heading", { name: "Sin conexión", level: 2 })).toBeVisible();
  await expect(page.getByRole("heading", { name: "Algo salió mal" })).toHaveCount(0);
  await page.getByRole("button", { name: "Reintentar" }).click();
  await expect(page.getByRole("heading", { name: "Sin conexión", level: 2 })).toBeVisible();
  // Lo de afuera de la vista sigue: el menú lleva a la venta, que ya estaba cargada.
  await page
    .getByRole("navigation", { name: "Navegación principal" })
    .getByRole("link", { name: "Vender" })
    .click();
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await irDentro(page, "/caja");
  await expect(page.getByRole("heading", { name: "Sin conexión", level: 2 })).toBeVisible();

  // Al volver la red la vista reintenta sola.
  await fijarRed(context, true);
  await expect(page.getByRole("heading", { name: "Caja", level: 1 })).toBeVisible();
  await expect(
    page
      .getByRole("button", { name: /Abrir (el )?turno|Abrir con/ })
      .or(page.getByText("Debe haber"))
      .first(),
  ).toBeVisible();
  await context.close();
  expect(problemas.filter((p) => !esperada(p) && !p.startsWith("consola: Failed to load resource"))).toEqual(
    [],
  );
});

/** Mediana y p90 de una lista de milisegundos. */
const resumen = (ms: number[]) => {
  const o = [...ms].sort((a, b) => a - b);
  const q = (p: number) => o[Math.min(o.length - 1, Math.floor(p * o.length))]!;
  return `n=${o.length} mediana=${q(0.5).toFixed(0)} ms p90=${q(0.9).toFixed(0)} ms máx=${o[o.length - 1]!.toFixed(0)} ms`;
};

test("medición: recarga tibia hasta la vista de vender con catálogo, en línea y sin conexión", async ({
  browser,
  servicio,
}) => {
  test.skip(!process.env.TOLVENA_MEDIR, "medición: se corre con TOLVENA_MEDIR=1 (./tolvena medir)");
  test.setTimeout(300_000);
  const veces = 15;
  // Desde el inicio de la navegación hasta que la primera ficha del catálogo está en el documento.
  const marcarFicha = () => {
    const w = window as unknown as { __fichaEn?: number };
    new MutationObserver((_c, o) => {
      if (document.querySelector(".ficha-producto")) {
        w.__fichaEn = performance.now();
        o.disconnect();
      }
    }).observe(document, { childList: true, subtree: true });
  };
  const medir = async (page: Page) => {
    const ms: number[] = [];
    for (let i = 0; i < veces; i++) {
      await page.reload();
      const t = await page.waitForFunction(() => (window as unknown as { __fichaEn?: number }).__fichaEn);
      ms.push((await t.jsonValue()) as number);
    }
    return ms;
  };
  const abrir = async (serviceWorkers: "allow" | "block") => {
    const context = await browser.newContext({ serviceWorkers, viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.addInitScript(marcarFicha);
    await page.goto(`${servicio.url}/vender`);
    await ingresar(page, servicio.cuentas.get("cajero")!);
    await expect(page.locator(".ficha-producto").first()).toBeVisible();
    if (serviceWorkers === "allow") await esperarTrabajador(page);
    await expect.poll(() => productosEnElDispositivo(page)).toBeGreaterThan(0);
    await page.reload();
    await expect(page.locator(".ficha-producto").first()).toBeVisible();
    return { context, page };
  };

  const conTrabajador = await abrir("allow");
  const enLinea = await medir(conTrabajador.page);
  await fijarRed(conTrabajador.context, false);
  const sinConexion = await medir(conTrabajador.page);
  await expect(conTrabajador.page.getByText(/^Sin conexión · \d+ pendientes?$/)).toBeVisible();
  await conTrabajador.context.close();
  const sinTrabajador = await abrir("block");
  const enLineaSinTrabajador = await medir(sinTrabajador.page);
  await sinTrabajador.context.close();

  console.log(`[medición] recarga tibia en línea, con trabajador: ${resumen(enLinea)}`);
  console.log(`[medición] recarga tibia sin conexión, con trabajador: ${resumen(sinConexion)}`);
  console.log(`[medición] recarga tibia en línea, sin trabajador: ${resumen(enLineaSinTrabajador)}`);
});
