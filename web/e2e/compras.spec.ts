// Compras de punta a punta contra el tolvena-servicio real con la empresa de demostración: un
// proveedor con el dígito de verificación de su NIT, una orden de borrador a confirmada, recibida en
// dos partes, facturada y pagada; después productos muestra las existencias y el costo promedio
// ponderado, y el tablero de por pagar queda vacío. Capturas del diálogo de la orden y del tablero.
import { mkdirSync } from "node:fs";
import AxeBuilder from "@axe-core/playwright";
import type { Page } from "@playwright/test";
import { clienteApi, expect, ingresar, test, type ClienteApi } from "./arnes/demo";

const CAPTURAS = process.env.TOLVENA_CAPTURAS;
async function capturar(page: Page, nombre: string) {
  if (!CAPTURAS) return;
  mkdirSync(CAPTURAS, { recursive: true });
  await page.screenshot({ path: `${CAPTURAS}/${nombre}.png` });
}
/** Revisión de accesibilidad de la pantalla actual (axe-core): sin violaciones. */
async function accesible(page: Page, donde: string) {
  const r = await new AxeBuilder({ page }).analyze();
  const v = r.violations.map((x) => `${x.id}: ${x.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  expect(v, `accesibilidad en ${donde}`).toEqual([]);
}
/** Captura a cada tamaño y vuelve al primero. */
async function capturarTamanos(page: Page, nombre: string, tamanos: [number, number][]) {
  for (const [ancho, alto] of tamanos) {
    await page.setViewportSize({ width: ancho, height: alto });
    await capturar(page, `${nombre}-${ancho}`);
  }
  await page.setViewportSize({ width: 1280, height: 800 });
}

async function irA(page: Page, modulo: string) {
  await page
    .getByRole("navigation", { name: "Navegación principal" })
    .getByRole("link", { name: "Más" })
    .click();
  await page.getByRole("link", { name: new RegExp(`^${modulo}`) }).click();
  await expect(page.getByRole("heading", { name: modulo, level: 1 })).toBeVisible();
}

interface Producto {
  id: string;
  nombre: string;
  costoPromedio: string;
}

/** Un producto nuevo con 2 unidades que entraron a 1 000 (una compra recibida y sin facturar). */
async function productoConExistencias(api: ClienteApi): Promise<Producto> {
  const p = await api.pedir<Producto>("/productos", {
    method: "POST",
    body: JSON.stringify({
      sku: "YOG-PRADERA",
      nombre: "Yogur de la pradera",
      categoria: "Lácteos",
      precio: "2500",
      ivaPorcentaje: "19",
      precioIncluyeIva: true,
      stockMinimo: "0",
      activo: true,
      campos: {},
    }),
  });
  const proveedor = (await api.todo<{ id: string }>("/terceros?tipo=proveedor"))[0]!;
  const bodega = (await api.pedir<{ id: string; principal: boolean }[]>("/bodegas")).find(
    (b) => b.principal,
  )!;
  const orden = await api.pedir<{ id: string; lineas: { id: string }[] }>("/compras", {
    method: "POST",
    body: JSON.stringify({
      proveedorId: proveedor.id,
      bodegaId: bodega.id,
      confirmar: true,
      lineas: [{ productoId: p.id, cantidad: "2", costoUnitario: "1000", ivaPorcentaje: "19" }],
    }),
  });
  await api.pedir(`/compras/${orden.id}/recibir`, {
    method: "POST",
    body: JSON.stringify({ lineas: [{ lineaId: orden.lineas[0]!.id, cantidad: "2" }] }),
  });
  return p;
}

/** Paga lo que la demostración dejó abierto, así el tablero solo tiene lo de la prueba. */
async function saldarTodo(api: ClienteApi) {
  for (const c of await api.todo<{ id: string; saldo: string }>("/pagar/cuentas?estado=abierta"))
    await api.pedir("/pagar/pagos", {
      method: "POST",
      body: JSON.stringify({ id: crypto.randomUUID(), cuentaId: c.id, valor: c.saldo, metodo: "efectivo" }),
    });
}

test("proveedor con NIT, orden de borrador a pagada en dos recepciones, existencias y costo promedio", async ({
  page,
  servicio,
}) => {
  test.setTimeout(180_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  const producto = await productoConExistencias(api);
  await saldarTodo(api);

  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/proveedores`);
  await ingresar(page, dueno);
  await expect(page.getByRole("heading", { name: "Proveedores", level: 1 })).toBeVisible();
  await expect(page.getByRole("list", { name: "Proveedores" })).toBeVisible();

  // El proveedor: el NIT sin dígito sugiere el 8; con el 7 se rechaza; con puntos y el 8 se guarda.
  await page.getByRole("button", { name: "Nuevo proveedor" }).click();
  const formulario = page.getByRole("dialog", { name: "Nuevo proveedor" });
  await expect(formulario.getByLabel("Plazo de pago (días)")).toHaveValue("30");
  await accesible(page, "el formulario del proveedor");
  await formulario.getByLabel(/^Nombre o razón social/).fill("Lácteos La Pradera");
  const nit = formulario.getByLabel("NIT o cédula");
  await expect(formulario.getByText("Con dígito de verificación, por ejemplo 900123456-8")).toBeVisible();
  await nit.fill("900123456");
  await expect(formulario.getByText("Dígito de verificación: 8")).toBeVisible();
  await nit.fill("900123456-7");
  await nit.blur();
  await expect(formulario.getByRole("alert")).toHaveText(
    "El dígito de verificación 7 no coincide con el NIT 900123456. El dígito correcto para ese NIT sería 8; revisa el número.",
  );
  await formulario.getByLabel("Plazo de pago (días)").fill("30.5");
  await formulario.getByRole("button", { name: "Guardar proveedor" }).click();
  await expect(formulario.getByText("El plazo va de 0 a 365 días.")).toBeVisible();
  await expect(formulario).toBeVisible();
  await nit.fill("900.123.456-8");
  await formulario.getByLabel("Persona de contacto").fill("Rosa Díaz");
  await formulario.getByLabel("Plazo de pago (días)").fill("15");
  await formulario.getByRole("button", { name: "Guardar proveedor" }).click();
  await expect(page.getByText("Lácteos La Pradera guardado")).toBeVisible();
  await expect(formulario).toBeHidden();
  const fila = page.getByRole("listitem").filter({ hasText: "Lácteos La Pradera" });
  await expect(fila.getByText("900123456-8 · Rosa Díaz")).toBeVisible();
  await expect(fila.getByText("15 días de plazo")).toBeVisible();
  const guardado = (
    await api.todo<{ nombre: string; documento: string; plazoDias: number; campos: Record<string, unknown> }>(
      "/terceros?tipo=proveedor",
    )
  ).find((t) => t.nombre === "Lácteos La Pradera")!;
  expect(guardado).toMatchObject({
    documento: "900123456-8",
    plazoDias: 15,
    campos: { contacto: "Rosa Díaz" },
  });
  await page.getByLabel("Buscar proveedores").fill("rosa diaz");
  await expect(page.getByRole("list", { name: "Proveedores" }).getByRole("listitem")).toHaveCount(1);
  await page.setViewportSize({ width: 1024, height: 640 });
  await capturar(page, "proveedores-1024");
  await accesible(page, "proveedores");
  // Desactivar lo esconde; "Ver desactivados" lo muestra con su insignia y se activa de nuevo.
  await page.getByRole("button", { name: "Desactivar Lácteos La Pradera" }).click();
  await expect(page.getByText("Lácteos La Pradera desactivado")).toBeVisible();
  await expect(page.getByText("Todavía no hay proveedores. Crea el primero.")).toBeVisible();
  await page.getByRole("switch", { name: "Ver desactivados" }).click();
  await expect(page.getByRole("switch", { name: "Ocultar desactivados" })).toBeChecked();
  await expect(fila.getByText("Desactivado", { exact: true })).toBeVisible();
  await page.getByRole("button", { name: "Activar Lácteos La Pradera" }).click();
  await expect(page.getByText("Lácteos La Pradera activado")).toBeVisible();
  await expect(fila.getByText("15 días de plazo")).toBeVisible();
  // Editar conserva el contacto guardado en sus campos y agrega el teléfono.
  await page.getByRole("button", { name: "Editar Lácteos La Pradera" }).click();
  const edicion = page.getByRole("dialog", { name: "Editar proveedor" });
  await expect(edicion.getByLabel("NIT o cédula")).toHaveValue("900123456-8");
  await expect(edicion.getByLabel("Persona de contacto")).toHaveValue("Rosa Díaz");
  await edicion.getByLabel("Teléfono").fill("300 123 4567");
  await edicion.getByRole("button", { name: "Guardar proveedor" }).click();
  await expect(edicion).toBeHidden();
  await expect(fila.getByText("900123456-8 · Rosa Díaz · 300 123 4567")).toBeVisible();
  await page.setViewportSize({ width: 1280, height: 800 });

  // La orden: 3 × 1 000 al 19 % muestra 3 570; queda en 4 × 1 600 y se guarda como borrador.
  await irA(page, "Compras");
  await page.getByRole("button", { name: "Nueva orden" }).click();
  const nueva = page.getByRole("dialog", { name: "Nueva orden de compra" });
  await nueva.getByRole("button", { name: "Guardar borrador" }).click();
  await expect(nueva.getByRole("alert")).toHaveText("Elige el proveedor.");
  await nueva.getByLabel("Proveedor").selectOption({ label: "Lácteos La Pradera" });
  await expect(nueva.getByRole("alert")).toHaveCount(0);
  await nueva.getByRole("button", { name: "Guardar borrador" }).click();
  await expect(nueva.getByRole("alert")).toHaveText("Agrega al menos un producto.");
  await nueva.getByLabel("Agregar producto").fill("yogur de la");
  await nueva
    .getByRole("list", { name: "Productos encontrados" })
    .getByRole("button", { name: /Yogur de la pradera/ })
    .click();
  await expect(nueva.getByLabel("Agregar producto")).toHaveValue("");
  await expect(nueva.getByLabel("IVA %")).toHaveValue("19");
  await nueva.getByLabel("Cantidad").fill("3");
  await nueva.getByRole("button", { name: "Crear y confirmar" }).click();
  await expect(nueva.getByRole("alert")).toHaveText("Revisa la cantidad y el costo de Yogur de la pradera.");
  await nueva.getByLabel("Costo sin IVA").fill("1000");
  await expect(nueva.getByText("Total $3.570")).toBeVisible();
  await expect(nueva.getByText("Subtotal $3.000 · IVA $570")).toBeVisible();
  await nueva.getByLabel("Cantidad").fill("4");
  await nueva.getByLabel("Costo sin IVA").fill("1600");
  await expect(nueva.getByText("Total $7.616")).toBeVisible();
  await accesible(page, "la orden nueva");
  await nueva.getByLabel("Notas").fill("Entregar en la mañana");
  await nueva.getByRole("button", { name: "Guardar borrador" }).click();
  await expect(page.getByText("Orden Borrador creada")).toBeVisible();
  await expect(nueva).toBeHidden();

  // Confirmar el borrador.
  const lista = page.getByRole("list", { name: "Órdenes de compra" });
  await lista.getByRole("button", { name: /^Borrador · Lácteos La Pradera/ }).click();
  let orden = page.getByRole("dialog", { name: "Orden Borrador" });
  await expect(orden.getByRole("button", { name: "Anular" })).toBeVisible();
  await expect(orden.getByRole("button", { name: "Recibir" })).toHaveCount(0);
  await orden.getByRole("button", { name: "Confirmar" }).click();
  await expect(page.getByText(/^Orden OC-\d+ confirmada$/)).toBeVisible();
  await expect(orden).toBeHidden();
  const numero = (await api.todo<{ numeroCompleto: string | null; notas: string | null }>("/compras")).find(
    (o) => o.notas === "Entregar en la mañana",
  )!.numeroCompleto!;

  // Recibir en dos partes: 1 y luego las 3 pendientes.
  await page.getByRole("group", { name: "Estado" }).getByRole("button", { name: "Confirmadas" }).click();
  await lista.getByRole("button", { name: new RegExp(`^${numero} · Lácteos La Pradera`) }).click();
  orden = page.getByRole("dialog", { name: `Orden ${numero}` });
  await expect(orden.getByText("Confirmada", { exact: true })).toBeVisible();
  await expect(orden.getByRole("button", { name: "Anular" })).toBeVisible();
  await orden.getByRole("button", { name: "Recibir" }).click();
  const campoRecibir = orden.getByLabel("Yogur de la pradera (pendiente 4)");
  await expect(campoRecibir).toHaveValue("4");
  await campoRecibir.fill("0");
  await expect(orden.getByRole("button", { name: "Recibir mercancía" })).toBeDisabled();
  await campoRecibir.fill("1");
  await accesible(page, "el diálogo de la orden");
  await capturarTamanos(page, "orden-recibir", [
    [1280, 800],
    [390, 844],
  ]);
  await orden.getByRole("button", { name: "Recibir mercancía" }).click();
  await expect(page.getByText(`Mercancía recibida en ${numero}`)).toBeVisible();
  await expect(orden).toBeHidden();
  await expect(
    page.getByRole("group", { name: "Estado" }).getByRole("button", { name: "Confirmadas" }),
  ).toHaveAttribute("aria-pressed", "true");
  await page.getByRole("group", { name: "Estado" }).getByRole("button", { name: "Recibidas" }).click();
  await lista.getByRole("button", { name: new RegExp(`^${numero} · `) }).click();
  await expect(orden.getByRole("row", { name: /Yogur de la pradera 4 1 0/ })).toBeVisible();
  await orden.getByRole("button", { name: "Recibir" }).click();
  await expect(orden.getByLabel("Yogur de la pradera (pendiente 3)")).toHaveValue("3");
  await orden.getByRole("button", { name: "Recibir mercancía" }).click();
  // El aviso de la primera recepción puede seguir a la vista.
  await expect(page.getByText(`Mercancía recibida en ${numero}`).last()).toBeVisible();
  await expect(orden).toBeHidden();

  // Facturar: con todo recibido ya no se ofrece recibir ni anular; el número es obligatorio.
  await lista.getByRole("button", { name: new RegExp(`^${numero} · `) }).click();
  await expect(orden.getByRole("row", { name: /Yogur de la pradera 4 4 0/ })).toBeVisible();
  await expect(orden.getByRole("button", { name: "Recibir" })).toHaveCount(0);
  await expect(orden.getByRole("button", { name: "Anular" })).toHaveCount(0);
  await orden.getByRole("button", { name: "Registrar factura" }).click();
  const factura = orden.getByRole("form", { name: "Registrar la factura" });
  await expect(factura.getByRole("button", { name: "Registrar factura" })).toBeDisabled();
  await factura.getByLabel("Número de la factura del proveedor").fill("FV-2291");
  // Mañana en la zona de la empresa de demostración: los días que faltan se cuentan desde su hoy.
  const manana = new Intl.DateTimeFormat("en-CA", {
    timeZone: "America/Bogota",
    year: "numeric",
    month: "2-digit",
    day: "2-digit",
  }).format(new Date(Date.now() + 86_400_000));
  await factura.getByLabel("Vencimiento (opcional)").fill(manana);
  await capturarTamanos(page, "orden-factura", [
    [1280, 800],
    [390, 844],
  ]);
  await factura.getByRole("button", { name: "Registrar factura" }).click();
  await expect(page.getByText(`Factura registrada en ${numero}`)).toBeVisible();
  await expect(orden).toBeHidden();
  await page.getByRole("group", { name: "Estado" }).getByRole("button", { name: "Facturadas" }).click();
  await expect(
    lista.getByRole("button", { name: new RegExp(`^${numero} · Lácteos La Pradera 1 producto Facturada`) }),
  ).toBeVisible();
  await page.setViewportSize({ width: 1024, height: 640 });
  await capturar(page, "compras-1024");
  await accesible(page, "compras");
  await page.setViewportSize({ width: 1280, height: 800 });

  // Pagar: mañana va en "Esta semana"; más que el saldo no pasa; el saldo exacto lo salda.
  await irA(page, "Pagar");
  await expect(page.getByText("Debes $7.616.")).toBeVisible();
  const semana = page.getByRole("region", { name: "Esta semana" });
  await expect(semana.getByText("Vence en 1 día")).toBeVisible();
  await expect(
    page
      .getByRole("table", { name: "Antigüedad de saldos por proveedor" })
      .getByRole("row", { name: /Lácteos La Pradera/ }),
  ).toBeVisible();
  await capturarTamanos(page, "pagar", [
    [1280, 800],
    [390, 844],
    [1024, 640],
  ]);
  await accesible(page, "el tablero por pagar");
  await semana.getByRole("button", { name: "Pagar a Lácteos La Pradera" }).click();
  const pago = page.getByRole("dialog", { name: "Registrar pago" });
  await expect(pago.getByText("Lácteos La Pradera · saldo $7.616")).toBeVisible();
  const valor = pago.getByLabel("Valor a pagar");
  await expect(valor).toHaveValue("7616");
  await expect(pago.getByLabel("Transferencia")).toBeChecked();
  await accesible(page, "el pago");
  await valor.fill("7616.5");
  await pago.getByLabel("Referencia o soporte").fill("TR-88120");
  await pago.getByRole("button", { name: "Registrar pago" }).click();
  await expect(pago.getByRole("alert")).toHaveText("El pago no puede superar el saldo.");
  await valor.fill("7616");
  // Dos toques seguidos registran un solo pago.
  await pago.getByRole("button", { name: "Registrar pago" }).dblclick();
  await expect(page.getByText("Cuenta saldada")).toBeVisible();
  await expect(pago).toBeHidden();
  await expect(page.getByText("Debes $0.")).toBeVisible();
  await expect(page.getByRole("button", { name: /^Pagar a / })).toHaveCount(0);
  expect(await api.todo("/pagar/cuentas?estado=abierta")).toEqual([]);
  const cuentaPagada = (
    await api.todo<{ id: string; proveedorNombre: string }>("/pagar/cuentas?estado=pagada")
  ).find((c) => c.proveedorNombre === "Lácteos La Pradera")!;
  expect(await api.todo(`/pagar/pagos?cuentaId=${cuentaPagada.id}`)).toHaveLength(1);
  await capturarTamanos(page, "pagar-vacio", [[1280, 800]]);

  // Productos: 2 + 1 + 3 = 6 unidades; promedio (2 × 1 000 + 1 × 1 600) / 3 = 1 200 y luego
  // (3 × 1 200 + 3 × 1 600) / 6 = 1 400.
  await page.goto(`${servicio.url}/productos`);
  await page.getByLabel("Buscar productos").fill("yogur de la pradera");
  const filaProducto = page
    .getByRole("table", { name: "Productos" })
    .getByRole("row", { name: /Yogur de la pradera/ });
  await expect(filaProducto.locator('[data-columna="Existencias"]')).toHaveText(/^6/);
  await filaProducto.getByRole("button", { name: "Editar" }).click();
  await expect(
    page.getByText(/Existencias ahora: 6\. Se cambian desde Bodega\. Costo promedio: \$1\.400\./),
  ).toBeVisible();
  const leido = (await api.todo<Producto>("/productos")).find((p) => p.id === producto.id)!;
  expect(leido.costoPromedio).toBe("1400.0000");
});

