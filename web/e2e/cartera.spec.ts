// Clientes y cartera contra el tolvena-servicio real con la empresa de demostración: un cobro
// parcial sin conexión mueve el tablero al instante y llega una vez al volver; anularlo devuelve el
// saldo; el cobro total salda la cuenta; el recordatorio abre wa.me con el celular 57… y el mensaje
// de tres líneas. También la lista de clientes, su formulario y las capturas del tablero.
import type { Page } from "@playwright/test";
import { mkdirSync } from "node:fs";
import {
  abrirCobro,
  capturarImpresiones,
  clienteApi,
  comandosEnviados,
  expect,
  ingresar,
  test,
  tocar,
  type ClienteApi,
} from "./arnes/demo";

const CAPTURAS = "/work/capturas/cartera";
const TAMANOS = [
  { ancho: 1280, alto: 800 },
  { ancho: 1024, alto: 640 },
  { ancho: 390, alto: 844 },
] as const;

/** Guarda las direcciones que la página abre en ventana nueva, sin abrir nada fuera. */
async function capturarVentanas(page: Page) {
  await page.addInitScript(() => {
    const w = window as unknown as { __abiertas: { url: string; opciones: string }[] };
    w.__abiertas = [];
    window.open = (url?: string | URL, _destino?: string, opciones?: string) => {
      w.__abiertas.push({ url: String(url), opciones: opciones ?? "" });
      return null;
    };
  });
  return () =>
    page.evaluate(
      () => (window as unknown as { __abiertas: { url: string; opciones: string }[] }).__abiertas,
    );
}

async function prepararCliente(api: ClienteApi, nombre: string, telefono: string) {
  const cliente = await api.pedir<{ id: string }>("/terceros", {
    method: "POST",
    body: JSON.stringify({ nombre, telefono, cupoCredito: "500000", plazoDias: 15, tipos: ["cliente"] }),
  });
  const gaseosa = (await api.todo<{ id: string; nombre: string }>("/productos")).find(
    (p) => p.nombre === "Gaseosa 400 ml",
  )!;
  const bodega = (await api.pedir<{ id: string }[]>("/bodegas"))[0]!;
  const ventaId = crypto.randomUUID();
  const r = await api.pedir<{ resultados: { estado: string }[] }>("/sync/comandos", {
    method: "POST",
    headers: { "x-dispositivo-id": "e2e-cartera" },
    body: JSON.stringify({
      comandos: [
        {
          id: ventaId,
          tipo: "venta.crear",
          dispositivoId: "e2e-cartera",
          creadoEn: new Date().toISOString(),
          payload: {
            id: ventaId,
            serie: "CAJA",
            terceroId: cliente.id,
            bodegaId: bodega.id,
            lineas: [
              { productoId: gaseosa.id, cantidad: "3", precioUnitario: "2800", precioIncluyeIva: true },
            ],
            metodoPago: "credito",
            creadoEn: new Date().toISOString(),
          },
        },
      ],
    }),
  });
  expect(r.resultados[0]).toMatchObject({ estado: "aplicado" });
  const cuenta = (
    await api.todo<{ id: string; documentoId: string }>("/cartera/cuentas?estado=abierta")
  ).find((c) => c.documentoId === ventaId)!;
  return { clienteId: cliente.id, cuentaId: cuenta.id };
}

const pesos = (t: string | null) => Number((t ?? "").replace(/[^\d]/g, ""));

