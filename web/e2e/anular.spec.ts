// Corregir ventas contra el tolvena-servicio real con la empresa de demostración: anular sin conexión
// (la marca de pendiente, las existencias y lo que debe haber en caja cambian al instante; en línea
// llega una vez), una venta con devolución que ya no se anula, la devolución parcial de una venta a
// crédito que reintegra en efectivo, y doble clic en cada botón que encola del cobro, la caja y la
// anulación: un comando por botón.
import type { Locator, Page } from "@playwright/test";
import {
  clienteApi,
  comandosEnviados,
  expect,
  ficha,
  ingresar,
  test,
  tocar,
  type ClienteApi,
} from "./arnes/demo";

const fila = (dentro: Locator, etiqueta: string) =>
  dentro
    .locator(".caja__fila")
    .filter({ has: dentro.page().getByText(etiqueta, { exact: true }) })
    .locator("span")
    .nth(1);

async function stockEnFicha(page: Page, nombre: string): Promise<number> {
  await page.getByLabel("Buscar un producto").fill(nombre);
  const t = (await ficha(page, nombre).locator(".ficha-producto__stock").textContent()) ?? "";
  await page.getByLabel("Buscar un producto").fill("");
  return Number(/(-?\d+(?:\.\d+)?)/.exec(t)?.[1]);
}

interface Producto {
  id: string;
  nombre: string;
}
interface Existencia {
  productoId: string;
  existencia: string;
}

async function existencia(api: ClienteApi, productoId: string): Promise<number> {
  let total = 0;
  for (const e of await api.todo<Existencia>("/inventario/existencias"))
    if (e.productoId === productoId) total += Number(e.existencia);
  return total;
}

/** Aplica comandos directo en el servicio (para preparar ventas) y exige que se apliquen. */
async function aplicar(api: ClienteApi, tipo: string, payload: Record<string, unknown>) {
  const id = payload.id as string;
  const r = await api.pedir<{ resultados: { estado: string; mensaje?: string }[] }>("/sync/comandos", {
    method: "POST",
    headers: { "x-dispositivo-id": "e2e-anular" },
    body: JSON.stringify({
      comandos: [{ id, tipo, payload, dispositivoId: "e2e-anular", creadoEn: new Date().toISOString() }],
    }),
  });
  expect(r.resultados[0], JSON.stringify(r.resultados[0])).toMatchObject({ estado: "aplicado" });
}

/** Va a un módulo desde "Más", sin recargar: lo que ya se leyó del servicio sigue en memoria. */
async function irPorMas(page: Page, modulo: string) {
  await page
    .getByRole("navigation", { name: "Navegación principal" })
    .getByRole("link", { name: "Más" })
    .click();
  await page.getByRole("link", { name: new RegExp(`^${modulo}`) }).click();
}

