// El mostrador como lo usa un cajero nuevo, contra el tolvena-servicio real con la empresa de
// demostración: nueve líneas a 1024×640 con "Cobrar" a la vista, montos escritos a la colombiana,
// clientes sin tildes, el vuelto en la venta guardada, el número de la venta en sus documentos en dos
// navegadores nuevos y un retiro negativo rechazado.
import { readFileSync, writeFileSync } from "node:fs";
import type { Browser, Page } from "@playwright/test";
import { capturarTamanos } from "./arnes/capturas";
import { vigilar } from "./servicio";
import {
  abrirCobro,
  capturarImpresiones,
  clienteApi,
  ficha,
  esperada,
  expect,
  ingresar,
  test,
  tocar,
  type ClienteApi,
  type CuentaDemo,
} from "./arnes/demo";

/** Lo que se ve de un elemento dentro de la ventana, sin desplazar nada. */
async function dentroDeLaVentana(
  page: Page,
  caja: { x: number; y: number; width: number; height: number } | null,
) {
  const v = page.viewportSize()!;
  return (
    caja !== null &&
    caja.y >= 0 &&
    caja.x >= 0 &&
    caja.y + caja.height <= v.height &&
    caja.x + caja.width <= v.width
  );
}

test("nueve líneas a 1024×640: totales y Cobrar a la vista; montos, descuentos, maria y el vuelto", async ({
  browser,
  servicio,
}) => {
  test.setTimeout(180_000);
  const contexto = await browser.newContext({ viewport: { width: 1024, height: 640 } });
  const page = await contexto.newPage();
  const problemas = vigilar(page);
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();

  const nombres = await page.locator(".ficha-producto__nombre").allTextContents();
  expect(nombres.length).toBeGreaterThanOrEqual(9);
  for (const n of nombres.slice(0, 9)) await tocar(page, n);
  await expect(page.locator("#panel-venta").getByText("9 productos")).toBeVisible();
  const cobrar = page.getByRole("button", { name: /^Cobrar \$/ });
  // Sin desplazar la página: "Cobrar" y el total están dentro de la ventana.
  expect(await page.evaluate(() => scrollY)).toBe(0);
  expect(await dentroDeLaVentana(page, await cobrar.boundingBox())).toBe(true);
  expect(await dentroDeLaVentana(page, await page.getByTestId("total-venta").boundingBox())).toBe(true);
  // Las líneas se desplazan dentro de la columna: la última se alcanza con la rueda sobre ellas.
  const lineas = page.locator(".lineas-venta");
  await lineas.hover();
  await page.mouse.wheel(0, 2000);
  await expect(page.getByRole("button", { name: `Agregar uno de ${nombres[8]}` })).toBeInViewport();
  expect(await page.evaluate(() => scrollY)).toBe(0);

  // Abrir las opciones no saca el total ni "Cobrar" de la ventana.
  await page.getByRole("button", { name: "Cliente, descuento y propina" }).click();
  expect(await dentroDeLaVentana(page, await cobrar.boundingBox())).toBe(true);
  // "maria" encuentra a María Fernanda Rojas.
  await page.getByLabel("Cliente", { exact: true }).fill("maria");
  await expect(page.getByRole("button", { name: /^María Fernanda Rojas/ })).toBeVisible();

  // Descuento a toda la venta: "10%" es el diez por ciento, mostrado antes de aplicarse.
  const total = async () =>
    Number(((await page.getByTestId("total-venta").textContent()) ?? "").replace(/\D/g, ""));
  const bruto = await total();
  const global = page.getByLabel("Descuento a toda la venta, en pesos");
  await global.fill("10%");
  const diezPorCiento = Math.round(bruto / 10);
  await expect(
    page.getByText(`10 % = $${diezPorCiento.toLocaleString("es-CO")}`, { exact: false }),
  ).toBeVisible();
  await global.press("Enter");
  await expect.poll(total).toBe(bruto - diezPorCiento);
  await global.fill("");
  await global.blur();
  await expect.poll(total).toBe(bruto);

  // Un descuento de línea mayor que la línea se rechaza con su mensaje y no cambia el total.
  const primera = nombres[0]!;
  await page
    .locator(".linea-venta", { hasText: primera })
    .getByRole("button", { name: "Nota o descuento" })
    .click();
  const descuento = page.getByLabel("Descuento en pesos");
  await descuento.fill("999999");
  await expect(page.getByRole("alert").filter({ hasText: /^No puede pasar de \$/ })).toBeVisible();
  expect(await total()).toBe(bruto);
  await descuento.fill("");

  // Lo recibido escrito a la gringa no se vuelve otra cifra: se rechaza y no deja confirmar.
  const hoja = await abrirCobro(page);
  const otro = hoja.getByLabel("Otro monto");
  await otro.fill("4,200.50");
  await expect(hoja.getByRole("alert")).toHaveText(/^No se entiende el número/);
  await expect(hoja.getByRole("button", { name: "Confirmar venta" })).toBeDisabled();
  const recibido = Math.ceil((bruto + 1) / 100000) * 100000;
  await otro.fill(recibido.toLocaleString("es-CO"));
  await expect(hoja.getByRole("alert")).toBeHidden();
  const vuelto = ((await hoja.locator(".cobro-vuelto strong").textContent()) ?? "").trim();
  expect(vuelto).toMatch(/^\$[\d.]+$/);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByTestId("vuelto-guardado")).toHaveText(`Vuelto ${vuelto}`);
  await guardada.getByRole("button", { name: "Nueva venta" }).click();

  await contexto.close();
  expect(problemas.filter((p) => !esperada(p))).toEqual([]);
});

