// La bodega contra el tolvena-servicio real con la empresa de demostración: sin conexión, un
// producto arrastrado de A1 a B2 mueve el mapa al instante y un conteo por escaneo de tres unidades
// sobre cinco deja la diferencia −2; al volver en línea los dos comandos llegan una sola vez, el
// kárdex del servicio muestra el traslado y el ajuste y la vista queda con las cifras del servicio.
// El mismo traslado se hace también solo con el teclado. Con TOLVENA_CAPTURAS guarda capturas.
import type { Page } from "@playwright/test";
import { capturarTamanos } from "./arnes/capturas";
import { clienteApi, expect, ingresar, test, type ClienteApi } from "./arnes/demo";

interface Dist {
  bodega: { id: string; filas: number; columnas: number };
  estantes: { id: string; codigo: string; fila: number | null; columna: number | null }[];
  ubicaciones: { productoId: string; estanteId: string; cantidad: string }[];
  existencias: { productoId: string; cantidad: string }[];
}
interface Mov {
  id: string;
  tipo: string;
  efecto: string;
  motivo?: string | null;
}

async function aplicar(api: ClienteApi, tipo: string, payload: Record<string, unknown>) {
  const id = crypto.randomUUID();
  await api.pedir("/sync/comandos", {
    method: "POST",
    headers: { "x-dispositivo-id": "e2e-bodega" },
    body: JSON.stringify({
      comandos: [{ id, tipo, payload, dispositivoId: "e2e-bodega", creadoEn: new Date().toISOString() }],
    }),
  });
}

/** Bodega principal con estantes A1 y B2, un producto con 5 unidades en A1 y otro con 5 en total. */
async function preparar(api: ClienteApi) {
  const bodegas = await api.pedir<{ id: string; principal: boolean; activa: boolean }[]>("/bodegas");
  const b = bodegas.find((x) => x.principal && x.activa) ?? bodegas.find((x) => x.activa)!;
  let d = await api.pedir<Dist>(`/bodegas/${b.id}/distribucion`);
  const falta = (codigo: string, fila: number, columna: number) =>
    d.estantes.some((e) => e.codigo === codigo) ? [] : [{ id: crypto.randomUUID(), codigo, fila, columna }];
  const nuevos = [...falta("A1", 0, 0), ...falta("B2", 1, 1)];
  if (nuevos.length) {
    d = await api.pedir<Dist>(`/bodegas/${b.id}/distribucion`, {
      method: "PUT",
      body: JSON.stringify({
        filas: Math.max(2, d.bodega.filas),
        columnas: Math.max(2, d.bodega.columnas),
        estantes: [...d.estantes.filter((e) => e.codigo !== "A1" && e.codigo !== "B2"), ...nuevos],
      }),
    });
  }
  const a1 = d.estantes.find((e) => e.codigo === "A1")!.id;
  const b2 = d.estantes.find((e) => e.codigo === "B2")!.id;
  const productos = await api.todo<{
    id: string;
    nombre: string;
    codigoBarras?: string | null;
    activo?: boolean;
  }>("/productos");
  const conCodigo = productos.filter((p) => p.codigoBarras && p.activo !== false);
  const ubicado = (pid: string) =>
    d.ubicaciones.filter((u) => u.productoId === pid).reduce((s, u) => s + Number(u.cantidad), 0);
  const mover = conCodigo[0]!;
  // El del conteo no tiene nada en estantes: su total puede quedar en 5.
  const contar = conCodigo.find((x) => x.id !== mover.id && ubicado(x.id) === 0)!;
  // Total = lo ubicado + 5, y esas 5 a A1; el producto del conteo queda con 5 en la bodega.
  await aplicar(api, "inventario.contar", {
    bodegaId: b.id,
    lineas: [
      { productoId: mover.id, cantidad: String(Math.ceil(ubicado(mover.id)) + 5) },
      { productoId: contar.id, cantidad: "5" },
    ],
    motivo: "Preparación",
  });
  d = await api.pedir<Dist>(`/bodegas/${b.id}/distribucion`);
  const sin = (pid: string) =>
    Number(d.existencias.find((x) => x.productoId === pid)?.cantidad ?? 0) - ubicado(pid);
  await aplicar(api, "inventario.trasladar", {
    productoId: mover.id,
    bodegaOrigenId: b.id,
    estanteOrigenId: null,
    bodegaDestinoId: b.id,
    estanteDestinoId: a1,
    cantidad: String(sin(mover.id)),
  });
  return { bodegaId: b.id, a1, b2, mover, contar };
}