test("anular sin conexión y doble clic en cada botón que encola: cobro, caja y anulación", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(180_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  const enviados = comandosEnviados(page);
  const gaseosa = (await api.todo<Producto>("/productos")).find((p) => p.nombre === "Gaseosa 400 ml")!;
  const stockInicial = await existencia(api, gaseosa.id);

  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, dueno);
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();

  // Cobro: abrir el turno desde el diálogo del cobro y confirmar la venta, ambos con doble clic.
  await tocar(page, "Gaseosa 400 ml");
  await tocar(page, "Gaseosa 400 ml");
  await page.getByRole("button", { name: /^Cobrar \$/ }).click();
  const turno = page.getByRole("dialog", { name: "Abre la caja para cobrar" });
  await turno.getByRole("button", { name: "Abrir con $0" }).dblclick();
  await expect(page.getByText("Turno abierto. Buen día de ventas.")).toBeVisible();
  const hoja = page.getByRole("dialog", { name: "Cobrar la venta" });
  await hoja.getByRole("button", { name: "Confirmar venta" }).dblclick();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  const titulo = guardada.getByRole("heading", { name: /^Venta .+ guardada$/ });
  await expect(guardada.getByText("Número definitivo confirmado por el servidor.")).toBeVisible();
  const numero = /Venta (\S+) guardada/.exec((await titulo.textContent()) ?? "")![1]!;
  await guardada.getByRole("button", { name: "Nueva venta" }).click();
  await expect.poll(() => existencia(api, gaseosa.id)).toBe(stockInicial - 2);

  // Caja: un ingreso de 10.000 con doble clic; debe haber 5.600 + 10.000.
  await page.keyboard.press("F3");
  await expect(page).toHaveURL(`${servicio.url}/caja`);
  const tarjeta = page.getByRole("region", { name: "Caja", exact: true });
  await expect(fila(tarjeta, "Debe haber")).toHaveText("$5.600");
  await page.getByRole("button", { name: "Registrar retiro o ingreso" }).click();
  const movimiento = page.getByRole("dialog", { name: "Retiro o ingreso de caja" });
  await movimiento.getByLabel("Tipo de movimiento").selectOption("ingreso");
  await movimiento.getByLabel("Valor").fill("10000");
  await movimiento.getByRole("button", { name: "Guardar movimiento" }).dblclick();
  await expect(movimiento).toBeHidden();
  await expect(fila(tarjeta, "Debe haber")).toHaveText("$15.600");

  // La lista de anulación, en línea: la venta con su cliente.
  await irPorMas(page, "Anular venta");
  await expect(page).toHaveURL(`${servicio.url}/anular`);
  await expect(page.getByRole("heading", { name: "Anular venta" })).toBeVisible();
  const lista = page.getByRole("list", { name: "Ventas" });
  const venta = lista.getByRole("button", { name: new RegExp(`^Venta ${numero}`) });
  await expect(venta).toContainText("Mostrador");
  await expect(venta).toContainText("$5.600");

  // Pasar el puntero lee la venta de antemano: la conexión se cae y la venta igual se abre.
  const lecturas = Promise.all([
    page.waitForResponse((r) => /\/api\/ventas\/[^/]+$/.test(new URL(r.url()).pathname) && r.ok()),
    page.waitForResponse(
      (r) => /\/api\/ventas\/[^/]+\/devoluciones$/.test(new URL(r.url()).pathname) && r.ok(),
    ),
  ]);
  await venta.hover();
  await lecturas;
  await context.setOffline(true);
  await expect(page.getByText(/^Sin conexión/)).toBeVisible();
  await venta.click();
  const dialogo = page.getByRole("dialog", { name: "Anular venta" });
  await expect(dialogo.getByText("2 × Gaseosa 400 ml")).toBeVisible();
  await expect(dialogo.getByText(/^Mostrador · \d{4}-\d{2}-\d{2} · \$5\.600$/)).toBeVisible();

  // Sin conexión: la anulación se encola con su motivo.
  await dialogo.getByRole("button", { name: "Anular esta venta" }).click();
  await expect(dialogo.getByText(`¿Anular la venta ${numero}?`)).toBeVisible();
  const confirmar = dialogo.getByRole("button", { name: "Sí, anular venta" });
  await expect(dialogo.getByLabel("Motivo de la anulación")).toBeFocused();
  await dialogo.getByLabel("Motivo de la anulación").fill("  no ");
  await expect(confirmar).toBeDisabled();
  await dialogo.getByLabel("Motivo de la anulación").fill("  Se cobró dos veces  ");
  await confirmar.dblclick();
  await expect(page.getByText("Anulación guardada. Se aplica sola al sincronizar")).toBeVisible();
  await expect(dialogo).toBeHidden();
  await expect(venta).toContainText(" · Anulación pendiente");
  await venta.click();
  await expect(dialogo.getByText("La anulación está guardada y se aplica al sincronizar.")).toBeVisible();
  await expect(dialogo.getByRole("button", { name: "Anular esta venta" })).toHaveCount(0);
  await page.keyboard.press("Escape");

  // Todavía sin conexión: la caja y las existencias ya la reflejan.
  await page.keyboard.press("F3");
  await expect(fila(tarjeta, "Debe haber")).toHaveText("$10.000");
  await page.keyboard.press("F2");
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await expect.poll(() => stockEnFicha(page, "Gaseosa 400 ml")).toBe(stockInicial);

  // En línea llega una vez: el servicio la aplica y nada se cuenta dos veces.
  await context.setOffline(false);
  await expect
    .poll(async () => (await api.pedir<{ estado: string }>(`/ventas/${await idDe(api, numero)}`)).estado, {
      timeout: 30_000,
    })
    .toBe("anulado");
  expect(await existencia(api, gaseosa.id)).toBe(stockInicial);
  const enServicio = await api.pedir<{ resumen: { cajaEsperada: string } }>("/caja/turnos/actual");
  expect(Number(enServicio.resumen.cajaEsperada)).toBe(10_000);
  await expect(page.getByText("En línea", { exact: true })).toBeVisible();
  await expect.poll(() => stockEnFicha(page, "Gaseosa 400 ml")).toBe(stockInicial);
  await page.keyboard.press("F3");
  await expect(fila(tarjeta, "Debe haber")).toHaveText("$10.000");

  // Cierre con doble clic; la fase cerrada cuadra consigo misma.
  await tarjeta.getByRole("button", { name: "Agregar un billete de $10.000" }).click();
  await tarjeta.getByRole("button", { name: "Cerrar turno" }).click();
  const cierre = page.getByRole("dialog", { name: "Cerrar turno" });
  await cierre.getByRole("button", { name: "Confirmar cierre" }).dblclick();
  const cerrado = page.getByRole("region", { name: "Turno cerrado" });
  await expect(cerrado).toBeVisible();
  const resumen = page.getByRole("region", { name: "Resumen del turno" });
  await expect(fila(resumen, "Ingresos de caja")).toHaveText("$10.000");
  await expect(fila(resumen, "Debe haber")).toHaveText("$10.000");
  const movimientos = page.getByRole("region", { name: "Movimientos del turno" });
  await expect(movimientos.getByText("1 registrados")).toBeVisible();
  await expect(page.getByText("Revisa el conteo antes de cerrar.")).toHaveCount(0);

  // Abrir otro turno desde la caja, también con doble clic.
  await cerrado.getByRole("button", { name: "Abrir otro turno" }).click();
  await page
    .getByRole("region", { name: "Abrir turno" })
    .getByRole("button", { name: "Abrir turno" })
    .dblclick();
  await expect(tarjeta).toBeVisible();

  // Se cierra (sobra una moneda) y queda el cierre guardado; abrir desde el cobro avisa y lo olvida,
  // igual que desde la caja.
  await tarjeta.getByRole("button", { name: "Agregar una moneda de $1.000" }).click();
  await tarjeta.getByRole("button", { name: "Cerrar turno" }).click();
  await cierre.getByLabel("Nota de la diferencia").fill("Sobró una moneda");
  await cierre.getByRole("button", { name: "Confirmar cierre" }).click();
  await expect(cerrado).toBeVisible();
  const guardado = () => page.evaluate(() => localStorage.getItem("tolvena.caja.ultimoCierre"));
  expect(await guardado()).not.toBeNull();
  await page.keyboard.press("F2");
  await tocar(page, "Gaseosa 400 ml");
  await page.getByRole("button", { name: /^Cobrar \$/ }).click();
  // El aviso de la apertura anterior puede seguir en pantalla: se espera a que se vaya para contar
  // solo el de esta apertura.
  const avisoAbierto = page.getByText("Turno abierto. Buen día de ventas.");
  await expect(avisoAbierto).toHaveCount(0);
  await turno.getByRole("button", { name: "Abrir caja y cobrar" }).click();
  await expect(avisoAbierto).toHaveCount(1);
  await expect(hoja).toBeVisible();
  expect(await guardado()).toBeNull();
  await hoja.getByRole("button", { name: "Cancelar" }).click();

  // La lista de anuladas muestra la venta con su motivo.
  await irPorMas(page, "Anular venta");
  await page.getByLabel("Estado").selectOption("anulado");
  await lista.getByRole("button", { name: new RegExp(`^Venta ${numero}`) }).click();
  await expect(dialogo.getByText("Venta anulada. Motivo: Se cobró dos veces")).toBeVisible();

  // Cada botón tocado dos veces entregó un solo comando.
  await expect
    .poll(() => ({
      "caja.abrir": enviados("caja.abrir"),
      "venta.crear": enviados("venta.crear"),
      "caja.movimiento": enviados("caja.movimiento"),
      "venta.anular": enviados("venta.anular"),
      "caja.cerrar": enviados("caja.cerrar"),
    }))
    .toEqual({
      "caja.abrir": 3,
      "venta.crear": 1,
      "caja.movimiento": 1,
      "venta.anular": 1,
      "caja.cerrar": 2,
    });
});