/** Una venta en un navegador nuevo: el número del encabezado, del tiquete, del texto y del registro. */
async function venderEnNavegadorNuevo(browser: Browser, url: string, cajero: CuentaDemo, producto: string) {
  const contexto = await browser.newContext({
    viewport: { width: 1280, height: 800 },
    acceptDownloads: true,
  });
  const page = await contexto.newPage();
  const problemas = vigilar(page);
  const impresiones = await capturarImpresiones(page);
  await page.goto(`${url}/vender`);
  await ingresar(page, cajero);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await tocar(page, producto);
  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByText("Número definitivo confirmado por el servidor.")).toBeVisible();
  const titulo = (await guardada.getByRole("heading", { name: /^Venta .+ guardada$/ }).textContent()) ?? "";
  const numero = /^Venta (\S+) guardada$/.exec(titulo)![1]!;

  const registro = page.waitForRequest(
    (r) => r.method() === "POST" && r.url().endsWith("/api/documentos/emitidos"),
  );
  await guardada.getByRole("button", { name: "Imprimir tiquete" }).click();
  const enviado = await registro;
  expect((await enviado.response())?.ok()).toBe(true);
  await expect.poll(async () => (await impresiones()).length).toBe(1);
  await guardada.getByRole("button", { name: "Otras opciones" }).click();
  const [descarga] = await Promise.all([
    page.waitForEvent("download"),
    guardada.getByRole("button", { name: "Descargar texto" }).click(),
  ]);
  const r = {
    numero,
    registrado: (enviado.postDataJSON() as { numero: string }).numero,
    tiquete: (await impresiones())[0]!,
    archivo: descarga.suggestedFilename(),
    texto: readFileSync((await descarga.path())!, "utf8"),
  };
  await contexto.close();
  expect(problemas.filter((p) => !esperada(p))).toEqual([]);
  return r;
}

test("en dos navegadores nuevos cada venta lleva su propio número en el tiquete, el texto y el registro", async ({
  browser,
  servicio,
}) => {
  test.setTimeout(180_000);
  const cajero = servicio.cuentas.get("cajero")!;
  const primera = await venderEnNavegadorNuevo(browser, servicio.url, cajero, "Chocolatina");
  const segunda = await venderEnNavegadorNuevo(browser, servicio.url, cajero, "Croissant");
  for (const v of [primera, segunda]) {
    expect(v.registrado).toBe(v.numero);
    expect(v.archivo).toBe(`${v.numero}.txt`);
    expect(v.texto).toContain(v.numero);
    expect(v.tiquete).toContain(v.numero);
  }
  // Dos ventas distintas nunca quedan registradas con el mismo número.
  expect(primera.numero).not.toBe(segunda.numero);
});

