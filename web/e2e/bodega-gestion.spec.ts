// Gestión de bodegas y estantes contra el tolvena-servicio real: crear una bodega sin cuadrícula
// muestra el estado sin estantes; el editor bloquea "vitrina" y "Vitrina", guarda la cuadrícula y los
// sueltos; lo sin ubicar se reparte en los estantes vacíos; la ficha del tablero abre la bodega en
// el estante tocado.
import { capturarTamanos } from "./arnes/capturas";
import { clienteApi, expect, ingresar, test } from "./arnes/demo";

interface Dist {
  estantes: { id: string; codigo: string; fila: number | null; columna: number | null }[];
  ubicaciones: { productoId: string; estanteId: string; cantidad: string }[];
}

test("bodega: crear, armar estantes, ubicar lo sin ubicar y abrir desde el tablero", async ({
  page,
  servicio,
}) => {
  test.setTimeout(180_000);
  const duena = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, duena);
  await page.goto(`${servicio.url}/bodega`);
  await ingresar(page, duena);
  await expect(page.getByRole("grid", { name: /^Mapa de / })).toBeVisible();

  // Crear una bodega vacía (0 × 0).
  await page.getByRole("button", { name: "Bodegas y estantes" }).click();
  const gestion = page.getByRole("dialog", { name: "Bodegas y estantes" });
  await expect(
    gestion.getByText("La principal es de donde se vende y no se puede desactivar."),
  ).toBeVisible();
  const crear = gestion.getByRole("region", { name: "Crear una bodega" });
  await expect(crear.getByRole("button", { name: "Crear bodega" })).toBeDisabled();
  await crear.getByLabel("Nombre").fill("  Carro  ");
  await crear.getByLabel("Filas").fill("0");
  await crear.getByLabel("Columnas").fill("");
  await crear.getByRole("button", { name: "Crear bodega" }).click();
  await expect(crear.getByText("Bodega creada.")).toBeVisible();
  await expect(gestion.getByLabel("Nombre de Carro")).toBeVisible();
  await page.keyboard.press("Escape");

  await page.getByLabel("Bodega", { exact: true }).selectOption({ label: "Carro" });
  await expect(page.getByText("Carro no tiene estantes todavía")).toBeVisible();
  await page.getByRole("button", { name: "Armar los estantes" }).click();
  const editor = page.getByRole("dialog", { name: "Estantes de la bodega" });
  await expect(editor.getByText("La cuadrícula está vacía.", { exact: false })).toBeVisible();
  await expect(editor.getByRole("button", { name: "Quitar fila" })).toBeDisabled();
  await editor.getByRole("button", { name: "Agregar fila" }).click();
  await expect(editor.getByLabel("Nombre del estante en A1")).toHaveValue("A1");
  await editor.getByRole("button", { name: "Agregar columna" }).click();
  await expect(editor.getByLabel("Nombre del estante en A2")).toHaveValue("A2");
  await editor.getByRole("button", { name: "Quitar el estante A2" }).click();
  await editor.getByRole("button", { name: "Poner un estante en A2" }).click();
  await editor.getByLabel("Nombre del nuevo estante suelto").fill("vitrina");
  await editor.getByRole("button", { name: "Agregar estante suelto" }).click();
  await editor.getByLabel("Nombre del nuevo estante suelto").fill(" Vitrina ");
  await editor.getByRole("button", { name: "Agregar estante suelto" }).click();
  await expect(editor.getByRole("alert")).toHaveText(
    'El nombre "Vitrina" está repetido. Cada estante necesita uno distinto.',
  );
  await expect(editor.getByRole("button", { name: "Guardar estantes" })).toBeDisabled();
  await capturarTamanos(page, "bodega-editor", false);
  await editor.getByLabel("Nombre del estante suelto").last().fill("Nevera");
  await expect(editor.getByRole("alert")).toHaveCount(0);
  await editor.getByRole("button", { name: "Guardar estantes" }).click();
  await expect(page.getByText("Estantes guardados.")).toBeVisible();

  const bodegas =
    await api.pedir<{ id: string; nombre: string; filas: number; columnas: number }[]>("/bodegas");
  const carro = bodegas.find((b) => b.nombre === "Carro")!;
  expect([carro.filas, carro.columnas]).toEqual([1, 2]);
  const d = await api.pedir<Dist>(`/bodegas/${carro.id}/distribucion`);
  expect(d.estantes.map((e) => e.codigo).sort()).toEqual(["A1", "A2", "Nevera", "vitrina"]);

  // Tres productos sin ubicar en el Carro y cuatro estantes vacíos: se ubican los tres.
  const productos = await api.todo<{ id: string; nombre: string }>("/productos");
  const tres = productos.slice(0, 3);
  await api.pedir("/sync/comandos", {
    method: "POST",
    headers: { "x-dispositivo-id": "e2e-gestion" },
    body: JSON.stringify({
      comandos: [
        {
          id: crypto.randomUUID(),
          tipo: "inventario.contar",
          payload: {
            bodegaId: carro.id,
            lineas: tres.map((p, i) => ({ productoId: p.id, cantidad: String(i + 2) })),
          },
          dispositivoId: "e2e-gestion",
          creadoEn: new Date().toISOString(),
        },
      ],
    }),
  });
  // El orden del reparto es el de los totales de la bodega tal como los da el servicio.
  const orden = (
    await api.pedir<{ existencias: { productoId: string; cantidad: string }[] }>(
      `/bodegas/${carro.id}/distribucion`,
    )
  ).existencias.map((x) => Number(x.cantidad));
  await page.reload();
  await page.getByLabel("Bodega", { exact: true }).selectOption({ label: "Carro" });
  const sin = page.getByRole("region", { name: "Sin ubicar" });
  await expect(sin.getByRole("listitem")).toHaveCount(3);
  await sin.getByRole("button", { name: "Ubicar en estantes vacíos" }).click();
  await expect(sin).toHaveCount(0);
  // En el orden de la cuadrícula y los sueltos al final: A1, A2 y luego el primer suelto (vitrina).
  await expect
    .poll(async () => {
      const x = await api.pedir<Dist>(`/bodegas/${carro.id}/distribucion`);
      const codigo = (id: string) => x.estantes.find((e) => e.id === id)?.codigo;
      return x.ubicaciones.map((u) => `${codigo(u.estanteId)}:${Number(u.cantidad)}`).sort();
    })
    .toEqual([`A1:${orden[0]}`, `A2:${orden[1]}`, `vitrina:${orden[2]}`]);

  // La lista: una fila por producto con su estante.
  await page.getByRole("radio", { name: "Lista" }).click();
  const tabla = page.getByRole("table", { name: "Productos en bodega" });
  await expect(tabla.getByRole("row")).toHaveCount(4);
  await expect(tabla.getByRole("row").filter({ hasText: "vitrina" })).toHaveCount(1);
  await expect(tabla.getByRole("row").nth(1).getByRole("cell").nth(1)).toHaveText("A1");

  // Todo lo de A1 a otra bodega, sin estante: sale del mapa del Carro y queda sin ubicar en la otra.
  await page.getByRole("radio", { name: "Mapa" }).click();
  await page
    .getByRole("grid", { name: "Mapa de Carro" })
    .getByRole("button", { name: /^Estante A1 · / })
    .click();
  await page.locator(".bodega__detalle").getByRole("button", { name: "Trasladar" }).click();
  const dialogo = page.getByRole("dialog", { name: "Trasladar existencias" });
  await dialogo.getByLabel("Bodega destino").selectOption({ label: "Bodega principal" });
  await expect(dialogo.getByLabel("Estante destino")).toHaveValue("");
  await dialogo.getByRole("button", { name: "Trasladar todo" }).click();
  await expect(dialogo.getByLabel("Cantidad")).toHaveValue(String(orden[0]));
  await expect(
    dialogo.getByText(
      "El valor total del inventario no cambia: sale de Carro y entra a Bodega principal al mismo costo.",
    ),
  ).toBeVisible();
  await expect(dialogo.getByText("Carro · A1")).toBeVisible();
  await expect(dialogo.getByText("Bodega principal · sin ubicar")).toBeVisible();
  await dialogo.getByRole("button", { name: "Confirmar traslado" }).click();
  await expect(
    page.getByRole("grid", { name: "Mapa de Carro" }).getByRole("button", { name: "Estante A1 vacío" }),
  ).toBeVisible();
  await expect
    .poll(async () => {
      const x = await api.pedir<Dist>(`/bodegas/${carro.id}/distribucion`);
      return x.ubicaciones.filter((u) => Number(u.cantidad) > 0).length;
    })
    .toBe(2);

  // La ficha del tablero: tocar A1 abre la bodega con ese estante elegido.
  await page.goto(`${servicio.url}/`);
  const ficha = page.getByRole("region", { name: "Tu bodega" });
  await expect(ficha.getByText(/productos por debajo del mínimo necesitan reposición$/)).toBeVisible();
  await capturarTamanos(page, "tablero-bodega");
  await ficha.getByRole("button", { name: /^Estante A1 · / }).hover();
  await expect(ficha.getByText(/^Estante A1 · /)).toBeVisible();
  await ficha.getByRole("button", { name: /^Estante A1 · / }).click();
  await expect(page).toHaveURL(`${servicio.url}/bodega`);
  await expect(page.locator(".bodega__detalle").getByText(/^Estante A1 · /)).toBeVisible();
});