const enEstante = async (api: ClienteApi, bodegaId: string, pid: string, estanteId: string) => {
  const d = await api.pedir<Dist>(`/bodegas/${bodegaId}/distribucion`);
  return Number(d.ubicaciones.find((u) => u.productoId === pid && u.estanteId === estanteId)?.cantidad ?? 0);
};
const kardex = (api: ClienteApi, pid: string) =>
  api.pedir<{ datos: Mov[] }>(`/inventario/kardex?productoId=${pid}&limite=30&pagina=1`).then((r) => r.datos);

const celda = (page: Page, codigo: string) =>
  page
    .getByRole("grid", { name: /^Mapa de / })
    .getByRole("button", { name: new RegExp(`^(Estante ${codigo}( |$)|Sin estante en ${codigo}$)`) });

const capturar = (page: Page, nombre: string) => capturarTamanos(page, nombre);

test("bodega: traslado arrastrado y conteo escaneado sin conexión llegan una vez al volver", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(180_000);
  const duena = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, duena);
  const p = await preparar(api);
  const antesA1 = await enEstante(api, p.bodegaId, p.mover.id, p.a1);
  const antesB2 = await enEstante(api, p.bodegaId, p.mover.id, p.b2);
  expect(antesA1).toBeGreaterThanOrEqual(5);

  await page.goto(`${servicio.url}/bodega`);
  await ingresar(page, duena);
  await expect(celda(page, "A1")).toHaveAttribute("aria-label", new RegExp(p.mover.nombre));
  await capturar(page, "bodega-mapa");

  await context.setOffline(true);
  await celda(page, "A1").click();
  const detalle = page.locator(".bodega__detalle");
  await expect(detalle.getByText("Estante A1 · ", { exact: false })).toBeVisible();
  await capturar(page, "bodega-detalle");
  await detalle.getByRole("button", { name: p.mover.nombre, exact: true }).dragTo(celda(page, "B2"));
  const dialogo = page.getByRole("dialog", { name: "Trasladar existencias" });
  await expect(dialogo.getByLabel("Sale de")).toHaveValue(p.a1);
  await expect(dialogo.getByLabel("Estante destino")).toHaveValue(p.b2);
  await dialogo.getByLabel("Cantidad").fill("5");
  await expect(dialogo.getByText(`${antesA1} → ${antesA1 - 5}`)).toBeVisible();
  await dialogo.getByLabel("Nota (opcional)").fill("prueba arrastre");
  await capturarTamanos(page, "bodega-traslado", false);
  await dialogo.getByRole("button", { name: "Confirmar traslado" }).click();
  await expect(
    page.getByText("Traslado guardado. Si no hay internet, se envía solo al volver la conexión."),
  ).toBeVisible();
  // El mapa se mueve al instante, sin conexión.
  await expect(celda(page, "B2")).toHaveAttribute("aria-label", new RegExp(p.mover.nombre));

  // Conteo: tres lecturas de un producto con 5 en el sistema.
  await page.getByRole("radio", { name: "Contar inventario" }).click();
  await expect(page.getByText("Escanea los productos para empezar a contar.")).toBeVisible();
  for (let i = 0; i < 3; i++) {
    await page.locator("h1", { hasText: "Bodega" }).click();
    await page.keyboard.type(p.contar.codigoBarras!, { delay: 0 });
    await page.keyboard.press("Enter");
  }
  await expect(page.getByLabel(`Contado de ${p.contar.nombre}`)).toHaveValue("3");
  const fila = page.getByRole("row", { name: new RegExp(p.contar.nombre) });
  await expect(fila.getByRole("cell").nth(3)).toHaveText("-2");
  await expect(fila.getByRole("cell").nth(1)).toHaveText("5");
  await page.getByRole("button", { name: "Aplicar conteo" }).click();
  await expect(
    page.getByText("Conteo guardado. Las diferencias quedan como ajustes en el kardex."),
  ).toBeVisible();

  // Nada llegó todavía al servicio.
  expect(await enEstante(api, p.bodegaId, p.mover.id, p.b2)).toBe(antesB2);

  await context.setOffline(false);
  await expect
    .poll(() => enEstante(api, p.bodegaId, p.mover.id, p.b2), { timeout: 60_000 })
    .toBe(antesB2 + 5);
  await expect
    .poll(
      async () => (await kardex(api, p.contar.id)).filter((m) => m.motivo === "Conteo desde Bodega").length,
      {
        timeout: 60_000,
      },
    )
    .toBe(1);
  expect(await enEstante(api, p.bodegaId, p.mover.id, p.a1)).toBe(antesA1 - 5);
  const movs = await kardex(api, p.mover.id);
  // Un traslado llega una vez: una salida de A1 y una entrada a B2.
  const delTraslado = movs.filter((m) => m.tipo === "traslado" && m.motivo === "prueba arrastre");
  expect(delTraslado.map((m) => Number(m.efecto)).sort()).toEqual([-5, 5]);
  const ajuste = (await kardex(api, p.contar.id)).find((m) => m.motivo === "Conteo desde Bodega")!;
  expect(Number(ajuste.efecto)).toBe(-2);

  // La vista termina con las cifras del servicio: el total de B2 del servicio, sin contar dos veces.
  const d = await api.pedir<Dist>(`/bodegas/${p.bodegaId}/distribucion`);
  const totalB2 = d.ubicaciones
    .filter((u) => u.estanteId === p.b2)
    .reduce((s, u) => s + Number(u.cantidad), 0);
  const unidades = (n: number) => `${String(n).replace(".", ",")} ${n === 1 ? "unidad" : "unidades"}`;
  await expect(celda(page, "B2")).toHaveAttribute("aria-label", new RegExp(`· ${unidades(totalB2)}$`));
  await page.reload();
  await expect(celda(page, "B2")).toHaveAttribute("aria-label", new RegExp(`· ${unidades(totalB2)}$`));
  await celda(page, "B2").click();
  await page.locator(".bodega__detalle").getByRole("button", { name: p.mover.nombre, exact: true }).click();
  await expect(
    page.locator(".bodega__detalle").getByText("Traslado · prueba arrastre").first(),
  ).toBeVisible();
  await capturar(page, "bodega-detalle-en-linea");
  // El sistema ahora tiene 3 del producto contado: una lectura más cuadra y pide "Guardar conteo".
  await page.getByRole("radio", { name: "Contar inventario" }).click();
  for (let i = 0; i < 3; i++) {
    await page.locator("h1", { hasText: "Bodega" }).click();
    await page.keyboard.type(p.contar.codigoBarras!, { delay: 0 });
    await page.keyboard.press("Enter");
  }
  const otra = page.getByRole("row", { name: new RegExp(p.contar.nombre) });
  await expect(otra.getByRole("cell").nth(1)).toHaveText("3");
  await expect(otra.getByRole("cell").nth(3)).toHaveText("0");
  await expect(page.getByRole("button", { name: "Guardar conteo" })).toBeEnabled();
});