test("cobro parcial sin conexión, anulación, cobro total y recordatorio por WhatsApp", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(180_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  const { cuentaId } = await prepararCliente(api, "Rosa Díaz", "300 123 4567");
  const enviados = comandosEnviados(page);
  const abiertas = await capturarVentanas(page);

  await page.goto(`${servicio.url}/cobrar`);
  await ingresar(page, dueno);
  await expect(page).toHaveURL(`${servicio.url}/cobrar`);
  // Por CSS: con el diálogo abierto, el resto de la página queda oculto para la accesibilidad.
  const semana = page.locator(".columna-cobrar--adelante");
  const tarjeta = semana.locator(".tarjeta-cuenta").filter({ hasText: "Rosa Díaz" });
  await expect(tarjeta).toContainText("$8.400");
  await expect(tarjeta).toContainText(/^.*Vence en 15 días/);
  const teDeben = page.locator("[data-prueba=te-deben]");
  const total0 = pesos(await teDeben.textContent());
  expect(total0).toBeGreaterThanOrEqual(8400);

  // Recordatorio: wa.me con el celular 57… y las tres líneas.
  await page.getByRole("button", { name: "Recordar por WhatsApp a Rosa Díaz" }).click();
  await expect(
    page.getByText("Abrimos WhatsApp con el mensaje para Rosa Díaz. Solo falta enviarlo."),
  ).toBeVisible();
  await expect(page.getByRole("button", { name: "Recordatorio enviado a Rosa Díaz" })).toHaveText("Enviado");
  const [abierta] = await abiertas();
  expect(abierta!.opciones).toContain("noopener");
  const url = new URL(abierta!.url);
  expect(url.origin + url.pathname).toBe("https://wa.me/573001234567");
  const lineas = url.searchParams.get("text")!.split("\n");
  expect(lineas).toHaveLength(3);
  expect(lineas[0]).toMatch(/^Hola Rosa Díaz, te escribimos de .+\.$/);
  expect(lineas[1]).toBe("Te recordamos que tienes un saldo pendiente de $8.400 que vence en 15 días.");
  expect(lineas[2]).toBe(
    "¿Nos confirmas cuándo realizarás el pago? Si ya lo hiciste, ignora este mensaje. ¡Gracias!",
  );

  // Sin conexión: los chequeos del valor y un cobro parcial que mueve el tablero al instante.
  await context.setOffline(true);
  await expect(page.getByText(/^Sin conexión/).first()).toBeVisible();
  await tarjeta.getByRole("button", { name: "Registrar cobro" }).click();
  const dialogo = page.getByRole("dialog", { name: "Cobros de Rosa Díaz" });
  await expect(dialogo.getByText("Saldo de la cuenta:")).toContainText("$8.400");
  const valor = dialogo.getByLabel("Valor a cobrar");
  await expect(valor).toHaveValue("8400");
  const registrar = dialogo.getByRole("button", { name: "Registrar cobro" });
  for (const [escrito, mensaje] of [
    ["9000", "El cobro no puede superar el saldo."],
    ["0", "Escribe un valor mayor que cero."],
  ] as const) {
    await valor.fill(escrito);
    await registrar.click();
    await expect(dialogo.getByRole("alert")).toHaveText(mensaje);
  }
  await valor.fill("3000");
  await dialogo.getByLabel("Medio de cobro").selectOption("transferencia");
  await dialogo.getByLabel("Referencia (opcional)").fill("Nequi 123");
  await registrar.dblclick();
  await expect(page.getByText("Cobro registrado", { exact: true })).toBeVisible();
  await expect(dialogo.getByText("Saldo de la cuenta:")).toContainText("$5.400");
  await expect(valor).toHaveValue("");
  await expect(dialogo.getByText(/ · transferencia · Nequi 123 · \$3\.000 · Por enviar$/)).toBeVisible();
  await expect.poll(async () => pesos(await teDeben.textContent())).toBe(total0 - 3000);
  await expect(tarjeta).toContainText("$5.400");

  // Al volver la conexión llega una sola vez.
  await context.setOffline(false);
  await expect
    .poll(async () => (await api.pedir<unknown[]>(`/cartera/cobros?cuentaId=${cuentaId}`)).length)
    .toBe(1);
  expect(enviados("cobro.registrar")).toBe(1);
  const linea = dialogo.locator(".lineas-cobro li").filter({ hasText: "Nequi 123" });
  await expect(linea.locator("span").first()).toHaveText(/ · transferencia · Nequi 123 · \$3\.000$/);
  await expect(dialogo.getByText("Por enviar", { exact: false })).toHaveCount(0);
  await expect(tarjeta).toContainText("$5.400");
  expect(pesos(await teDeben.textContent())).toBe(total0 - 3000);

  // Anular el cobro devuelve el saldo.
  await linea.getByRole("button", { name: "Anular cobro" }).click();
  const confirmar = linea.getByRole("button", { name: "Confirmar anulación" });
  await linea.getByLabel("Motivo de la anulación").fill(" no ");
  await expect(confirmar).toBeDisabled();
  await linea.getByLabel("Motivo de la anulación").fill("Se registró por error");
  await confirmar.dblclick();
  await expect(page.getByText("Cobro anulado", { exact: true })).toBeVisible();
  await expect(linea.locator("span").first()).toHaveText(/ · \$3\.000 · Anulado: Se registró por error$/);
  await expect(dialogo.getByText("Saldo de la cuenta:")).toContainText("$8.400");
  await expect.poll(async () => pesos(await teDeben.textContent())).toBe(total0);

  // El cobro total salda la cuenta: sale del tablero.
  await valor.fill("8400");
  await registrar.click();
  await expect(page.getByText("Cobro registrado, la cuenta quedó saldada")).toBeVisible();
  await expect(tarjeta).toHaveCount(0);
  await expect.poll(async () => pesos(await teDeben.textContent())).toBe(total0 - 8400);
  await expect
    .poll(async () =>
      (await api.todo<{ id: string }>("/cartera/cuentas?estado=abierta")).some((c) => c.id === cuentaId),
    )
    .toBe(false);
  expect(enviados("cobro.registrar")).toBe(2);
});

