// La venta en el mostrador contra el tolvena-servicio real con la empresa de demostración: ventas
// por toque y por código, pago en efectivo con vuelto, ventas sin conexión con pago dividido, cierre
// de la página sin conexión y entrega de la cola al volver.
import type { BrowserContext, Page } from "@playwright/test";
import { vigilar } from "./servicio";
import { medidas, resumen } from "./arnes/medicion";
import {
  abrirCobro,
  capturarEnTamanos,
  capturarImpresiones,
  clienteApi,
  type ClienteApi,
  arrancarDemo,
  escanear,
  esperada,
  expect,
  ingresar,
  tocar,
  ficha,
  test,
} from "./arnes/demo";

interface Producto {
  id: string;
  nombre: string;
  codigoBarras?: string;
}
interface Existencia {
  productoId: string;
  existencia: string;
}

async function stockEnFicha(page: Page, nombre: string): Promise<number> {
  await page.getByLabel("Buscar un producto").fill(nombre);
  const t = (await ficha(page, nombre).locator(".ficha-producto__stock").textContent()) ?? "";
  await page.getByLabel("Buscar un producto").fill("");
  const n = /(-?\d+(?:\.\d+)?)/.exec(t);
  return n ? Number(n[1]) : NaN;
}

test("cajero: venta en efectivo en línea, dos ventas sin conexión con pago dividido y entrega al volver", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(180_000);
  const cajero = servicio.cuentas.get("cajero")!;
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const productos = await api.todo<Producto>("/productos");
  const porNombre = (n: string) => productos.find((p) => p.nombre === n)!;
  const existencias = async () => {
    const m = new Map<string, number>();
    for (const e of await api.todo<Existencia>("/inventario/existencias"))
      m.set(e.productoId, (m.get(e.productoId) ?? 0) + Number(e.existencia));
    return m;
  };
  const antes = await existencias();
  const arroz = porNombre("Arroz 1 kg");
  expect(arroz.codigoBarras).toBeTruthy();

  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, cajero);
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();

  // Venta 1, en línea: tres productos por toque y uno por código; efectivo con vuelto.
  await tocar(page, "Gaseosa 400 ml");
  await tocar(page, "Chocolatina");
  await tocar(page, "Agua sin gas 600 ml");
  await escanear(page, arroz.codigoBarras!);
  await expect(page.getByText("Agregado: Arroz 1 kg")).toBeVisible();
  const panel = page.locator("#panel-venta");
  await expect(panel.getByText("4 productos")).toBeVisible();
  // 2 800 + 2 500 + 2 000 + 4 800 = 12 100
  await expect(page.getByRole("button", { name: "Cobrar $12.100" })).toBeVisible();
  let hoja = await abrirCobro(page);
  // Los montos rápidos siguen los billetes con que probablemente pagan $12.100.
  const rapidos = hoja.getByRole("group", { name: "Montos rápidos" }).getByRole("button");
  await expect(rapidos).toHaveText(["Exacto", "$13.000", "$15.000", "$20.000"]);
  await hoja.getByRole("button", { name: "$20.000" }).click();
  await expect(hoja.locator(".cobro-vuelto")).toHaveText("Vuelto $7.900");
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByRole("heading", { name: /^Venta .+ guardada$/ })).toBeVisible();
  await expect(guardada.getByText("Número definitivo confirmado por el servidor.")).toBeVisible();
  await expect(guardada.getByText("Ya descontó del inventario y sumó a la caja.")).toBeVisible();
  await guardada.getByRole("button", { name: "Nueva venta" }).click();

  // Ventas 2 y 3, sin conexión, con pago dividido; el stock baja enseguida.
  await context.setOffline(true);
  await expect(page.getByText(/^Sin conexión · \d+ pendientes?$/)).toBeVisible();
  const numeros: string[] = [];
  for (let i = 0; i < 2; i++) {
    const stockGaseosa = await stockEnFicha(page, "Gaseosa 400 ml");
    await tocar(page, "Gaseosa 400 ml");
    await tocar(page, "Gaseosa 400 ml");
    await tocar(page, "Croissant");
    // 2 × 2 800 + 3 500 = 9 100
    hoja = await abrirCobro(page);
    await expect(hoja.getByText("Sin conexión: se guarda aquí y se envía sola.")).toBeVisible();
    await hoja.getByRole("button", { name: "Dividir el pago entre varios métodos" }).click();
    await hoja.getByLabel("Monto en efectivo").fill("5000");
    await hoja.getByRole("button", { name: "Completar con tarjeta" }).click();
    await expect(hoja.getByText("El pago cubre el total")).toBeVisible();
    await hoja.getByRole("button", { name: "Confirmar venta" }).click();
    const titulo = guardada.getByRole("heading", { name: /^Venta CAJA-\d{6} guardada$/ });
    await expect(titulo).toBeVisible();
    numeros.push(/CAJA-\d{6}/.exec((await titulo.textContent()) ?? "")![0]);
    await expect(
      guardada.getByText("Número provisional de este dispositivo; el definitivo se confirma al sincronizar."),
    ).toBeVisible();
    await expect(
      guardada.getByText("Quedó en este dispositivo. Se envía sola cuando vuelva el internet."),
    ).toBeVisible();
    await guardada.getByRole("button", { name: "Nueva venta" }).click();
    await expect.poll(() => stockEnFicha(page, "Gaseosa 400 ml")).toBe(stockGaseosa - 2);
  }
  const [n1, n2] = numeros.map((n) => Number(n.slice(5)));
  expect(n2).toBe(n1! + 1);
  await expect(page.getByText("Sin conexión · 2 pendientes")).toBeVisible();

  // Se cierra la página sin conexión; al volver, la sesión se restaura desde la cookie y la cola sale.
  await page.close();
  await context.setOffline(false);
  const otra = await context.newPage();
  const problemasOtra = vigilar(otra);
  await otra.goto(`${servicio.url}/vender`);
  await expect(otra).toHaveURL(`${servicio.url}/vender`);
  await expect(otra.locator(".ficha-producto").first()).toBeVisible();
  await expect(otra.getByText("En línea", { exact: true })).toBeVisible();

  await expect
    .poll(async () => (await api.todo<{ id: string; numeroLocal?: string }>("/ventas")).length, {
      timeout: 30_000,
    })
    .toBe(3);
  const ventas = await api.todo<{ id: string; numeroCompleto: string | null }>("/ventas");
  expect(new Set(ventas.map((v) => v.id)).size).toBe(3);
  for (const v of ventas) expect(v.numeroCompleto).toBeTruthy();
  const despues = await existencias();
  const vendido: [string, number][] = [
    ["Gaseosa 400 ml", 5],
    ["Chocolatina", 1],
    ["Agua sin gas 600 ml", 1],
    ["Arroz 1 kg", 1],
    ["Croissant", 2],
  ];
  for (const [nombre, n] of vendido) {
    const id = porNombre(nombre).id;
    expect(despues.get(id), nombre).toBe(antes.get(id)! - n);
  }
  expect(problemasOtra.filter((p) => !esperada(p))).toEqual([]);
});