test("sin conexión: las tres vistas lo dicen, y la orden y el proveedor conservan lo escrito hasta que vuelve", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(120_000);
  const dueno = servicio.cuentas.get("dueno")!;
  await page.setViewportSize({ width: 1024, height: 640 });
  // Pagar se abre primero con red: su código ya está cargado cuando se vuelve a ella sin red.
  await page.goto(`${servicio.url}/pagar`);
  await ingresar(page, dueno);
  await expect(page.getByText(/^Debes \$/)).toBeVisible();
  await irA(page, "Compras");
  await expect(page.getByRole("list", { name: "Órdenes de compra" })).toBeVisible();

  await page.getByRole("button", { name: "Nueva orden" }).click();
  const nueva = page.getByRole("dialog", { name: "Nueva orden de compra" });
  const proveedor = nueva.getByLabel("Proveedor");
  await expect(proveedor.locator("option")).not.toHaveCount(1);
  await proveedor.selectOption({ index: 1 });
  await nueva.getByLabel("Agregar producto").fill("a");
  await nueva.getByRole("list", { name: "Productos encontrados" }).getByRole("button").first().click();
  await nueva.getByLabel("Cantidad").fill("5");
  await nueva.getByLabel("Costo sin IVA").fill("1200");
  await nueva.getByLabel("Notas").fill("Pedido sin red");
  await expect(nueva.getByRole("button", { name: "Crear y confirmar" })).toBeEnabled();

  await context.setOffline(true);
  await expect(
    page.getByText(/^Sin conexión: compras, proveedores y pagos necesitan el servicio/),
  ).toBeVisible();
  await nueva.getByRole("button", { name: "Crear y confirmar" }).click();
  await expect(nueva.getByRole("alert")).toHaveText(
    "No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo.",
  );
  await expect(nueva.getByLabel("Cantidad")).toHaveValue("5");
  await expect(nueva.getByLabel("Costo sin IVA")).toHaveValue("1200");
  await expect(nueva.getByLabel("Notas")).toHaveValue("Pedido sin red");
  // Cerrar y volver a abrir tampoco pierde el borrador.
  await page.keyboard.press("Escape");
  await expect(nueva).toBeHidden();
  await page.getByRole("button", { name: "Nueva orden" }).click();
  await expect(nueva.getByLabel("Notas")).toHaveValue("Pedido sin red");
  await capturar(page, "compras-sin-conexion-1024");

  await context.setOffline(false);
  await nueva.getByRole("button", { name: "Crear y confirmar" }).click();
  await expect(page.getByText(/^Orden OC-\d+ creada$/)).toBeVisible();
  await expect(nueva).toBeHidden();
  const api = await clienteApi(servicio.url, dueno);
  const creada = (await api.todo<{ notas: string | null; estado: string }>("/compras")).filter(
    (o) => o.notas === "Pedido sin red",
  );
  expect(creada).toHaveLength(1);
  expect(creada[0]!.estado).toBe("confirmada");

  // Anularla: sin nada recibido se ofrece; el motivo necesita 3 caracteres.
  const lista = page.getByRole("list", { name: "Órdenes de compra" });
  await lista
    .getByRole("button", { name: /^OC-\d+ · / })
    .first()
    .click();
  const orden = page.getByRole("dialog", { name: /^Orden OC-\d+$/ });
  const numero = (await orden.getByRole("heading").first().textContent())!.replace("Orden ", "");
  await orden.getByRole("button", { name: "Anular" }).click();
  await expect(orden.getByText("Una orden con mercancía recibida ya no se puede anular.")).toBeVisible();
  const anular = orden.getByRole("button", { name: "Anular orden" });
  await orden.getByLabel("Motivo de la anulación").fill("  no ");
  await expect(anular).toBeDisabled();
  await orden.getByLabel("Motivo de la anulación").fill("El proveedor no tiene");
  await anular.click();
  await expect(page.getByText(`Orden ${numero} anulada`)).toBeVisible();
  await page.getByRole("group", { name: "Estado" }).getByRole("button", { name: "Anuladas" }).click();
  await lista.getByRole("button", { name: new RegExp(`^${numero} · `) }).click();
  await expect(orden.getByText("Anulada", { exact: true })).toBeVisible();
  await expect(orden.getByRole("button", { name: /Confirmar|Recibir|Registrar factura|Anular/ })).toHaveCount(
    0,
  );
  await page.keyboard.press("Escape");

  // El proveedor: sin red el formulario dice por qué no guardó y sigue con lo escrito.
  await irA(page, "Proveedores");
  await page.getByRole("button", { name: "Nuevo proveedor" }).click();
  const formulario = page.getByRole("dialog", { name: "Nuevo proveedor" });
  await formulario.getByLabel(/^Nombre o razón social/).fill("Aseo Total");
  await context.setOffline(true);
  await formulario.getByRole("button", { name: "Guardar proveedor" }).click();
  await expect(formulario.getByRole("alert")).toHaveText(
    "No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo.",
  );
  await expect(formulario.getByLabel(/^Nombre o razón social/)).toHaveValue("Aseo Total");
  await context.setOffline(false);
  await formulario.getByRole("button", { name: "Guardar proveedor" }).click();
  await expect(page.getByText("Aseo Total guardado")).toBeVisible();

  // Pagar sin red: el aviso arriba, lo último leído, y el pago que no sale conserva lo escrito.
  await context.setOffline(true);
  await irA(page, "Pagar");
  await expect(
    page.getByText(/^Sin conexión: compras, proveedores y pagos necesitan el servicio/),
  ).toBeVisible();
  const boton = page.getByRole("button", { name: /^Pagar a / }).first();
  await boton.click();
  const pago = page.getByRole("dialog", { name: "Registrar pago" });
  await pago.getByLabel("Valor a pagar").fill("1000");
  await pago.getByLabel("Referencia o soporte").fill("TR-SINRED");
  await pago.getByRole("button", { name: "Registrar pago" }).click();
  await expect(pago.getByRole("alert")).toHaveText(
    "No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo.",
  );
  await expect(pago.getByLabel("Valor a pagar")).toHaveValue("1000");
  await expect(pago.getByLabel("Referencia o soporte")).toHaveValue("TR-SINRED");
  await capturar(page, "pagar-sin-conexion-1024");
  await context.setOffline(false);
  await pago.getByRole("button", { name: "Registrar pago" }).click();
  await expect(page.getByText("Pago registrado")).toBeVisible();
  await expect(pago).toBeHidden();
  // El abono queda en "Pagos anteriores" de la cuenta, que sigue abierta con su saldo nuevo.
  await page
    .getByRole("button", { name: /^Pagar a / })
    .first()
    .click();
  await expect(pago.getByText(/ · saldo \$1\.249\.000$/)).toBeVisible();
  await expect(
    pago
      .getByRole("region", { name: "Pagos anteriores" })
      .getByText(/^\d{4}-\d{2}-\d{2} · transferencia · \$1\.000$/),
  ).toBeVisible();
  await pago.getByLabel("Efectivo").check();
  await expect(pago.getByLabel("Nota (opcional)")).toBeVisible();
});