test("un retiro de -5000 se rechaza con su mensaje y no se guarda", async ({ page, servicio }) => {
  test.setTimeout(120_000);
  await page.goto(`${servicio.url}/caja`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  const abrir = page.getByRole("region", { name: "Abrir turno" });
  await abrir.getByRole("button", { name: "Abrir turno" }).click();
  await expect(page.getByText("Turno abierto. Buen día de ventas.")).toBeVisible();
  const movimientos = page.getByRole("region", { name: "Movimientos del turno" });
  await movimientos.getByRole("button", { name: "Registrar retiro o ingreso" }).click();
  const dialogo = page.getByRole("dialog", { name: "Retiro o ingreso de caja" });
  await dialogo.getByLabel("Valor").fill("-5000");
  await expect(dialogo.getByRole("alert")).toHaveText("No puede ser negativo");
  await dialogo.getByRole("button", { name: "Guardar movimiento" }).click();
  // Sigue abierto, con lo escrito y su mensaje: nada se guardó como un retiro de $5.000.
  await expect(dialogo).toBeVisible();
  await expect(dialogo.getByLabel("Valor")).toHaveValue("-5000");
  await dialogo.getByRole("button", { name: "Cancelar" }).click();
  await expect(movimientos.getByText("0 registrados")).toBeVisible();
});

test("la cuadrícula llega a todos los productos desplazándose y a 1280×800 muestra al menos 12 fichas", async ({
  page,
  servicio,
}) => {
  test.setTimeout(120_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  const enVista = await page.evaluate(
    () =>
      Array.from(document.querySelectorAll(".ficha-producto")).filter((e) => {
        const r = e.getBoundingClientRect();
        return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
      }).length,
  );
  expect(enVista).toBeGreaterThanOrEqual(12);
  // Los chips de categoría ocupan una sola fila.
  const alturas = await page
    .locator(".vender-chip")
    .evaluateAll((cs) => new Set(cs.map((c) => c.getBoundingClientRect().top)).size);
  expect(alturas).toBe(1);
  // Con la rueda sobre la cuadrícula se llega hasta el último producto de "Todos".
  const cuadricula = page.locator(".cuadricula");
  await cuadricula.hover();
  const vistos = new Set<string>();
  for (let i = 0; i < 60; i++) {
    for (const n of await page.locator(".ficha-producto__nombre").allTextContents()) vistos.add(n);
    const alFinal = await cuadricula.evaluate((g) => g.scrollTop + g.clientHeight >= g.scrollHeight - 1);
    if (alFinal) break;
    await page.mouse.wheel(0, 400);
    await expect.poll(() => cuadricula.evaluate((g) => g.scrollTop)).toBeGreaterThan(0);
  }
  for (const n of await page.locator(".ficha-producto__nombre").allTextContents()) vistos.add(n);
  await page.getByLabel("Buscar un producto").fill("");
  // Todos los vendibles (activos y fuera de "Servicios") pasaron por la cuadrícula.
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const vendibles = (await api.todo<{ nombre: string; activo: boolean; categoria?: string }>("/productos"))
    .filter((p) => p.activo && p.categoria !== "Servicios")
    .map((p) => p.nombre);
  expect(vendibles.length).toBeGreaterThan(18);
  expect([...vistos].sort()).toEqual([...new Set(vendibles)].sort());
});

/**
 * Perfil de CPU de la página (Profiler de Chromium) para ver dónde se va el tiempo: guarda el
 * .cpuprofile y escribe las funciones con más tiempo propio, y el tiempo por archivo.
 */
async function perfilarCpu(page: Page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 50 });
  await cdp.send("Profiler.start");
  return {
    async terminar(archivo: string) {
      const { profile } = await cdp.send("Profiler.stop");
      writeFileSync(archivo, JSON.stringify(profile));
      const porNodo = new Map<number, number>();
      profile.samples!.forEach((id, i) => porNodo.set(id, (porNodo.get(id) ?? 0) + profile.timeDeltas![i]!));
      const porFuncion = new Map<string, number>();
      const porArchivo = new Map<string, number>();
      for (const n of profile.nodes) {
        const us = porNodo.get(n.id) ?? 0;
        const f = n.callFrame;
        const lugar = f.url.split("/").pop() || "(nativo)";
        const clave = `${f.functionName || "(anónima)"} ${lugar}:${f.lineNumber + 1}`;
        porFuncion.set(clave, (porFuncion.get(clave) ?? 0) + us);
        porArchivo.set(lugar, (porArchivo.get(lugar) ?? 0) + us);
      }
      const arriba = (m: Map<string, number>, n: number) =>
        [...m]
          .sort((a, b) => b[1] - a[1])
          .slice(0, n)
          .map(([k, us]) => `${(us / 1000).toFixed(1)} ms ${k}`);
      console.log(`[perfil] tiempo propio por función:\n  ${arriba(porFuncion, 30).join("\n  ")}`);
      console.log(`[perfil] por archivo:\n  ${arriba(porArchivo, 12).join("\n  ")}`);
    },
  };
}