test("clientes: búsqueda sin tildes, filtros, detalle, formulario y capturas", async ({ page, servicio }) => {
  test.setTimeout(180_000);
  mkdirSync(CAPTURAS, { recursive: true });
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  await prepararCliente(api, "Rosa Díaz", "300 123 4567");

  await page.goto(`${servicio.url}/clientes`);
  await ingresar(page, dueno);
  await expect(page).toHaveURL(`${servicio.url}/clientes`);
  await expect(page.getByRole("heading", { name: "Clientes", level: 1 })).toBeVisible();
  const conteo = page.getByText(/^\d+ de \d+ clientes$/);
  await expect(conteo).toBeVisible();
  const total = Number(/de (\d+)/.exec((await conteo.textContent()) ?? "")![1]);

  await page.getByLabel("Buscar clientes").fill("  ROSA diaz ");
  await expect(conteo).toHaveText(`1 de ${total} clientes`);
  await page.getByLabel("Buscar clientes").fill("3001234567");
  await expect(conteo).toHaveText(`0 de ${total} clientes`);
  await page.getByLabel("Buscar clientes").fill("300 123");
  await expect(conteo).toHaveText(`1 de ${total} clientes`);
  await page.getByLabel("Buscar clientes").fill("nadie así");
  await expect(page.getByText("Ningún cliente coincide")).toBeVisible();
  await page.getByRole("button", { name: "Quitar filtros" }).click();
  await expect(conteo).toHaveText(`${total} de ${total} clientes`);

  await page.getByLabel("Con saldo").check();
  await expect(page.getByRole("row").filter({ hasText: "Rosa Díaz" })).toContainText("$8.400");
  await page.getByLabel("Con saldo").uncheck();

  // Detalle y edición.
  await page.getByRole("row").filter({ hasText: "Rosa Díaz" }).click();
  const detalle = page.getByRole("dialog", { name: "Rosa Díaz" });
  await expect(detalle.getByText("300 123 4567")).toBeVisible();
  await expect(detalle.getByText("Plazo de 15 días")).toBeVisible();
  await expect(detalle.getByText("Vence en 15 días")).toBeVisible();
  await detalle.getByRole("button", { name: "Editar cliente" }).click();
  const formulario = page.getByRole("dialog", { name: "Editar cliente" });
  await expect(formulario.getByLabel("Cupo de crédito")).toHaveAttribute("step", "50000");
  await formulario.getByLabel("Teléfono").fill("12");
  await formulario.getByLabel("Correo").fill("rosa@");
  await formulario.getByRole("button", { name: "Guardar cliente" }).click();
  await expect(formulario.getByText("Teléfono no válido")).toBeVisible();
  await expect(formulario.getByText("Correo no válido")).toBeVisible();
  await formulario.getByLabel("Teléfono").fill("310 555 0000");
  await formulario.getByLabel("Correo").fill("rosa@tienda.co");
  await formulario.getByLabel("Cupo de crédito").fill("600000");
  await formulario.getByRole("button", { name: "Guardar cliente" }).click();
  await expect(page.getByText("Rosa Díaz guardado")).toBeVisible();
  await expect(formulario).toBeHidden();
  const rosa = (
    await api.todo<{ nombre: string; telefono: string; correo: string; cupoCredito: string }>(
      "/terceros?tipo=cliente",
    )
  ).find((t) => t.nombre === "Rosa Díaz")!;
  expect(rosa).toMatchObject({
    telefono: "310 555 0000",
    correo: "rosa@tienda.co",
    cupoCredito: "600000.0000",
  });

  for (const t of TAMANOS) {
    await page.setViewportSize({ width: t.ancho, height: t.alto });
    await page.goto(`${servicio.url}/clientes`);
    await expect(conteo).toBeVisible();
    await page.screenshot({ path: `${CAPTURAS}/clientes-${t.ancho}x${t.alto}.png` });
    await page.getByRole("button", { name: "Nuevo cliente" }).click();
    const nuevo = page.getByRole("dialog", { name: "Nuevo cliente" });
    await expect(nuevo.getByLabel("Nombre o razón social")).toBeVisible();
    await page.screenshot({ path: `${CAPTURAS}/formulario-cliente-${t.ancho}x${t.alto}.png` });
    await page.keyboard.press("Escape");
    await page.goto(`${servicio.url}/cobrar`);
    await expect(page.locator("[data-prueba=te-deben]")).toBeVisible();
    await page.screenshot({ path: `${CAPTURAS}/cobrar-${t.ancho}x${t.alto}.png`, fullPage: true });
  }
});

