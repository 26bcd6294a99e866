// La importación de hojas de cálculo de punta a punta contra el tolvena-servicio real con la
// empresa de demostración: una hoja XLSX hecha por LibreOffice con 20 000 filas, con el progreso a
// la vista y la página atendiendo clics mientras corre; el archivo de errores abierto por
// LibreOffice; una conexión cortada en el bloque 3 de 10 que "Continuar importación" retoma sin
// repetir nada; y deshacer, que devuelve el catálogo a como estaba.
import type { Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { clienteApi, expect, ingresar, test } from "./arnes/demo";

const CAPTURAS = process.env.TOLVENA_CAPTURAS ?? "/work/capturas/importar";

/** Convierte con LibreOffice sin ventana, con un perfil propio (dos conversiones a la vez no chocan). */
function libreoffice(dir: string, args: string[]) {
  execFileSync(
    "soffice",
    [`-env:UserInstallation=file://${join(dir, "perfil")}`, "--headless", ...args, "--outdir", dir],
    { stdio: "pipe", timeout: 120_000 },
  );
}

/** Las líneas de `archivo` abierto por LibreOffice y guardado como CSV separado por comas. */
function abrirComoCsv(dir: string, archivo: string, ...filtro: string[]): string[] {
  const salida = mkdtempSync(join(dir, "abierto-"));
  execFileSync(
    "soffice",
    [
      `-env:UserInstallation=file://${join(dir, "perfil")}`,
      "--headless",
      ...filtro,
      "--convert-to",
      "csv:Text - txt - csv (StarCalc):44,34,76",
      "--outdir",
      salida,
      archivo,
    ],
    { stdio: "pipe", timeout: 120_000 },
  );
  const nombre = archivo.slice(archivo.lastIndexOf("/") + 1).replace(/\.\w+$/, ".csv");
  return readFileSync(join(salida, nombre), "utf8").trim().split(/\r?\n/);
}

/** Una hoja XLSX de productos hecha por LibreOffice desde un CSV; `malas` filas con error al final. */
function hojaDeProductos(dir: string, nombre: string, n: number, malas: string[][] = []): string {
  const filas = [["Código", "Nombre", "Categoría", "Precio", "IVA"]];
  for (let i = 1; i <= n; i++)
    filas.push([
      `IMP-${String(i).padStart(5, "0")}`,
      `Producto importado ${i}`,
      "Importados",
      String(1000 + i),
      "19",
    ]);
  filas.push(...malas);
  const csv = join(dir, `${nombre}.csv`);
  writeFileSync(csv, filas.map((f) => f.join(",")).join("\n") + "\n");
  libreoffice(dir, ["--infilter=CSV:44,34,76,1", "--convert-to", "xlsx", csv]);
  return join(dir, `${nombre}.xlsx`);
}

async function abrirImportar(page: Page, url: string, cuenta: { correo: string; clave: string }) {
  await page.goto(`${url}/importar`);
  await ingresar(page, cuenta);
  await expect(page.getByRole("heading", { name: "Importar", exact: true })).toBeVisible();
}

async function hastaConfirmar(page: Page, archivo: string) {
  await page.getByLabel("Elige un archivo de Excel (.xlsx, .xls) o CSV").setInputFiles(archivo);
  await expect(page.getByText("Así se ve tu archivo")).toBeVisible({ timeout: 60_000 });
  await page.getByRole("button", { name: "Revisar datos" }).click();
  await expect(page.getByRole("heading", { name: "Así quedarán tus datos" })).toBeVisible({
    timeout: 60_000,
  });
}

const medir = (nombre: string, ms: number) => console.log(`[medición] ${nombre}: ${Math.round(ms)} ms`);

test("20 000 productos de un XLSX de LibreOffice, con progreso, clics atendidos y el CSV de errores", async ({
  page,
  servicio,
}) => {
  test.setTimeout(600_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  const dir = mkdtempSync(join(tmpdir(), "tolvena-importar-"));
  mkdirSync(CAPTURAS, { recursive: true });
  try {
    const archivo = hojaDeProductos(dir, "catalogo-20000", 19_998, [
      ["MAL-1", "", "Importados", "500", "19"],
      ["MAL-2", "Precio raro", "Importados", "abc", "19"],
    ]);
    const dueno = servicio.cuentas.get("dueno")!;
    const api = await clienteApi(servicio.url, dueno);
    const antes = (await api.todo<{ sku: string }>("/productos")).length;
    await abrirImportar(page, servicio.url, dueno);

    // Las tareas largas del hilo de la interfaz mientras se lee, se limpia y se importa (solo se miden),
    // con el momento en que empezó cada una respecto de cuando se eligió el archivo.
    await page.evaluate(() => {
      const w = window as unknown as { tareasLargas: { inicio: number; duracion: number }[] };
      w.tareasLargas = [];
      new PerformanceObserver((l) => {
        for (const e of l.getEntries()) w.tareasLargas.push({ inicio: e.startTime, duracion: e.duration });
      }).observe({ type: "longtask" });
    });
    const tareasLargas = async (fase: string) => {
      const { d, archivo } = await page.evaluate(() => {
        const w = window as unknown as {
          tareasLargas: { inicio: number; duracion: number }[];
          marcas?: Record<string, number>;
        };
        return { d: w.tareasLargas.splice(0), archivo: w.marcas?.archivo ?? 0 };
      });
      const cuando = d.map((t) => `${Math.round(t.duracion)} ms a los ${Math.round(t.inicio - archivo)} ms`);
      console.log(
        `[medición] tareas de más de 50 ms (${fase}): ${d.length}, la mayor ${Math.round(Math.max(0, ...d.map((t) => t.duracion)))} ms${cuando.length ? ` (${cuando.join("; ")} de elegir el archivo)` : ""}`,
      );
    };
    // Con TOLVENA_TRAZA=archivo.json, la traza de Chromium (hilo de la interfaz y trabajador) de la
    // lectura y la limpieza, para ver dónde se va el tiempo; con TOLVENA_TRAZA_CPU=1, también las
    // muestras de CPU de cada hilo (arrancar el muestreo detiene un momento el hilo de la interfaz).
    const traza = process.env.TOLVENA_TRAZA;
    if (traza)
      await page
        .context()
        .browser()!
        .startTracing(page, {
          path: traza,
          categories: [
            "devtools.timeline",
            "disabled-by-default-devtools.timeline",
            "v8.execute",
            "blink.user_timing",
            ...(process.env.TOLVENA_TRAZA_CPU ? ["disabled-by-default-v8.cpu_profiler"] : []),
          ],
        });
    // Dentro de la página, sin las esperas de Playwright: del archivo elegido a las columnas a la
    // vista, y del clic en "Revisar datos" a la revisión pintada.
    await page.evaluate(() => {
      const w = window as unknown as { marcas: Record<string, number> };
      w.marcas = {};
      document.addEventListener(
        "change",
        (e) => {
          if ((e.target as HTMLInputElement).type === "file") w.marcas.archivo ??= performance.now();
        },
        true,
      );
      document.addEventListener(
        "click",
        (e) => {
          if ((e.target as HTMLElement).closest("button")?.textContent === "Revisar datos")
            w.marcas.revisar ??= e.timeStamp;
        },
        true,
      );
      new MutationObserver(() => {
        const texto = document.body.textContent ?? "";
        if (w.marcas.archivo && texto.includes("Así se ve tu archivo"))
          w.marcas.columnas ??= performance.now();
        if (w.marcas.revisar && texto.includes("2 con error")) w.marcas.revision ??= performance.now();
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    let t = Date.now();
    await page.getByLabel("Elige un archivo de Excel (.xlsx, .xls) o CSV").setInputFiles(archivo);
    // waitFor sigue al DOM sin los saltos de espera de expect, que redondean la medición.
    await page.getByText("Así se ve tu archivo").waitFor({ timeout: 60_000 });
    medir("leer 20 000 filas (trabajador, con la preparación de la hoja)", Date.now() - t);
    await expect(page.getByText("Así se ve tu archivo")).toBeVisible();
    await page.screenshot({ path: join(CAPTURAS, "columnas-1280.png"), fullPage: true });
    t = Date.now();
    await page.getByRole("button", { name: "Revisar datos" }).click();
    await page.getByText("2 con error").waitFor({ timeout: 60_000 });
    medir("limpiar y validar 20 000 filas (trabajador)", Date.now() - t);
    await expect(page.getByText("2 con error")).toBeVisible();
    if (traza) await page.context().browser()!.stopTracing();
    const m = await page.evaluate(() => (window as unknown as { marcas: Record<string, number> }).marcas);
    medir("en la página: del archivo elegido a las columnas (leer y preparar)", m.columnas! - m.archivo!);
    medir("en la página: del clic en Revisar datos a la revisión (limpiar)", m.revision! - m.revisar!);
    medir("en la página: leer, preparar y limpiar", m.columnas! - m.archivo! + (m.revision! - m.revisar!));
    await tareasLargas("leer, preparar, limpiar y pintar la revisión");
    // Lo que cada pedido tardó dentro del trabajador (sus performance.measure), y el calentamiento
    // del núcleo al arrancar, que termina antes de elegir el archivo si la línea de tiempo lo dice.
    const trabajador = page.workers().find((w) => w.url().includes("trabajadorImportacion"));
    const enTrabajador = await trabajador?.evaluate(() =>
      performance
        .getEntriesByType("measure")
        .map((e) => ({ nombre: e.name, inicio: e.startTime, duracion: e.duration })),
    );
    for (const e of enTrabajador ?? [])
      console.log(
        `[medición] en el trabajador: ${e.nombre}: ${Math.round(e.duracion)} ms (desde ${Math.round(e.inicio)} ms)`,
      );
    await page.screenshot({ path: join(CAPTURAS, "revision-1280.png"), fullPage: true });
    for (const [ancho, alto] of [
      [1024, 640],
      [390, 844],
    ] as const) {
      await page.setViewportSize({ width: ancho, height: alto });
      await page.getByRole("button", { name: "Descargar filas con error (Excel)" }).scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(CAPTURAS, `revision-descargas-${ancho}.png`) });
    }
    await page.setViewportSize({ width: 1280, height: 800 });

    // El archivo de errores abre en LibreOffice con las filas correctas.
    const descarga = page.waitForEvent("download");
    await page.getByRole("button", { name: "Descargar filas con error (CSV)" }).click();
    const d = await descarga;
    expect(d.suggestedFilename()).toBe("filas-con-error.csv");
    const errores = join(dir, "errores", "filas-con-error.csv");
    mkdirSync(join(dir, "errores"));
    await d.saveAs(errores);
    const lineas = abrirComoCsv(dir, errores, "--infilter=CSV:59,34,76,1");
    expect(lineas[0]).toBe("Código,Nombre,Categoría,Precio,IVA,Fila,Columna,Motivo,Sugerencia");
    const celdas = lineas.slice(1).map((l) => l.split(","));
    expect(celdas.map((c) => [c[0], c[5], c[6]])).toEqual([
      ["MAL-1", "20000", "Nombre"],
      ["MAL-2", "20001", "Precio"],
    ]);
    expect(celdas[1]![1]).toBe("Precio raro");

    // El mismo archivo en Excel: LibreOffice lo abre con las mismas filas.
    const descargaLibro = page.waitForEvent("download");
    await page.getByRole("button", { name: "Descargar filas con error (Excel)" }).click();
    const dl = await descargaLibro;
    expect(dl.suggestedFilename()).toBe("filas-con-error.xlsx");
    const libro = join(dir, "errores", "filas-con-error.xlsx");
    await dl.saveAs(libro);
    expect(abrirComoCsv(dir, libro)).toEqual(lineas);

    await page.getByRole("button", { name: "Continuar" }).click();
    await expect(
      page.getByText("19998 filas listas para importar; 2 con error se quedan fuera."),
    ).toBeVisible();
    await expect(page.getByText("se crearán")).toBeVisible({ timeout: 120_000 });
    await page.screenshot({ path: join(CAPTURAS, "confirmar-1280.png"), fullPage: true });

    t = Date.now();
    await page.getByRole("button", { name: "Importar ahora" }).click();
    await expect(page.getByText(/Guardando en tu cuenta: bloque \d+ de 40/)).toBeVisible();
    await page.screenshot({ path: join(CAPTURAS, "importando-1280.png") });
    // Un clic durante la corrida se atiende: se mide desde el evento hasta su manejador.
    await page.evaluate(() => {
      const w = window as unknown as { demoraClic?: number };
      document.addEventListener("click", (e) => (w.demoraClic = performance.now() - e.timeStamp), {
        once: true,
      });
    });
    await page.getByRole("heading", { name: "Importaciones anteriores" }).click();
    await expect(page.getByText(/Guardando en tu cuenta: bloque \d+ de 40/)).toBeVisible();
    const demora = await page.evaluate(() => (window as unknown as { demoraClic?: number }).demoraClic);
    expect(demora).toBeDefined();
    medir("clic atendido durante la corrida", demora!);

    await expect(page.getByRole("heading", { name: "Importación terminada." })).toBeVisible({
      timeout: 300_000,
    });
    medir("corrida completa de 19 998 productos al servicio", Date.now() - t);
    await tareasLargas("corrida al servicio");
    await expect(page.getByLabel("Qué va a pasar").last()).toContainText("19998 creados");
    expect((await api.todo<{ sku: string }>("/productos")).length).toBe(antes + 19_998);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test("una conexión cortada en el bloque 3 de 10 se retoma sin repetir bloques, y deshacer devuelve el catálogo", async ({
  page,
  servicio,
}) => {
  test.setTimeout(300_000);
  const dir = mkdtempSync(join(tmpdir(), "tolvena-importar-"));
  try {
    const archivo = hojaDeProductos(dir, "productos-5000", 5000);
    const dueno = servicio.cuentas.get("dueno")!;
    const api = await clienteApi(servicio.url, dueno);
    const catalogo = async () =>
      (await api.todo<{ sku: string; nombre: string }>("/productos")).map((p) => p.sku).sort();
    const antes = await catalogo();

    await page.setViewportSize({ width: 390, height: 844 });
    await abrirImportar(page, servicio.url, dueno);
    await page.screenshot({ path: join(CAPTURAS, "pagina-390.png"), fullPage: true });
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.screenshot({ path: join(CAPTURAS, "pagina-1280.png"), fullPage: true });
    await hastaConfirmar(page, archivo);
    await page.getByRole("button", { name: "Continuar" }).click();
    await expect(page.getByText("se crearán")).toBeVisible({ timeout: 60_000 });

    const enviados: number[] = [];
    page.on("request", (r) => {
      const m = /\/importaciones\/[^/]+\/bloques\/(\d+)$/.exec(r.url());
      if (m && r.method() === "POST") enviados.push(Number(m[1]));
    });
    let cortada = true;
    await page.route(/\/bloques\/3$/, (ruta) =>
      cortada ? ruta.abort("internetdisconnected") : ruta.continue(),
    );
    await page.getByRole("button", { name: "Importar ahora" }).click();
    await expect(
      page.getByRole("heading", { name: "Se cortó la conexión. Lo que ya se guardó está a salvo." }),
    ).toBeVisible({ timeout: 60_000 });
    await expect(page.getByText("Pulsa Continuar para seguir donde quedó")).toBeVisible();
    await page.screenshot({ path: join(CAPTURAS, "cortada-1280.png"), fullPage: true });
    // El primer intento y tres reintentos del bloque 3; nada después de él.
    expect(enviados).toEqual([0, 1, 2, 3, 3, 3, 3]);

    cortada = false;
    enviados.length = 0;
    await page.getByRole("button", { name: "Continuar importación" }).click();
    await expect(page.getByRole("heading", { name: "Importación terminada." })).toBeVisible({
      timeout: 60_000,
    });
    expect(enviados).toEqual([3, 4, 5, 6, 7, 8, 9]);
    // Las cifras son solo de los bloques enviados en esta corrida.
    await expect(page.getByLabel("Qué va a pasar").last()).toContainText("3500 creados");
    expect((await catalogo()).length).toBe(antes.length + 5000);

    await page.setViewportSize({ width: 390, height: 844 });
    await page.screenshot({ path: join(CAPTURAS, "terminada-390.png"), fullPage: true });
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.getByRole("button", { name: "Deshacer la importación de productos-5000.xlsx" }).click();
    const dialogo = page.getByRole("dialog", { name: "Deshacer esta importación" });
    await expect(
      dialogo.getByText("5000 productos creados por la importación se desactivarán"),
    ).toBeVisible();
    await page.screenshot({ path: join(CAPTURAS, "deshacer-1280.png") });
    await dialogo.getByRole("button", { name: "Sí, deshacerla" }).click();
    await expect(page.getByText("Importación deshecha")).toBeVisible();
    await expect(page.getByText("Deshecha", { exact: true })).toBeVisible();
    expect(await catalogo()).toEqual(antes);
    await page.screenshot({ path: join(CAPTURAS, "historial-1280.png"), fullPage: true });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test("productos con cantidades cargan sus existencias iniciales como importación hija, y deshacer las revierte", async ({
  page,
  servicio,
}) => {
  test.setTimeout(120_000);
  const dir = mkdtempSync(join(tmpdir(), "tolvena-importar-"));
  try {
    const csv = join(dir, "con-existencias.csv");
    writeFileSync(
      csv,
      "Código;Nombre;Precio;Costo;Cantidad\nINI-1;Café inicial;12000;8000;10\nINI-2;Azúcar inicial;4000;2500;4\n",
    );
    const dueno = servicio.cuentas.get("dueno")!;
    const api = await clienteApi(servicio.url, dueno);
    await page.setViewportSize({ width: 1280, height: 800 });
    await abrirImportar(page, servicio.url, dueno);
    await hastaConfirmar(page, csv);
    await page.getByRole("button", { name: "Continuar" }).click();
    await expect(
      page.getByText("Además se cargarán 2 existencias iniciales, con su costo y su asiento contable."),
    ).toBeVisible();
    await expect(page.getByText("se crearán")).toBeVisible();
    await page.getByRole("button", { name: "Importar ahora" }).click();
    await expect(page.getByRole("heading", { name: "Importación terminada." })).toBeVisible();
    await expect(page.getByText("Existencias iniciales: 2 cargadas.")).toBeVisible();

    const historial = page.locator(".importar__item");
    await expect(historial).toHaveCount(2);
    await expect(historial.nth(0)).toContainText("Productos · con-existencias.csv");
    await expect(historial.nth(1)).toContainText("Existencias iniciales · con-existencias.csv");
    const sangria = await historial.nth(1).evaluate((e) => getComputedStyle(e).marginInlineStart);
    expect(sangria).not.toBe("0px");
    const importados = (
      await api.todo<{ id: string; sku: string; costoPromedio: string }>("/productos")
    ).filter((p) => p.sku.startsWith("INI-"));
    expect(importados.map((p) => [p.sku, p.costoPromedio]).sort()).toEqual([
      ["INI-1", "8000.0000"],
      ["INI-2", "2500.0000"],
    ]);
    for (const [p, cantidad] of importados.map(
      (p) => [p, p.sku === "INI-1" ? "10.0000" : "4.0000"] as const,
    )) {
      const k = await api.pedir<{ datos: { motivo: string | null; efecto: string }[] }>(
        `/inventario/kardex?productoId=${p.id}`,
      );
      expect(k.datos).toEqual([expect.objectContaining({ motivo: "Inventario inicial", efecto: cantidad })]);
    }
    await page.screenshot({ path: join(CAPTURAS, "existencias-1280.png"), fullPage: true });

    await page
      .getByRole("button", { name: "Deshacer la importación de con-existencias.csv" })
      .first()
      .click();
    const dialogo = page.getByRole("dialog", { name: "Deshacer esta importación" });
    await expect(dialogo.getByText("2 productos creados por la importación se desactivarán")).toBeVisible();
    await expect(
      dialogo.getByText("2 existencias iniciales se revertirán, con su asiento contable"),
    ).toBeVisible();
    await dialogo.getByRole("button", { name: "Sí, deshacerla" }).click();
    await expect(page.getByText("Importación deshecha")).toBeVisible();
    await expect(page.getByText("Deshecha", { exact: true })).toHaveCount(2);
    const skus = (await api.todo<{ sku: string }>("/productos")).map((p) => p.sku);
    expect(skus.filter((s) => s.startsWith("INI-"))).toEqual([]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