/** Crea productos de más en la empresa de demostración hasta llegar a `total` (16 a la vez). */
async function llenarCatalogo(api: ClienteApi, total: number, actuales: number) {
  const faltan = Array.from({ length: total - actuales }, (_, i) => i);
  const nombres = ["Cuaderno", "Lápiz", "Borrador", "Regla", "Carpeta", "Marcador", "Tijeras", "Pegante"];
  for (let i = 0; i < faltan.length; i += 16)
    await Promise.all(
      faltan.slice(i, i + 16).map((n) =>
        api.pedir("/productos", {
          method: "POST",
          body: JSON.stringify({
            sku: `MED-${n}`,
            nombre: `${nombres[n % nombres.length]} ${n}`,
            categoria: `Papelería ${n % 12}`,
            precio: String(1000 + (n % 50) * 100),
            ivaPorcentaje: "19",
            stockMinimo: "0",
            activo: true,
          }),
        }),
      ),
    );
}

test("medición con 5 000 productos: toque a total, filtro por tecla y primer dibujo de la cuadrícula", async ({
  browser,
}) => {
  test.skip(!process.env.TOLVENA_MEDIR, "medición: se corre con TOLVENA_MEDIR=1 (./tolvena medir)");
  test.setTimeout(900_000);
  // Un servicio propio: los 5 000 productos no deben llegar a la otra prueba.
  const s = await arrancarDemo();
  const servicio = s;
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const actuales = (await api.todo<Producto>("/productos")).length;
  const inicio = Date.now();
  if (actuales < 5000) await llenarCatalogo(api, 5000, actuales);
  console.log(
    `[medición] ${5000 - actuales} productos creados en ${((Date.now() - inicio) / 1000).toFixed(1)} s`,
  );
  expect((await api.todo<Producto>("/productos")).length).toBeGreaterThanOrEqual(5000);

  const context: BrowserContext = await browser.newContext();
  const page = await context.newPage();
  const problemas = vigilar(page);
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("administrador")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible({ timeout: 120_000 });
  // El primer dibujo medido es el de la carga con la copia local vacía (descarga incluida); se mide
  // también el de una visita con la copia ya hecha.
  const primero = await medidas(page, "vender:cuadricula");
  await page.reload();
  await expect(page.locator(".ficha-producto").first()).toBeVisible({ timeout: 60_000 });
  const conCopia = await medidas(page, "vender:cuadricula");
  const desdeDatos = await medidas(page, "vender:cuadricula-datos");

  // Los productos nuevos no tienen existencias: el primer toque pide confirmar y se marca "No volver a
  // preguntar en esta venta", así los toques medidos suman sin diálogo.
  const fichas = page.locator(".ficha-producto");
  await fichas.first().click();
  const aviso = page.getByRole("dialog", { name: "Aviso de existencias" });
  if (await aviso.isVisible()) {
    await aviso.getByLabel("No volver a preguntar en esta venta").check();
    await aviso.getByRole("button", { name: "Vender igual" }).click();
  }
  await page.evaluate(() => performance.clearMeasures("vender:toque-total"));
  for (let i = 0; i < 40; i++) await fichas.nth(i % 9).click();
  await expect(aviso).toBeHidden();
  const toques = await medidas(page, "vender:toque-total");

  const buscar = page.getByLabel("Buscar un producto");
  for (const palabra of ["cuaderno 12", "lapiz 3", "tijeras 4"]) {
    await buscar.fill("");
    await buscar.pressSequentially(palabra, { delay: 30 });
  }
  const filtros = await medidas(page, "vender:filtro");

  console.log(`[medición] primer dibujo de la cuadrícula, copia vacía: ${resumen(primero)}`);
  console.log(`[medición] primer dibujo de la cuadrícula, con copia local: ${resumen(conCopia)}`);
  console.log(`[medición] de los datos listos al primer dibujo: ${resumen(desdeDatos)}`);
  console.log(`[medición] toque a total actualizado: ${resumen(toques)}`);
  console.log(`[medición] filtro por tecla: ${resumen(filtros)}`);
  expect(toques.length).toBeGreaterThan(0);
  expect(filtros.length).toBeGreaterThan(0);
  expect(problemas.filter((p) => !esperada(p))).toEqual([]);
  await context.close();
  await s.parar();
});