test("bodega: el mismo traslado solo con el teclado", async ({ page, servicio }) => {
  test.setTimeout(120_000);
  const duena = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, duena);
  const p = await preparar(api);
  const antesB2 = await enEstante(api, p.bodegaId, p.mover.id, p.b2);
  await page.goto(`${servicio.url}/bodega`);
  await ingresar(page, duena);
  await expect(celda(page, "A1")).toHaveAttribute("aria-label", new RegExp(p.mover.nombre));
  // Escanear en modo Ubicar elige el producto y dice cuántas unidades hay en la bodega.
  await page.locator("h1", { hasText: "Bodega" }).click();
  await page.keyboard.type(p.contar.codigoBarras!, { delay: 0 });
  await page.keyboard.press("Enter");
  await expect(page.getByText(`${p.contar.nombre}: 5 unidades`)).toBeVisible();
  await expect(page.locator(".bodega__detalle").getByText("Dónde está")).toBeVisible();
  await page.keyboard.type("0000000000", { delay: 0 });
  await page.keyboard.press("Enter");
  await expect(page.getByText("El código 0000000000 no está en el catálogo.")).toBeVisible();

  // Foco en la primera celda (A1); las flechas van a la celda vecina y Enter la elige.
  await celda(page, "A1").focus();
  await page.keyboard.press("ArrowDown");
  await expect(celda(page, "B1")).toBeFocused();
  await page.keyboard.press("ArrowRight");
  await expect(celda(page, "B2")).toBeFocused();
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press("ArrowLeft");
  await expect(celda(page, "B1")).toBeFocused();
  await page.keyboard.press("ArrowUp");
  await expect(celda(page, "A1")).toBeFocused();
  await page.keyboard.press("Enter");
  const detalle = page.locator(".bodega__detalle");
  const trasladar = detalle
    .getByRole("listitem")
    .filter({ hasText: p.mover.nombre })
    .getByRole("button", { name: "Trasladar" });
  await trasladar.focus();
  await page.keyboard.press("Enter");
  const dialogo = page.getByRole("dialog", { name: "Trasladar existencias" });
  await expect(dialogo.getByLabel("Sale de")).toHaveValue(p.a1);
  await dialogo.getByLabel("Cantidad").focus();
  await page.keyboard.type("5");
  await dialogo.getByLabel("Estante destino").focus();
  await page.keyboard.type("B2");
  await expect(dialogo.getByLabel("Estante destino")).toHaveValue(p.b2);
  await dialogo.getByLabel("Cantidad").focus();
  await page.keyboard.press("Enter");
  await expect(
    page.getByText("Traslado guardado. Si no hay internet, se envía solo al volver la conexión."),
  ).toBeVisible();
  await expect
    .poll(() => enEstante(api, p.bodegaId, p.mover.id, p.b2), { timeout: 60_000 })
    .toBe(antesB2 + 5);
});
