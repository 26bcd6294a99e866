// Ajustes contra el tolvena-servicio real con la empresa de demostración: los modos de venta, la
// serie del dispositivo en la venta siguiente, el logo en blanco y negro con la razón social y el
// NIT en la vista previa y en el tiquete impreso, y lo que un cajero no puede ver ni cambiar.
// Con TOLVENA_CAPTURAS=<carpeta> guarda además capturas de cada sección en tres tamaños.
import type { Page, Request } from "@playwright/test";
import { abrirCobro, capturarImpresiones, clienteApi, expect, ingresar, test, tocar } from "./arnes/demo";

// Un logo de dos franjas sobre fondo transparente: rojo oscuro (queda negro) y amarillo (queda blanco).
const SVG_LOGO = `<svg xmlns="http://www.w3.org/2000/svg" width="600" height="200">
<rect x="0" y="0" width="300" height="200" fill="#b00000"/><rect x="300" y="0" width="300" height="200" fill="#ffee00"/></svg>`;

const cuerpoDe = (r: Request) => r.postDataJSON() as Record<string, unknown>;

async function abrirAjustes(page: Page, url: string, seccion: string) {
  await page.goto(`${url}/ajustes?seccion=${seccion}`);
  await expect(page.getByRole("heading", { name: "Ajustes", level: 1 })).toBeVisible();
}

/** Los colores distintos de una imagen ya cargada en la página, leídos en un lienzo. */
const coloresDe = (page: Page, selector: string) =>
  page.locator(selector).evaluate(async (img: HTMLImageElement) => {
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext("2d")!;
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    const vistos = new Set<string>();
    for (let i = 0; i < d.length; i += 4) vistos.add(`${d[i]},${d[i + 1]},${d[i + 2]},${d[i + 3]}`);
    return { ancho: c.width, alto: c.height, colores: [...vistos].sort() };
  });

test("dueño: Taller envía los tres modos y apagarlo envía los dos que quedan", async ({ page, servicio }) => {
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, dueno);
  await expect(page).not.toHaveURL(/ingreso/);
  await abrirAjustes(page, servicio.url, "negocio");
  const restaurante = page.getByRole("switch", { name: "Restaurante" });
  const taller = page.getByRole("switch", { name: "Taller" });
  const inicial = (await api.pedir<{ modosVenta: string[] }>("/empresas/actual")).modosVenta;
  if (!inicial.includes("restaurante")) {
    await restaurante.click();
    await expect(restaurante).toBeChecked();
  }
  await expect(taller).not.toBeChecked();

  const envio = page.waitForRequest(
    (r) => r.url().endsWith("/empresas/actual/modos-venta") && r.method() === "PUT",
  );
  await taller.click();
  expect(cuerpoDe(await envio)).toEqual({ modos: ["mostrador", "restaurante", "taller"] });
  await expect(page.getByText("Listo, cambiamos cómo vendes").first()).toBeVisible();
  await expect(taller).toBeChecked();
  expect((await api.pedir<{ modosVenta: string[] }>("/empresas/actual")).modosVenta).toEqual([
    "mostrador",
    "restaurante",
    "taller",
  ]);

  const otra = page.waitForRequest(
    (r) => r.url().endsWith("/empresas/actual/modos-venta") && r.method() === "PUT",
  );
  await taller.click();
  expect(cuerpoDe(await otra)).toEqual({ modos: ["mostrador", "restaurante"] });
  await expect(taller).not.toBeChecked();

  // "Sin redondeo" esconde el sentido y manda paso 0 con el sentido que había.
  const caja = page.waitForRequest((r) => r.url().endsWith("/empresas/actual/control-caja"));
  await page.getByLabel("Múltiplo del redondeo").selectOption({ label: "Sin redondeo" });
  const { redondeoEfectivo } = cuerpoDe(await caja) as { redondeoEfectivo: { paso: number; modo: string } };
  expect(redondeoEfectivo.paso).toBe(0);
  expect(["cercano", "abajo", "arriba"]).toContain(redondeoEfectivo.modo);
  await expect(page.getByLabel("Sentido del redondeo")).toHaveCount(0);
  await expect(
    page.getByText(
      "Sin redondeo, el efectivo puede quedar con centavos que no se pueden contar en el cajón.",
    ),
  ).toBeVisible();
});