test("fiado en el mostrador: pasa el cupo con la autorización del dueño, se guarda sin conexión y aparece en el tablero al entregarse", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(180_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  const pedro = await api.pedir<{ id: string }>("/terceros", {
    method: "POST",
    body: JSON.stringify({ nombre: "Pedro Fiado", cupoCredito: "5000", plazoDias: 8, tipos: ["cliente"] }),
  });
  const enviados = comandosEnviados(page);

  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, dueno);
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await tocar(page, "Gaseosa 400 ml");
  await tocar(page, "Gaseosa 400 ml");
  await page.getByRole("button", { name: "Cliente, descuento y propina" }).click();
  await page.getByLabel("Cliente", { exact: true }).fill("pedro");
  await page.getByRole("button", { name: /^Pedro Fiado/ }).click();
  await expect(page.getByText("Cliente: Pedro Fiado")).toBeVisible();

  const hoja = await abrirCobro(page);
  await context.setOffline(true);
  await hoja.getByRole("radio", { name: "A crédito (fiado)" }).click();
  await expect(hoja.getByText("Pedro Fiado queda debiendo $5.600. Cupo disponible: $5.000.")).toBeVisible();
  await expect(hoja.getByRole("alert")).toHaveText(
    "El fiado de $5.600 pasa el cupo de Pedro Fiado: le quedan $5.000 disponibles.",
  );
  const confirmar = hoja.getByRole("button", { name: "Confirmar venta" });
  await expect(confirmar).toBeDisabled();
  await hoja.getByLabel("Autorizo este fiado por encima del cupo").check();
  mkdirSync(CAPTURAS, { recursive: true });
  await page.screenshot({ path: `${CAPTURAS}/fiado-hoja-1280x720.png` });
  await confirmar.dblclick();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(
    guardada.getByText("Quedó en este dispositivo. Se envía sola cuando vuelva el internet."),
  ).toBeVisible();
  await guardada.getByRole("button", { name: "Nueva venta" }).click();

  await context.setOffline(false);
  await expect
    .poll(async () =>
      (await api.todo<{ terceroId: string; saldo: string }>("/cartera/cuentas?estado=abierta"))
        .filter((c) => c.terceroId === pedro.id)
        .map((c) => c.saldo),
    )
    .toEqual(["5600.0000"]);
  expect(enviados("venta.crear")).toBe(1);
  await page
    .getByRole("navigation", { name: "Navegación principal" })
    .getByRole("link", { name: "Cobrar" })
    .click();
  const tarjeta = page
    .locator(".columna-cobrar--adelante .tarjeta-cuenta")
    .filter({ hasText: "Pedro Fiado" });
  await expect(tarjeta).toContainText("$5.600");
  await expect(tarjeta).toContainText("Vence en 8 días");
});

