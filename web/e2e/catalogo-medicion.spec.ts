// Medición de la descarga del catálogo a la base local con 20 000 productos: tiempo total y tareas
// del hilo de la interfaz de más de 50 ms mientras corre. El servicio real entrega la sesión y la
// página; las páginas de /sync/catalogo (500 registros, como las del servicio) se sirven
// interceptándolas, armadas desde un producto real del servicio.
// Solo corre con TOLVENA_MEDIR=1 y nunca aprueba o falla por tiempo: informa las cifras.
// Con TOLVENA_PERFIL=archivo.cpuprofile guarda además el perfil de CPU del hilo de la interfaz.
import { writeFileSync } from "node:fs";
import { clienteApi, expect, ingresar, test } from "./arnes/demo";
import { ean13, resumen } from "./arnes/medicion";

// Sin el trabajador de servicio, para que cada pedido al catálogo pase por la intercepción.
test.use({ serviceWorkers: "block" });

const TOTAL = 20_000;
const POR_PAGINA = 500;

test("medición: descarga de 20 000 productos a la base local, tareas largas y tiempo total", async ({
  page,
  servicio,
}) => {
  test.skip(!process.env.TOLVENA_MEDIR, "medición: se corre con TOLVENA_MEDIR=1");
  test.setTimeout(300_000);
  const cajero = servicio.cuentas.get("cajero")!;
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const real = await api.pedir<{ productos: Record<string, unknown>[] }>("/sync/catalogo");
  const modelo = real.productos[0]!;
  const base = Date.parse("2026-01-01T00:00:00.000Z");
  const productos = Array.from({ length: TOTAL }, (_, i) => ({
    ...modelo,
    id: `00000000-0000-4000-8000-${i.toString(16).padStart(12, "0")}`,
    sku: `MED-${i}`,
    nombre: `Producto de medición ${i} talla-${i % 7}`,
    codigoBarras: ean13(`77${String(i).padStart(10, "0")}`),
    actualizadoEn: new Date(base + i).toISOString(),
    activo: true,
  }));
  const posicion = new Map(productos.map((p, i) => [p.id, i]));
  await page.route(/\/api\/sync\/catalogo/, async (r) => {
    const desdeId = new URL(r.request().url()).searchParams.get("desdeId");
    const desde = desdeId ? posicion.get(desdeId)! + 1 : 0;
    const datos = productos.slice(desde, desde + POR_PAGINA);
    const ultimo = datos[datos.length - 1];
    await r.fulfill({
      json: {
        productos: datos,
        terceros: [],
        cursor: ultimo?.actualizadoEn ?? null,
        cursorId: ultimo?.id ?? null,
        hayMas: desde + POR_PAGINA < TOTAL,
      },
    });
  });
  await page.addInitScript(() => {
    const w = window as unknown as { tareasLargas: { inicio: number; duracion: number }[] };
    w.tareasLargas = [];
    new PerformanceObserver((l) => {
      for (const e of l.getEntries()) w.tareasLargas.push({ inicio: e.startTime, duracion: e.duration });
    }).observe({ type: "longtask", buffered: true });
  });
  const perfil = process.env.TOLVENA_PERFIL;
  const cdp = perfil ? await page.context().newCDPSession(page) : null;
  if (cdp) {
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  }

  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/vender`);
  if (cdp) await cdp.send("Profiler.start");
  await ingresar(page, cajero);
  // La descarga que guardó las 40 páginas (antes del ingreso puede haber otra que falla sin sesión).
  const completa = () =>
    page.evaluate((paginas) => {
      const guardadas = performance.getEntriesByName("catálogo: guardar página", "measure");
      const ultima = guardadas[paginas - 1];
      if (!ultima) return false;
      return performance
        .getEntriesByName("catálogo: descarga", "measure")
        .some((d) => d.startTime + d.duration >= ultima.startTime + ultima.duration);
    }, TOTAL / POR_PAGINA);
  await expect.poll(completa, { timeout: 240_000 }).toBe(true);
  if (cdp) {
    const { profile } = await cdp.send("Profiler.stop");
    writeFileSync(perfil!, JSON.stringify(profile));
  }
  const { descarga, tareas, paginas } = await page.evaluate((n) => {
    // La descarga que contiene la página n (la última de los 20 000).
    const ultima = performance.getEntriesByName("catálogo: guardar página", "measure")[n - 1]!;
    const d = performance
      .getEntriesByName("catálogo: descarga", "measure")
      .find((x) => x.startTime <= ultima.startTime && x.startTime + x.duration >= ultima.startTime);
    const w = window as unknown as { tareasLargas: { inicio: number; duracion: number }[] };
    const fin = d!.startTime + d!.duration;
    return {
      descarga: d!.duration,
      tareas: w.tareasLargas.filter((t) => t.inicio + t.duracion > d!.startTime && t.inicio < fin),
      paginas: performance
        .getEntriesByName("catálogo: guardar página", "measure")
        .filter((p) => p.startTime >= d!.startTime && p.startTime < fin)
        .map((p) => p.duration),
    };
  }, TOTAL / POR_PAGINA);
  expect(paginas.length).toBe(TOTAL / POR_PAGINA);
  const mayor = Math.max(0, ...tareas.map((t) => t.duracion));
  console.log(`[medición] descarga de ${TOTAL} productos: ${Math.round(descarga)} ms en total`);
  console.log(`[medición] guardar cada página de ${POR_PAGINA}: ${resumen(paginas)}`);
  console.log(
    `[medición] tareas de más de 50 ms durante la descarga: ${tareas.length}${tareas.length ? `, la mayor ${Math.round(mayor)} ms (${tareas.map((t) => Math.round(t.duracion)).join(", ")})` : ""}`,
  );
});