test("registro nuevo: sin proveedores, órdenes ni deudas; la orden sin proveedor no sale", async ({
  page,
  servicio,
}) => {
  await page.setViewportSize({ width: 1024, height: 640 });
  await page.goto(`${servicio.url}/registro`);
  await page.getByLabel("Tu nombre").fill("Julián Nuevo");
  const cuenta = { correo: `julian.${Date.now()}@ejemplo.co`, clave: "ClaveSegura2026" };
  await page.getByLabel("Correo", { exact: true }).fill(cuenta.correo);
  await page.getByLabel("Contraseña", { exact: true }).fill(cuenta.clave);
  await page.getByRole("checkbox").check();
  await page.getByRole("button", { name: "Crear mi cuenta" }).click();
  await expect(page).toHaveURL(`${servicio.url}/`);
  // El asistente es de otra vista: aquí se termina por el servicio.
  const api = await clienteApi(servicio.url, cuenta);
  await api.pedir("/onboarding", {
    method: "PUT",
    body: JSON.stringify({
      paso: 6,
      completar: true,
      datos: { nombreNegocio: "Ferretería Julián", tipoNegocio: "comercio-y-tienda" },
    }),
  });
  const activas = (await api.pedir<{ activa: boolean }[]>("/bodegas")).filter((b) => b.activa);

  await page.goto(`${servicio.url}/proveedores`);
  await expect(page.getByText("Todavía no hay proveedores. Crea el primero.")).toBeVisible();
  await capturar(page, "proveedores-vacio-1024");
  await irA(page, "Compras");
  await expect(page.getByText("No hay órdenes con ese filtro.")).toBeVisible();
  await page.getByRole("button", { name: "Nueva orden" }).click();
  const nueva = page.getByRole("dialog", { name: "Nueva orden de compra" });
  // La empresa nueva ya tiene su bodega principal: la orden se puede enviar, y sin proveedor se dice.
  expect(activas.length).toBeGreaterThan(0);
  await nueva.getByRole("button", { name: "Guardar borrador" }).click();
  await expect(nueva.getByRole("alert")).toHaveText("Elige el proveedor.");
  await expect(nueva.getByLabel("Proveedor").locator("option")).toHaveText(["Elige el proveedor"]);
  await capturar(page, "compras-nueva-vacia-1024");
  await page.keyboard.press("Escape");
  await irA(page, "Pagar");
  await expect(page.getByText("Debes $0.")).toBeVisible();
  await expect(page.getByRole("table", { name: "Antigüedad de saldos por proveedor" })).toBeVisible();
  await capturar(page, "pagar-vacio-1024");
});