/** Crea `total` productos de papelería por la API (de a 32 pedidos a la vez); devuelve sus ids por número. */
async function llenarCatalogo(api: Awaited<ReturnType<typeof clienteApi>>, total: number) {
  const ids = new Map<number, string>();
  for (let i = 0; i < total; i += 32)
    await Promise.all(
      Array.from({ length: Math.min(32, total - i) }, (_, k) => i + k).map(async (n) => {
        const p = await api.pedir<{ id: string }>("/productos", {
          method: "POST",
          body: JSON.stringify({
            sku: `GR-${n}`,
            nombre: `Cuaderno rayado ${n}`,
            categoria: `Papelería ${n % 12}`,
            precio: "3000",
            ivaPorcentaje: "19",
            stockMinimo: "0",
            activo: true,
          }),
        });
        ids.set(n, p.id);
      }),
    );
  return ids;
}

test("medición con 20 000 productos: primer ingreso a la primera ficha, descarga y toque a total", async ({
  browser,
  servicio,
}) => {
  test.skip(!process.env.TOLVENA_MEDIR, "medición: se corre con TOLVENA_MEDIR=1 (./tolvena medir)");
  test.setTimeout(900_000);
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  await llenarCatalogo(api, 20_000);
  const contexto = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await contexto.newPage();
  let pedidos = 0;
  let bytes = 0;
  page.on("response", (r) => {
    if (!r.url().includes("/api/sync/catalogo")) return;
    pedidos++;
    void r
      .body()
      .then((b) => (bytes += b.length))
      .catch(() => undefined);
  });
  await page.goto(`${servicio.url}/vender`);
  await page.getByLabel("Correo", { exact: true }).fill(servicio.cuentas.get("cajero")!.correo);
  await page.getByLabel("Contraseña", { exact: true }).fill(servicio.cuentas.get("cajero")!.clave);
  const inicio = Date.now();
  await page.getByRole("button", { name: "Ingresar", exact: true }).click();
  await expect(page.locator(".ficha-producto").first()).toBeVisible({ timeout: 120_000 });
  const primeraFicha = Date.now() - inicio;
  // El último producto creado llega en la última página: cuando la búsqueda lo encuentra, la
  // descarga ya quedó entera en la copia local.
  await page.getByLabel("Buscar un producto").fill("cuaderno rayado 19999");
  await expect(page.getByRole("button", { name: /^Cuaderno rayado 19999(,|$)/ })).toBeVisible({
    timeout: 120_000,
  });
  await page.getByLabel("Buscar un producto").fill("");
  const descargaCompleta = Date.now() - inicio;
  // Búsquedas de nombres más allá de los que hay en memoria, ya con la copia local completa: de la
  // tecla a la ficha (incluye la espera de la escritura de la búsqueda).
  const busquedas: number[] = [];
  for (const n of [7777, 12345, 19998, 15001, 9090]) {
    const t0 = Date.now();
    await page.getByLabel("Buscar un producto").fill(`cuaderno rayado ${n}`);
    await expect(page.getByRole("button", { name: new RegExp(`^Cuaderno rayado ${n}(,|$)`) })).toBeVisible({
      timeout: 60_000,
    });
    busquedas.push(Date.now() - t0);
  }
  await page.getByLabel("Buscar un producto").fill("");
  const fichas = page.locator(".ficha-producto");
  await fichas.first().click();
  const aviso = page.getByRole("dialog", { name: "Aviso de existencias" });
  if (await aviso.isVisible()) {
    await aviso.getByLabel("No volver a preguntar en esta venta").check();
    await aviso.getByRole("button", { name: "Vender igual" }).click();
  }
  await page.evaluate(() => performance.clearMeasures("vender:toque-total"));
  // Con TOLVENA_PERFIL=<archivo> se toma el perfil de CPU de Chromium durante los toques.
  const perfil = process.env.TOLVENA_PERFIL ? await perfilarCpu(page) : null;
  for (let i = 0; i < 40; i++) await fichas.nth(i % 9).click();
  if (perfil) await perfil.terminar(process.env.TOLVENA_PERFIL!);
  const toques = await page.evaluate(() =>
    performance.getEntriesByName("vender:toque-total", "measure").map((e) => e.duration),
  );
  const o = [...toques].sort((a, b) => a - b);
  const q = (p: number) => o[Math.min(o.length - 1, Math.floor(p * o.length))]!;
  console.log(
    `[medición] primer ingreso con 20 000 productos → primera ficha: ${(primeraFicha / 1000).toFixed(2)} s`,
  );
  console.log(
    `[medición] → el último producto del catálogo ya se encuentra: ${(descargaCompleta / 1000).toFixed(2)} s`,
  );
  console.log(`[medición] descarga del catálogo: ${pedidos} pedidos, ${(bytes / 1e6).toFixed(1)} MB`);
  console.log(`[medición] búsqueda fuera de memoria, tecla → ficha: ${busquedas.join(", ")} ms`);
  console.log(
    `[medición] toque a total: n=${o.length} mediana=${q(0.5).toFixed(2)} ms p90=${q(0.9).toFixed(2)} ms máx=${o.at(-1)!.toFixed(2)} ms`,
  );
  expect(toques.length).toBeGreaterThan(0);
  await contexto.close();
});