const tituloDe = (html: string) => /<title>([^<]*)<\/title>/.exec(html)?.[1];

test("pre-cuenta dividida entre dos impresa y F4 reimprime el tiquete de la venta recién cobrada", async ({
  page,
  servicio,
}) => {
  test.setTimeout(120_000);
  const impresiones = await capturarImpresiones(page);
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  const antes = page.getByRole("region", { name: "Antes de cobrar" });
  await expect(antes.getByRole("button", { name: "Pre-cuenta" })).toBeDisabled();

  // 2 800 + 2 500 = 5 300, entre dos: $2.650 cada parte.
  await tocar(page, "Gaseosa 400 ml");
  await tocar(page, "Chocolatina");
  await antes.getByRole("button", { name: "Pre-cuenta" }).click();
  const dialogo = page.getByRole("dialog", { name: "Pre-cuenta" });
  await expect(dialogo.getByLabel("Vista previa")).toContainText("PC-000001");
  await dialogo.getByLabel("Dividir en partes iguales").fill("2");
  await expect(dialogo.getByLabel("Vista previa")).toHaveCount(2);
  await dialogo.getByRole("button", { name: "Imprimir todas" }).click();
  await expect.poll(async () => (await impresiones()).length).toBe(2);
  const partes = await impresiones();
  expect(partes.map(tituloDe)).toEqual(["Pre-cuenta PC-000001-1", "Pre-cuenta PC-000001-2"]);
  for (const [i, p] of partes.entries()) {
    expect(p).toContain(`Cuenta dividida ${i + 1} de 2`);
    expect(p).toContain("$2.650");
    expect(p).toContain("Pre-cuenta: no es un documento de venta");
  }
  await dialogo.getByRole("button", { name: "Cerrar" }).click();
  // La pre-cuenta usó su número: la siguiente es la 2. La venta sigue en el carrito.
  await antes.getByRole("button", { name: "Pre-cuenta" }).click();
  await expect(dialogo.getByLabel("Vista previa")).toContainText("PC-000002");
  await dialogo.getByRole("button", { name: "Cerrar" }).click();
  await expect(page.getByRole("button", { name: "Cobrar $5.300" })).toBeVisible();

  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  const titulo = guardada.getByRole("heading", { name: /^Venta .+ guardada$/ });
  await expect(titulo).toBeVisible();
  await guardada.getByRole("button", { name: "Nueva venta" }).click();
  await expect(antes.getByRole("button", { name: "Reimprimir último" })).toBeVisible();
  await page.keyboard.press("F4");
  await expect.poll(async () => (await impresiones()).length).toBe(3);
  const tiquete = (await impresiones())[2]!;
  expect(tituloDe(tiquete)).toMatch(/^Tiquete de venta \S+-\d+$/);
  expect(tiquete).toContain("Gaseosa 400 ml");
  expect(tiquete).toContain("$5.300");
});