test("una serie nueva C2 la usa la venta siguiente tras recargar", async ({ page, context, servicio }) => {
  const dueno = servicio.cuentas.get("dueno")!;
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, dueno);
  await expect(page).not.toHaveURL(/ingreso/);
  await abrirAjustes(page, servicio.url, "dispositivo");
  const campo = page.getByLabel("Serie de numeración");
  await campo.fill("caja-2");
  await page.getByRole("button", { name: "Guardar serie" }).click();
  await expect(
    page.getByRole("status").filter({ hasText: "Usa solo letras y números, hasta 8 caracteres." }),
  ).toBeVisible();
  await campo.fill("c2");
  await page.getByRole("button", { name: "Guardar serie" }).click();
  await expect(page.getByText("Serie C2 guardada. Recarga la página para usarla.")).toBeVisible();
  await expect(campo).toHaveValue("C2");

  await page.goto(`${servicio.url}/vender`);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  // Sin conexión el número que se ve es el del dispositivo, con su serie.
  await context.setOffline(true);
  await tocar(page, "Gaseosa 400 ml");
  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByRole("heading", { name: /^Venta C2-\d{6} guardada$/ })).toBeVisible();
  await context.setOffline(false);
});

test("el logo subido sale en blanco y negro con la razón social y el NIT en la vista previa y en el tiquete impreso", async ({
  page,
  servicio,
}, info) => {
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  const impresiones = await capturarImpresiones(page);
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, dueno);
  await expect(page).not.toHaveURL(/ingreso/);
  await abrirAjustes(page, servicio.url, "documentos");

  await page.getByLabel("Razón social").fill("Ferretería El Tornillo S.A.S.");
  await page.getByLabel("NIT (solo números)").fill("90.055-5123");
  await expect(page.getByLabel("NIT (solo números)")).toHaveValue("900555123");
  await page.getByLabel("Dígito de verificación").fill("4");
  const archivo = info.outputPath("logo.svg");
  const { writeFileSync } = await import("node:fs");
  writeFileSync(archivo, SVG_LOGO);
  await page.locator("#doc-logo").setInputFiles(archivo);
  const logo = page.getByRole("img", { name: "Logo para imprimir" });
  await expect(logo).toHaveAttribute("src", /^data:image\/png;base64,/);
  const leido = await coloresDe(page, ".ajustes__logo-bn");
  expect({ ancho: leido.ancho, alto: leido.alto }).toEqual({ ancho: 384, alto: 128 });
  expect(leido.colores).toEqual(["0,0,0,255", "255,255,255,255"]);
  const src = (await logo.getAttribute("src"))!;
  await page.getByRole("button", { name: "Guardar empresa" }).click();
  await expect(page.getByText("Datos de la empresa guardados.").first()).toBeVisible();

  // La vista previa del tiquete en el editor ya lleva todo.
  const vista = page.frameLocator('iframe[title="Vista previa: Tiquete de venta"]');
  await expect(vista.locator("body")).toContainText("Ferretería El Tornillo S.A.S.");
  await expect(vista.locator("body")).toContainText("NIT 900.555.123-4");
  await expect(vista.locator("img.logo")).toHaveAttribute("src", src);

  // El servicio recibe la configuración.
  await expect
    .poll(
      async () =>
        (await api.pedir<{ empresa?: { razonSocial?: string; logo?: string } }>("/documentos/config"))
          .empresa,
    )
    .toMatchObject({ razonSocial: "Ferretería El Tornillo S.A.S.", logo: src });

  // Una venta y su tiquete impreso (F4 reimprime el último).
  await page.goto(`${servicio.url}/vender`);
  await expect(page.locator(".ficha-producto").first()).toBeVisible();
  await tocar(page, "Gaseosa 400 ml");
  const hoja = await abrirCobro(page);
  await hoja.getByRole("button", { name: "Confirmar venta" }).click();
  const guardada = page.getByRole("dialog", { name: "Venta guardada" });
  await expect(guardada.getByRole("heading", { name: /^Venta .+ guardada$/ })).toBeVisible();
  await guardada.getByRole("button", { name: "Nueva venta" }).click();
  const antes = (await impresiones()).length;
  await page.keyboard.press("F4");
  await expect.poll(async () => (await impresiones()).length).toBe(antes + 1);
  const tiquete = (await impresiones()).at(-1)!;
  expect(tiquete).toContain("Ferretería El Tornillo S.A.S.");
  expect(tiquete).toContain("900.555.123-4");
  expect(tiquete).toContain(src);
  expect(tiquete).not.toContain("Nombre de la empresa sin configurar");
});