async function idDe(api: ClienteApi, numero: string): Promise<string> {
  const p = await api.pedir<{ datos: { id: string; numeroCompleto: string | null; serie: string }[] }>(
    "/ventas?limite=100&pagina=1",
  );
  return p.datos.find((v) => (v.numeroCompleto ?? v.serie) === numero)!.id;
}

test("una venta a crédito con devolución parcial: reintegra en efectivo y ya no se puede anular", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(120_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  const gaseosa = (await api.todo<Producto>("/productos")).find((p) => p.nombre === "Gaseosa 400 ml")!;
  const maria = (await api.todo<{ id: string; nombre: string }>("/terceros")).find((t) =>
    t.nombre.startsWith("María"),
  )!;
  const bodega = (await api.pedir<{ id: string; principal?: boolean }[]>("/bodegas"))[0]!;
  const ventaId = crypto.randomUUID();
  await aplicar(api, "venta.crear", {
    id: ventaId,
    serie: "CAJA",
    terceroId: maria.id,
    bodegaId: bodega.id,
    lineas: [{ productoId: gaseosa.id, cantidad: "3", precioUnitario: "2800", precioIncluyeIva: true }],
    metodoPago: "credito",
    creadoEn: new Date().toISOString(),
  });
  // María abonó 8.000 de los 8.400: devolver una gaseosa (2.800) baja 400 de la deuda y reintegra 2.400.
  const cuenta = (await api.todo<{ id: string; documentoId: string }>("/cartera/cuentas")).find(
    (c) => c.documentoId === ventaId,
  )!;
  await api.pedir("/cartera/cobros", {
    method: "POST",
    body: JSON.stringify({ cuentaId: cuenta.id, valor: "8000", metodo: "efectivo" }),
  });

  await page.goto(`${servicio.url}/devoluciones`);
  await ingresar(page, dueno);
  await expect(page).toHaveURL(`${servicio.url}/devoluciones`);
  await expect(page.getByRole("button", { name: "Anular una venta" })).toBeVisible();
  await page.getByRole("list", { name: "Ventas" }).getByRole("button").first().click();
  const dialogo = page.getByRole("dialog", { name: "Devolver venta" });
  await expect(dialogo.getByText(/^Venta \S+ · \$8\.400$/)).toBeVisible();
  await expect(dialogo.getByText("Sin devoluciones todavía.")).toBeVisible();
  // La venta aún debe 400: lo devuelto baja primero eso y solo el resto se entrega.
  await expect(
    dialogo.getByText(
      "Esta venta aún debe $400. Lo devuelto baja primero esa deuda y solo el resto se entrega al cliente.",
    ),
  ).toBeVisible();
  const medio = dialogo.getByLabel("Medio del reintegro");
  await expect(medio).toHaveValue("efectivo");
  await expect(medio.locator("option")).toHaveText(["Efectivo", "Transferencia", "Tarjeta"]);
  const campo = dialogo.getByLabel("Gaseosa 400 ml (disponible 3)");
  await expect(campo).toBeDisabled();
  await expect(dialogo.getByText("A reintegrar $8.400")).toBeVisible();

  // Por productos: los mensajes en orden.
  await dialogo.getByLabel("Por productos").check();
  const registrar = dialogo.getByRole("button", { name: "Registrar devolución" });
  await registrar.click();
  await expect(dialogo.getByRole("alert")).toHaveText("Indica qué producto se devuelve y cuántas unidades.");
  await campo.fill("4");
  await registrar.click();
  await expect(dialogo.getByRole("alert")).toHaveText(
    "No puedes devolver más de lo vendido de Gaseosa 400 ml.",
  );
  await campo.fill("1");
  await expect(dialogo.getByText("A reintegrar $2.800")).toBeVisible();
  await expect(
    dialogo.getByText("De eso, $400 bajan la deuda y $2.400 se entregan al cliente."),
  ).toBeVisible();
  await registrar.click();
  await expect(dialogo.getByRole("alert")).toHaveText("Explica el motivo de la devolución.");
  await dialogo.getByLabel("Motivo", { exact: true }).fill("Llegó sin gas");

  // Sin servicio no se registra nada y el formulario sigue lleno.
  await context.setOffline(true);
  await registrar.click();
  await expect(dialogo.getByRole("alert")).toBeVisible();
  await expect(campo).toHaveValue("1");
  await expect(dialogo.getByLabel("Motivo", { exact: true })).toHaveValue("Llegó sin gas");
  expect(await api.pedir<unknown[]>(`/ventas/${ventaId}/devoluciones`)).toEqual([]);
  await context.setOffline(false);

  const pedido = page.waitForRequest((r) => r.method() === "POST" && r.url().endsWith("/devoluciones"));
  await registrar.dblclick();
  expect((await pedido).postDataJSON()).toMatchObject({
    motivo: "Llegó sin gas",
    reembolsoMetodo: "efectivo",
    lineas: [{ cantidad: "1.0000" }],
  });
  await expect(page.getByText(/^Devolución DEV-\d+ registrada$/)).toBeVisible();
  await expect(dialogo).toBeHidden();
  const hechas = await api.pedir<{ total: string; reembolso: { metodo: string; valor: string } | null }[]>(
    `/ventas/${ventaId}/devoluciones`,
  );
  expect(hechas).toHaveLength(1);
  expect(hechas[0]).toMatchObject({ reembolso: { metodo: "efectivo" } });
  expect(Number(hechas[0]!.reembolso!.valor)).toBe(2400);

  // De nuevo: quedan 2 disponibles y el historial la muestra.
  await page.getByRole("list", { name: "Ventas" }).getByRole("button").first().click();
  await expect(dialogo.getByLabel("Gaseosa 400 ml (disponible 2)")).toBeVisible();
  await expect(dialogo.getByText(/ · DEV-\d+ · \$2\.800 · Llegó sin gas$/)).toBeVisible();
  // Saldada la deuda, lo que se devuelva ahora se entrega entero.
  await expect(
    dialogo.getByText(
      "Esta venta fue a crédito y ya está pagada: lo devuelto se entrega por el medio que elijas.",
    ),
  ).toBeVisible();
  await page.keyboard.press("Escape");

  // En la anulación: "maria" sin tilde la encuentra, y el diálogo dice por qué ya no se anula.
  await page.getByRole("button", { name: "Anular una venta" }).click();
  await expect(page).toHaveURL(`${servicio.url}/anular`);
  await page.getByLabel("Buscar por número o cliente").fill("  maria ");
  const lista = page.getByRole("list", { name: "Ventas" });
  await expect(lista.getByRole("button")).toHaveCount(1);
  await expect(lista.getByRole("button")).toContainText("María Fernanda Rojas");
  await lista.getByRole("button").click();
  const anular = page.getByRole("dialog", { name: "Anular venta" });
  await expect(
    anular.getByText("Esta venta tiene devoluciones y ya no se puede anular completa. Revisa Devoluciones."),
  ).toBeVisible();
  await expect(anular.getByRole("button", { name: "Anular esta venta" })).toHaveCount(0);
  await page.keyboard.press("Escape");
  await page.getByLabel("Buscar por número o cliente").fill("nadie así");
  await expect(page.getByText("No hay ventas con esos datos")).toBeVisible();
});