test("con 20 000 productos uno más allá de los primeros 5 000 se encuentra por nombre y se vende", async ({
  browser,
  servicio,
}) => {
  test.setTimeout(600_000);
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const ids = await llenarCatalogo(api, 20_000);
  const contexto = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await contexto.newPage();
  const problemas = vigilar(page);
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible({ timeout: 120_000 });
  // La vista tiene en memoria 5 000 productos; en la copia local están todos. Se buscan nombres
  // repartidos por todo el catálogo, y cada uno aparece en la cuadrícula.
  const buscar = page.getByLabel("Buscar un producto");
  for (const n of [19_999, 15_321, 11_007, 7_777, 2_024]) {
    await buscar.fill(`cuaderno rayado ${n}`);
    await expect(page.getByRole("button", { name: new RegExp(`^Cuaderno rayado ${n}(,|$)`) })).toBeVisible();
  }
  // Y se vende: el último encontrado pasa al carrito y al registro de la venta.
  await buscar.fill("cuaderno rayado 19999");
  const f = page.getByRole("button", { name: /^Cuaderno rayado 19999(,|$)/ });
  await f.click();
  const aviso = page.getByRole("dialog", { name: "Aviso de existencias" });
  if (await aviso.isVisible()) await aviso.getByRole("button", { name: "Vender igual" }).click();
  await expect(page.locator("#panel-venta").getByText("Cuaderno rayado 19999")).toBeVisible();
  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByText("Número definitivo confirmado por el servidor.")).toBeVisible({
    timeout: 60_000,
  });
  // El servicio registró una sola venta, con ese producto.
  const ventas = await api.pedir<{ datos: { id: string }[] }>("/ventas?limite=5&pagina=1");
  expect(ventas.datos).toHaveLength(1);
  const detalle = await api.pedir<{ lineas: { productoId: string }[] }>(`/ventas/${ventas.datos[0]!.id}`);
  expect(detalle.lineas.map((l) => l.productoId)).toEqual([ids.get(19_999)]);
  await contexto.close();
  expect(problemas.filter((p) => !esperada(p))).toEqual([]);
});