test("un cajero no ve documentos ni equipo y el servicio rechaza sus cambios", async ({ page, servicio }) => {
  const cajero = servicio.cuentas.get("cajero")!;
  const api = await clienteApi(servicio.url, cajero);
  for (const [ruta, cuerpo] of [
    ["/documentos/config", { textoPie: "De un cajero" }],
    ["/empresas/actual/modos-venta", { modos: ["mostrador", "taller"] }],
    ["/empresas/actual/control-caja", { permitirVentaSinTurno: true }],
  ] as const)
    await expect(api.pedir(ruta, { method: "PUT", body: JSON.stringify(cuerpo) })).rejects.toThrow(/: 403 /);
  await expect(
    api.pedir("/usuarios", {
      method: "POST",
      body: JSON.stringify({ nombre: "X", correo: "x@x.co", rol: "dueno", clave: "abc12345" }),
    }),
  ).rejects.toThrow(/: 403 /);

  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, cajero);
  await expect(page).not.toHaveURL(/ingreso/);
  await page.goto(`${servicio.url}/ajustes?seccion=documentos`);
  await expect(page).not.toHaveURL(/\/ajustes/);
  await expect(page.getByRole("tab", { name: "Documentos" })).toHaveCount(0);
  await expect(page.getByRole("tab", { name: "Equipo" })).toHaveCount(0);
  await expect(page.getByLabel("Razón social")).toHaveCount(0);
});

test("dueño: invita a una persona, el color exacto pasa al tema de la empresa y se restablece", async ({
  page,
  servicio,
}) => {
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, dueno);
  await expect(page).not.toHaveURL(/ingreso/);

  await abrirAjustes(page, servicio.url, "equipo");
  await page.getByRole("button", { name: "Invitar persona" }).click();
  const invitar = page.getByRole("region", { name: "Invitar a una persona" });
  await invitar.getByLabel("Nombre").fill("Lucía Caja");
  await invitar.getByLabel("Correo").fill("lucia@demo.tolvena.co");
  await invitar.getByLabel("Rol").selectOption({ label: "Cajero" });
  await expect(invitar.getByLabel("Contraseña inicial")).toHaveAttribute("type", "password");
  await invitar.getByLabel("Contraseña inicial").fill("caja2026segura");
  await invitar.getByRole("button", { name: "Invitar" }).click();
  await expect(page.getByText("Lucía Caja ya hace parte del equipo").first()).toBeVisible();
  await expect(page.getByRole("combobox", { name: "Rol de Lucía Caja" })).toHaveValue("cajero");
  const usuarios = await api.todo<{ correo: string; rol: string }>("/usuarios");
  expect(usuarios.find((u) => u.correo === "lucia@demo.tolvena.co")?.rol).toBe("cajero");

  await abrirAjustes(page, servicio.url, "negocio");
  const exacto = page.getByLabel("Color exacto");
  await exacto.fill("xyz");
  await expect(page.getByText("Escribe un color como #aabbcc.")).toBeVisible();
  await exacto.fill("#0A8");
  const { id } = await api.pedir<{ id: string }>("/empresas/actual");
  await expect
    .poll(() => page.evaluate((k) => localStorage.getItem(k), `tolvena.marca.${id}`))
    .toBe(JSON.stringify({ color: "#00aa88" }));
  await expect(page.locator("html")).toHaveAttribute("data-tema", "empresa");
  expect(await page.evaluate(() => localStorage.getItem("tolvena.tema"))).toBe('"empresa"');

  await page.getByRole("tab", { name: "Dispositivo" }).click();
  await expect(page).toHaveURL(/seccion=dispositivo/);
  await page.getByRole("button", { name: "Restablecer apariencia" }).click();
  await expect(page.locator("html")).toHaveAttribute("data-tema", "claro");
  await expect(page.getByRole("radio", { name: "Claro" })).toBeChecked();
  expect(await page.evaluate((k) => localStorage.getItem(k), `tolvena.marca.${id}`)).toBeNull();
});