test("con el reloj del dispositivo antes de que existiera la empresa, la venta se guarda y su aviso se ve hasta darlo por visto", async ({
  page,
  servicio,
}) => {
  test.setTimeout(120_000);
  const carpeta = process.env.TOLVENA_CAPTURAS;
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, servicio.cuentas.get("cajero")!);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  // Una batería agotada devolvió el reloj a 2019: la empresa de demostración se creó hoy.
  await page.clock.setFixedTime(new Date("2019-06-01T15:00:00.000Z"));

  await tocar(page, "Gaseosa 400 ml");
  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByText("Número definitivo confirmado por el servidor.")).toBeVisible();
  const aviso =
    "La fecha de esta venta es anterior a la creación de tu empresa: se guardó marcada para revisar. Revisa la fecha y la hora del dispositivo.";
  await expect(page.getByRole("status").getByText(new RegExp(`^Venta \\S+: ${aviso}$`))).toBeVisible();
  await guardada.getByRole("button", { name: "Nueva venta" }).click();

  const enlace = page.getByRole("button", { name: "1 aviso por revisar" });
  await expect(enlace).toBeVisible();
  if (carpeta) await page.screenshot({ path: `${carpeta}/aviso-fecha-vender-1280x800.png` });
  await enlace.click();
  await expect(page).toHaveURL(`${servicio.url}/sincronizacion`);
  const lista = page.getByRole("list", { name: "Avisos del servidor" });
  await expect(lista.getByText(aviso)).toBeVisible();
  await expect(lista.getByText("$2.800")).toBeVisible();
  // Las capturas, sin los avisos breves encima.
  if (carpeta) await expect(page.locator(".avisos").getByText(aviso)).toBeHidden({ timeout: 15_000 });
  if (carpeta) await capturarEnTamanos(page, carpeta, "aviso-fecha-sincronizacion", { paginaEntera: true });
  await lista.getByRole("button", { name: "Entendido" }).click();
  await expect(page.getByText("Avisos del servidor")).toHaveCount(0);
  await expect(enlace).toHaveCount(0);
});