/** Toca un producto sin existencias y lo vende igual, sin volver a preguntar en esta venta. */
async function venderSinExistencias(page: Page, nombre: string) {
  await page.getByLabel("Buscar un producto").fill(nombre);
  await ficha(page, nombre).click();
  const aviso = page.getByRole("dialog", { name: "Aviso de existencias" });
  await aviso.getByLabel("No volver a preguntar en esta venta").check();
  await aviso.getByRole("button", { name: "Vender igual" }).click();
  await expect(aviso).toBeHidden();
  await page.getByLabel("Buscar un producto").fill("");
}

/** Un producto que se vende por kilo (sin existencias), creado por el dueño de la demostración. */
async function crearArrozPorKilo(api: ClienteApi) {
  const p = await api.pedir<{ id: string }>("/productos", {
    method: "POST",
    body: JSON.stringify({
      sku: "ARROZ-KG",
      nombre: "Arroz a granel",
      categoria: "Granos",
      precio: "4200",
      ivaPorcentaje: "0",
      stockMinimo: "0",
      activo: true,
      campos: { se_vende_por_peso: true, unidad_peso: "kg" },
    }),
  });
  return p.id;
}

test("la cantidad de un producto por kilo se escribe con decimales y el servicio registra ese peso", async ({
  page,
  servicio,
}) => {
  test.setTimeout(120_000);
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const arroz = await crearArrozPorKilo(api);
  await page.setViewportSize({ width: 1024, height: 640 });
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await venderSinExistencias(page, "Arroz a granel");
  const peso = page.getByLabel("kg de Arroz a granel");
  await expect(page.locator("#panel-venta").getByText("$4.200 / kg")).toBeVisible();

  // Lo que no se lee se rechaza bajo el campo y la línea no cambia.
  await peso.fill("2.5");
  await expect(page.locator("#panel-venta").getByRole("alert")).toHaveText(/^No se entiende el número/);
  await peso.press("Enter");
  await expect(page.getByRole("button", { name: "Cobrar $4.200" })).toBeVisible();
  await peso.fill("2,5");
  await peso.press("Enter");
  await expect(peso).toHaveValue("2,5");
  await expect(page.getByRole("button", { name: "Cobrar $10.500" })).toBeVisible();
  await capturarTamanos(page, "despues-peso");

  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByText("Número definitivo confirmado por el servidor.")).toBeVisible({
    timeout: 60_000,
  });
  const ventas = await api.pedir<{ datos: { id: string }[] }>("/ventas?limite=5&pagina=1");
  const detalle = await api.pedir<{ lineas: { productoId: string; cantidad: string; total: string }[] }>(
    `/ventas/${ventas.datos[0]!.id}`,
  );
  expect(detalle.lineas.map((l) => [l.productoId, l.cantidad])).toEqual([[arroz, "2.5000"]]);
});

test("capturas de la cantidad por peso y del rechazo de decimales por unidad", async ({ page, servicio }) => {
  test.skip(!process.env.TOLVENA_CAPTURAS, "solo con TOLVENA_CAPTURAS");
  test.setTimeout(120_000);
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  await crearArrozPorKilo(api);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await venderSinExistencias(page, "Arroz a granel");
  const [otro] = await page.locator(".ficha-producto__nombre").allTextContents();
  await tocar(page, otro!);
  const campo = (nombre: string) =>
    page.locator("#panel-venta .linea-venta", { hasText: nombre }).locator(".paso-cantidad__campo");
  const prefijo = process.env.TOLVENA_CAPTURAS_PREFIJO ?? "despues";
  const capturar = async (nombre: string) => {
    await capturarTamanos(page, `${prefijo}-${nombre}`, false);
    // En el teléfono la venta se abre desde la barra flotante.
    await page.setViewportSize({ width: 390, height: 844 });
    await page.getByRole("button", { name: "Ver la venta" }).click();
    await expect(page.locator("#panel-venta .linea-venta").first()).toBeInViewport();
    await page.screenshot({ path: `${process.env.TOLVENA_CAPTURAS}/${prefijo}-${nombre}-venta-390x844.png` });
    await page.keyboard.press("Escape");
    await page.setViewportSize({ width: 1280, height: 800 });
  };
  await campo("Arroz a granel").fill("2,5");
  await campo("Arroz a granel").press("Enter");
  await capturar("peso-linea");
  await campo(otro!).fill("1,5");
  await capturar("peso-rechazo");
});