test("dueño: acepta una solicitud de soporte por dos horas con permiso de cambiar y la revoca", async ({
  page,
  servicio,
}) => {
  const dueno = servicio.cuentas.get("dueno")!;
  const binario =
    process.env.TOLVENA_SERVICIO ??
    new URL("../../build/nativo/servicio/tolvena-servicio", import.meta.url).pathname;
  const { execFileSync } = await import("node:child_process");
  execFileSync(binario, [
    "soporte",
    "solicitar",
    "--datos",
    servicio.datos,
    "--empresa",
    dueno.correo,
    "--solicitante",
    "Marta de Soporte",
    "--correo",
    "marta@soporte.test",
    "--motivo",
    "Revisar un cierre de caja",
  ]);
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, dueno);
  await expect(page).not.toHaveURL(/ingreso/);
  await abrirAjustes(page, servicio.url, "soporte");
  await expect(page.getByText("Marta de Soporte quiere entrar a tu empresa")).toBeVisible();
  await expect(page.getByText("Motivo: Revisar un cierre de caja")).toBeVisible();
  const tiempo = page.getByLabel("Tiempo de acceso de Marta de Soporte");
  await expect(tiempo.locator("option")).toHaveText(["30 min", "1 hora", "2 horas", "4 horas"]);
  await expect(tiempo).toHaveValue("60");
  await tiempo.selectOption({ label: "2 horas" });
  await page.getByLabel("Permiso de Marta de Soporte").selectOption({ label: "Ver y cambiar" });
  await expect(page.getByText("Podrá mirar y hacer cambios en tu nombre.")).toBeVisible();
  const envio = page.waitForRequest((r) => r.url().includes("/resolver"));
  await page.getByRole("button", { name: "Aceptar" }).click();
  expect(cuerpoDe(await envio)).toEqual({ aceptar: true, permitirEscritura: true, duracionMinutos: 120 });
  await expect(page.getByText("Acceso concedido").first()).toBeVisible();
  await expect(page.getByText("Marta de Soporte tiene acceso ahora")).toBeVisible();
  await expect(page.getByText("Puede ver y cambiar · Quedan 2 horas", { exact: true })).toBeVisible();

  await page.getByRole("button", { name: "Quitar acceso" }).click();
  await expect(page.getByText("Acceso revocado").first()).toBeVisible();
  await expect(page.getByText("No hay solicitudes ni accesos abiertos.")).toBeVisible();
});