const CAPTURAS_FIADO = "/work/capturas/cartera2";

test("fiado en un pago dividido sin conexión con un cajero, cupo con la cola y autorización con la clave del dueño", async ({
  page,
  context,
  servicio,
}) => {
  test.setTimeout(240_000);
  mkdirSync(CAPTURAS_FIADO, { recursive: true });
  const dueno = servicio.cuentas.get("dueno")!;
  const cajero = servicio.cuentas.get("cajero")!;
  const api = await clienteApi(servicio.url, dueno);
  const lucia = await api.pedir<{ id: string }>("/terceros", {
    method: "POST",
    body: JSON.stringify({ nombre: "Lucía Mixta", cupoCredito: "5000", plazoDias: 10, tipos: ["cliente"] }),
  });
  const cuentasDeLucia = async () =>
    (
      await api.todo<{
        terceroId: string;
        saldo: string;
        autorizadoPor: string | null;
        excedioCupo: boolean;
      }>("/cartera/cuentas?estado=abierta")
    ).filter((c) => c.terceroId === lucia.id);
  const esperadaCaja = async () => {
    const t = await api.pedir<{ abierta?: boolean; resumen?: { cajaEsperada: string } }>(
      "/caja/turnos/actual",
    );
    return t.resumen ? pesos(t.resumen.cajaEsperada.split(".")[0]!) : 0;
  };
  const cajaAntes = await esperadaCaja();
  const enviados = comandosEnviados(page);
  const impresiones = await capturarImpresiones(page);

  await page.goto(`${servicio.url}/vender`);
  await ingresar(page, cajero);
  await expect(page).toHaveURL(`${servicio.url}/vender`);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  const elegirLucia = async () => {
    // Las opciones de la venta quedan abiertas de una venta a la siguiente.
    const opciones = page.getByRole("button", { name: "Cliente, descuento y propina" });
    if (await opciones.isVisible()) await opciones.click();
    await page.getByLabel("Cliente", { exact: true }).fill("lucia");
    await page.getByRole("button", { name: /^Lucía Mixta/ }).click();
    await expect(page.getByText("Cliente: Lucía Mixta")).toBeVisible();
  };

  // Sin conexión: $5.600 entre $2.600 en efectivo y $3.000 fiados (cabe en el cupo de $5.000).
  await tocar(page, "Gaseosa 400 ml");
  await tocar(page, "Gaseosa 400 ml");
  await elegirLucia();
  await context.setOffline(true);
  let hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Dividir el pago entre varios métodos" }).click();
  await hoja.getByLabel("Monto en efectivo").fill("2600");
  await hoja.getByRole("button", { name: "Completar con fiado" }).click();
  await expect(hoja.getByText("El pago cubre el total")).toBeVisible();
  await expect(hoja.getByText("Lucía Mixta queda debiendo $3.000. Cupo disponible: $5.000.")).toBeVisible();
  for (const t of TAMANOS) {
    await page.setViewportSize({ width: t.ancho, height: t.alto });
    await page.screenshot({ path: `${CAPTURAS_FIADO}/dividido-fiado-${t.ancho}x${t.alto}.png` });
  }
  await page.setViewportSize({ width: 1280, height: 800 });
  await hoja.getByRole("button", { name: "Confirmar venta" }).dblclick();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(
    guardada.getByText("Quedó en este dispositivo. Se envía sola cuando vuelva el internet."),
  ).toBeVisible();
  // El tiquete lleva el fiado entre los pagos y como saldo pendiente.
  await guardada.getByRole("button", { name: "Imprimir tiquete" }).click();
  await expect.poll(async () => (await impresiones()).length).toBe(1);
  const tiquete = (await impresiones())[0]!;
  expect(tiquete).toMatch(/Crédito[\s\S]*\$3\.000/);
  expect(tiquete).toMatch(/Saldo pendiente[\s\S]*\$3\.000/);
  expect(tiquete).toContain("Lucía Mixta");
  await guardada.getByRole("button", { name: "Nueva venta" }).click();

  // Todavía sin conexión: el cupo ya cuenta los $3.000 en cola, y un cajero no puede autorizar sin red.
  await tocar(page, "Gaseosa 400 ml");
  await elegirLucia();
  hoja = await abrirCobro(page);
  await hoja.getByRole("radio", { name: "A crédito (fiado)" }).click();
  await expect(hoja.getByText("Lucía Mixta queda debiendo $2.800. Cupo disponible: $2.000.")).toBeVisible();
  await expect(hoja.getByRole("alert")).toHaveText(
    "El fiado de $2.800 pasa el cupo de Lucía Mixta: le quedan $2.000 disponibles.",
  );
  await expect(
    hoja.getByText(/^Sin conexión no se puede verificar la clave de quien autoriza/),
  ).toBeVisible();
  await expect(hoja.getByRole("button", { name: "Confirmar venta" })).toBeDisabled();

  // Al volver la conexión la venta dividida llega una vez y abre la cuenta solo por lo fiado.
  await context.setOffline(false);
  await expect.poll(async () => (await cuentasDeLucia()).map((c) => c.saldo)).toEqual(["3000.0000"]);
  expect(enviados("venta.crear")).toBe(1);
  expect((await esperadaCaja()) - cajaAntes).toBe(2600);
  // Entregada, la deuda ya viene del servicio: el cupo no la cuenta dos veces ni la pierde.
  await expect(hoja.getByText(/^No se pudo leer lo que ya debe/)).toHaveCount(0);
  await expect(hoja.getByText("Lucía Mixta queda debiendo $2.800. Cupo disponible: $2.000.")).toBeVisible();

  // En línea: la clave del dueño, verificada por el servicio, autoriza pasar el cupo.
  const credencial = hoja.getByRole("form", { name: "Autorización del fiado" });
  await credencial.getByLabel("Correo de quien autoriza").fill(dueno.correo);
  await credencial.getByLabel("Clave").fill("no-es-la-clave");
  await credencial.getByRole("button", { name: "Autorizar fiado" }).click();
  await expect(credencial.getByRole("alert")).toHaveText(
    "El correo o la clave de quien autoriza no son correctos.",
  );
  await expect(hoja.getByRole("button", { name: "Confirmar venta" })).toBeDisabled();
  await credencial.getByLabel("Clave").fill(dueno.clave);
  for (const t of TAMANOS) {
    await page.setViewportSize({ width: t.ancho, height: t.alto });
    await page.screenshot({ path: `${CAPTURAS_FIADO}/autorizacion-${t.ancho}x${t.alto}.png` });
  }
  await page.setViewportSize({ width: 1280, height: 800 });
  await credencial.getByRole("button", { name: "Autorizar fiado" }).click();
  await expect(hoja.getByText("Autorizado por Dora Dueña.")).toBeVisible();
  await page.screenshot({ path: `${CAPTURAS_FIADO}/autorizado-1280x800.png` });
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  await expect(page.getByRole("dialog", { name: "Venta guardada" })).toBeVisible();
  await page.getByRole("button", { name: "Nueva venta" }).click();
  await expect
    .poll(async () =>
      (await cuentasDeLucia()).map((c) => `${c.saldo} ${c.excedioCupo} ${c.autorizadoPor}`).sort(),
    )
    .toEqual(["2800.0000 true Dora Dueña", "3000.0000 false null"]);
  expect(enviados("venta.crear")).toBe(2);

  // El tablero de cobrar muestra las dos cuentas.
  await page.goto(`${servicio.url}/cobrar`);
  const tarjetas = page.locator(".tarjeta-cuenta").filter({ hasText: "Lucía Mixta" });
  await expect(tarjetas).toHaveCount(2);
  await expect(tarjetas.filter({ hasText: "$3.000" })).toHaveCount(1);
  await expect(tarjetas.filter({ hasText: "$2.800" })).toHaveCount(1);
  await tarjetas.filter({ hasText: "$2.800" }).getByRole("button", { name: "Registrar cobro" }).click();
  const cobros = page.getByRole("dialog", { name: "Cobros de Lucía Mixta" });
  await expect(cobros.getByText("Fiado por encima del cupo, autorizado por Dora Dueña.")).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(cobros).toBeHidden();
  for (const t of TAMANOS) {
    await page.setViewportSize({ width: t.ancho, height: t.alto });
    await page.screenshot({ path: `${CAPTURAS_FIADO}/cobrar-${t.ancho}x${t.alto}.png`, fullPage: true });
  }
});
