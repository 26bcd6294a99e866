// Mediciones (solo con TOLVENA_MEDIR; nunca aprueban ni reprueban por tiempo): primer pintado de /
// con las cifras de hoy en loopback, y cambio de periodo en /informes sobre 200 000 líneas de venta
// (tiempo del servicio y de pintado). Las ventas se generan con SQL directo sobre la base del
// servicio real de la demostración, con su mismo esquema.
import type { Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { expect, ingresar, test } from "./arnes/demo";

test.use({ timezoneId: "America/Bogota" });

const VENTAS = 50_000; // de 4 líneas: 200 000 líneas en un año

function sqlite(db: string, sql: string): string {
  return execFileSync("sqlite3", ["-cmd", ".timeout 20000", db, sql], { encoding: "utf8" }).trim();
}

function generarVentas(db: string) {
  const empresa = sqlite(db, "SELECT id FROM empresas LIMIT 1");
  const bodega = sqlite(db, `SELECT id FROM bodegas WHERE empresa_id = '${empresa}' LIMIT 1`);
  const vendedor = sqlite(
    db,
    `SELECT id FROM usuarios WHERE empresa_id = '${empresa}' AND rol = 'vendedor' LIMIT 1`,
  );
  const ahora = Date.now();
  const inicio = ahora - 365 * 86_400_000;
  const paso = Math.floor((365 * 86_400_000) / VENTAS);
  sqlite(
    db,
    `BEGIN;
     CREATE TEMP TABLE pp AS SELECT row_number() OVER (ORDER BY id) AS n, id, nombre FROM productos
       WHERE empresa_id = '${empresa}';
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${VENTAS})
     INSERT INTO ventas (id, empresa_id, estado, serie, numero, numero_completo, tercero_id, bodega_id, subtotal, iva,
       total, metodo_pago, efectivo, vendedor_id, creado_en, creado_ms, aplicado_en)
     SELECT printf('0190b5a0-0000-7000-8000-%012d', i), '${empresa}', CASE WHEN i % 50 = 0 THEN 'anulado' ELSE 'confirmado' END, 'GEN', i,
       'GEN-' || i, NULL, '${bodega}', 40000000, 7600000, 47600000,
       CASE i % 3 WHEN 0 THEN 'efectivo' WHEN 1 THEN 'tarjeta' ELSE 'transferencia' END, 0, '${vendedor}',
       strftime('%Y-%m-%dT%H:%M:%S.000Z', (${inicio} + i * ${paso}) / 1000, 'unixepoch'), ${inicio} + i * ${paso},
       '2026-01-01T00:00:00.000Z' FROM n;
     WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 3)
     INSERT INTO venta_lineas (id, venta_id, empresa_id, producto_id, descripcion, cantidad, precio_unitario,
       iva_porcentaje, descuento, total, iva, costo_unitario)
     SELECT v.id || '-' || k.j, v.id, v.empresa_id, pp.id, pp.nombre, 10000, 11900000, '19', 0, 11900000, 1900000,
       '600.0000'
     FROM ventas v, k JOIN pp ON pp.n = 1 + (v.numero * 7 + k.j * 13) % (SELECT COUNT(*) FROM pp)
     WHERE v.empresa_id = '${empresa}' AND v.serie = 'GEN';
     COMMIT; ANALYZE;`,
  );
  return Number(sqlite(db, `SELECT COUNT(*) FROM venta_lineas WHERE empresa_id = '${empresa}'`));
}

const resumen = (ms: number[]) => {
  const o = [...ms].sort((a, b) => a - b);
  return `mediana ${o[Math.floor(o.length / 2)]!.toFixed(0)} ms · mín ${o[0]!.toFixed(0)} · máx ${o.at(-1)!.toFixed(0)} (n=${o.length})`;
};

async function informesListos(page: Page) {
  await expect(page.locator(".informes-indicador")).toHaveCount(6);
  await expect(page.locator(".marcador-carga")).toHaveCount(0);
  await expect(page.locator("[aria-busy=true]")).toHaveCount(0);
}

test("medición: primer pintado de Hoy y cambio de periodo en Informes sobre 200 000 líneas", async ({
  page,
  servicio,
}) => {
  test.skip(!process.env.TOLVENA_MEDIR, "solo con TOLVENA_MEDIR");
  test.setTimeout(600_000);
  const lineas = generarVentas(join(servicio.datos, "tolvena.db"));
  console.log(`líneas de venta generadas: ${lineas}`);

  // Marca el instante (desde el inicio de la navegación) en que aparecen las cifras de hoy.
  await page.addInitScript(() => {
    const w = window as unknown as { __pintado?: number };
    new MutationObserver((_, o) => {
      if (document.querySelector("[data-prueba=ventas-hechas]")) {
        w.__pintado = performance.now();
        o.disconnect();
      }
    }).observe(document, { childList: true, subtree: true });
  });
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, servicio.cuentas.get("dueno")!);
  await expect(page.locator("[data-prueba=ventas-hechas]")).toBeVisible();

  const pintados: number[] = [];
  for (let i = 0; i < 7; i++) {
    await page.goto(`${servicio.url}/`);
    await expect(page.locator("[data-prueba=ventas-hechas]")).toBeVisible();
    pintados.push(await page.evaluate(() => (window as unknown as { __pintado: number }).__pintado));
  }
  console.log(`primer pintado de / con las cifras de hoy: ${resumen(pintados)}`);

  await page.goto(`${servicio.url}/informes`);
  await informesListos(page);
  const servicioMs: number[] = [];
  const totalMs: number[] = [];
  for (const periodo of ["Últimos 7 días", "Este mes", "Mes anterior", "Hoy", "Personalizado"]) {
    const t0 = await page.evaluate(() => performance.now());
    await page.getByLabel("Periodo", { exact: true }).selectOption({ label: periodo });
    if (periodo === "Personalizado") {
      const hoy = new Date();
      const antes = new Date(hoy.getTime() - 364 * 86_400_000);
      const f = (d: Date) => d.toISOString().slice(0, 10);
      await page.getByLabel("Desde", { exact: true }).fill(f(antes));
      await page.getByLabel("Hasta", { exact: true }).fill(f(hoy));
    }
    await informesListos(page);
    const t1 = await page.evaluate(() => performance.now());
    const respuestas = await page.evaluate(
      (desde) =>
        performance
          .getEntriesByType("resource")
          .filter((e) => e.name.includes("/api/informes/") && e.startTime >= desde)
          .map((e) => (e as PerformanceResourceTiming).responseEnd),
      t0,
    );
    const ultimo = Math.max(...respuestas);
    servicioMs.push(ultimo - t0);
    totalMs.push(t1 - t0);
    console.log(
      `${periodo}: ${respuestas.length} lecturas, última respuesta a ${(ultimo - t0).toFixed(0)} ms, pantalla lista a ${(t1 - t0).toFixed(0)} ms`,
    );
  }
  console.log(`cambio de periodo, servicio (hasta la última respuesta): ${resumen(servicioMs)}`);
  console.log(`cambio de periodo, hasta la pantalla lista: ${resumen(totalMs)}`);
});