test("sin conexión: el cambio de modo no se da por hecho y la validez de cotizaciones sube al volver", async ({
  page,
  context,
  servicio,
}) => {
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, dueno);
  await expect(page).not.toHaveURL(/ingreso/);
  await abrirAjustes(page, servicio.url, "negocio");
  await context.setOffline(true);
  const taller = page.getByRole("switch", { name: "Taller" });
  await taller.click();
  await expect(
    page.getByText("No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo.").first(),
  ).toBeVisible();
  await expect(taller).not.toBeChecked();
  await expect(taller).toBeEnabled();

  await page.getByRole("tab", { name: "Documentos" }).click();
  const validez = page.getByLabel("Días de validez de una cotización");
  await validez.fill("400");
  await validez.blur();
  await expect(validez).toHaveValue("365");
  await context.setOffline(false);
  await expect
    .poll(
      async () =>
        (await api.pedir<{ validezCotizacionDias?: number }>("/documentos/config")).validezCotizacionDias,
    )
    .toBe(365);
  expect((await api.pedir<{ modosVenta: string[] }>("/empresas/actual")).modosVenta).not.toContain("taller");
});

const carpeta = process.env.TOLVENA_CAPTURAS;
test("empresa recién registrada: ajustes sin documentos emitidos ni resolución", async ({
  page,
  servicio,
}) => {
  const cuenta = { correo: "nueva@registro.test", clave: "ClaveSegura2026" };
  await page.goto(`${servicio.url}/registro`);
  await page.getByLabel("Tu nombre").fill("Marta Dueña");
  await page.getByLabel("Correo", { exact: true }).fill(cuenta.correo);
  await page.getByLabel("Contraseña", { exact: true }).fill(cuenta.clave);
  await page.getByRole("checkbox").check();
  await page.getByRole("button", { name: "Crear mi cuenta" }).click();
  await expect(page.getByRole("heading", { name: "¿Qué tipo de negocio tienes?" })).toBeVisible();
  // El asistente tiene su propia prueba: aquí se da por terminado desde el servicio.
  const api = await clienteApi(servicio.url, cuenta);
  await api.pedir("/onboarding", { method: "PUT", body: JSON.stringify({ paso: 6, completar: true }) });
  await abrirAjustes(page, servicio.url, "documentos");
  await expect(page.getByText("Aún no has emitido documentos.")).toBeVisible();
  const vista = page.frameLocator('iframe[title="Vista previa: Tiquete de venta"]');
  await expect(vista.locator("body")).toContainText("Numeración interna, sin resolución de la DIAN");
  if (carpeta)
    for (const s of ["negocio", "documentos", "equipo"]) {
      await abrirAjustes(page, servicio.url, s);
      await page.screenshot({ path: `${carpeta}/ajustes-registro-nuevo-${s}-1280x800.png`, fullPage: true });
    }
});

test("capturas de las secciones de ajustes", async ({ page, servicio }) => {
  test.skip(!carpeta, "solo con TOLVENA_CAPTURAS");
  const dueno = servicio.cuentas.get("dueno")!;
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/ingreso`);
  await ingresar(page, dueno);
  await expect(page).not.toHaveURL(/ingreso/);
  for (const [ancho, alto] of [
    [1280, 800],
    [1024, 640],
    [390, 844],
  ] as const) {
    await page.setViewportSize({ width: ancho, height: alto });
    for (const s of ["negocio", "documentos", "equipo", "soporte", "dispositivo"]) {
      await abrirAjustes(page, servicio.url, s);
      await expect(page.getByRole("tab", { selected: true })).toBeVisible();
      if (s === "equipo")
        await expect(page.getByRole("combobox", { name: /^Rol de / }).first()).toBeVisible();
      if (s === "soporte") await expect(page.getByText("Actividad del equipo de Tolvena")).toBeVisible();
      await page.screenshot({ path: `${carpeta}/ajustes-${s}-${ancho}x${alto}.png`, fullPage: true });
      if (s === "documentos")
        await page
          .getByRole("region", { name: "Documentos y plantillas" })
          .screenshot({ path: `${carpeta}/ajustes-documentos-plantillas-${ancho}x${alto}.png` });
    }
  }
});
