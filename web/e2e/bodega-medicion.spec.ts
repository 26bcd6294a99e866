// Mediciones (solo con TOLVENA_MEDIR; nunca aprueban ni reprueban por tiempo): una bodega de 40
// estantes (4 × 10) con 500 productos ubicados, en el servicio real de la demostración. Se mide el
// pintado del mapa (de la lista al mapa, hasta el cuadro siguiente) y la respuesta de un arrastre:
// desde el evento dragover sobre una celda hasta el comienzo del cuadro que la pinta resaltada (la
// primera llamada de requestAnimationFrame que ya ve la celda resaltada).
import { clienteApi, expect, ingresar, test } from "./arnes/demo";
import { resumen } from "./arnes/medicion";

const PRODUCTOS = 500;

test("medición: mapa de 40 estantes × 500 productos y respuesta del arrastre", async ({ page, servicio }) => {
  test.skip(!process.env.TOLVENA_MEDIR, "solo con TOLVENA_MEDIR");
  test.setTimeout(300_000);
  const duena = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, duena);
  const bodega = await api.pedir<{ id: string }>("/bodegas", {
    method: "POST",
    body: JSON.stringify({ nombre: "Depósito grande", filas: 4, columnas: 10 }),
  });
  const ids: string[] = [];
  for (let i = 0; i < PRODUCTOS; i++) {
    const p = await api.pedir<{ id: string }>("/productos", {
      method: "POST",
      body: JSON.stringify({
        sku: `MED-${i}`,
        nombre: `Producto de medición ${i}`,
        categoria: "Medición",
        precio: "1000",
        ivaPorcentaje: "19",
        precioIncluyeIva: true,
        stockMinimo: String(i % 7),
        activo: true,
        campos: {},
      }),
    });
    ids.push(p.id);
  }
  const d = await api.pedir<{ estantes: { id: string }[] }>(`/bodegas/${bodega.id}/distribucion`);
  expect(d.estantes.length).toBe(40);
  const ahora = new Date().toISOString();
  const comandos = [
    {
      id: crypto.randomUUID(),
      tipo: "inventario.contar",
      payload: {
        bodegaId: bodega.id,
        lineas: ids.map((id) => ({ productoId: id, cantidad: "20" })),
        motivo: "Medición",
      },
    },
    ...ids.map((id, i) => ({
      id: crypto.randomUUID(),
      tipo: "inventario.trasladar",
      payload: {
        productoId: id,
        bodegaOrigenId: bodega.id,
        estanteOrigenId: null,
        bodegaDestinoId: bodega.id,
        estanteDestinoId: d.estantes[i % 40]!.id,
        cantidad: "12",
      },
    })),
  ];
  for (let i = 0; i < comandos.length; i += 100)
    await api.pedir("/sync/comandos", {
      method: "POST",
      headers: { "x-dispositivo-id": "e2e-medicion" },
      body: JSON.stringify({
        comandos: comandos
          .slice(i, i + 100)
          .map((c) => ({ ...c, dispositivoId: "e2e-medicion", creadoEn: ahora })),
      }),
    });

  await page.goto(`${servicio.url}/bodega`);
  await ingresar(page, duena);
  await page.getByLabel("Bodega", { exact: true }).selectOption({ label: "Depósito grande" });
  const mapa = page.getByRole("grid", { name: "Mapa de Depósito grande" });
  await expect(mapa.getByRole("button", { name: /^Estante A1 · / })).toBeVisible();

  const pintado: number[] = [];
  for (let i = 0; i < 15; i++) {
    await page.getByRole("radio", { name: "Lista" }).click();
    await expect(mapa).toHaveCount(0);
    pintado.push(
      await page.evaluate(
        () =>
          new Promise<number>((listo) => {
            const t0 = performance.now();
            (document.querySelector("[role=radio][aria-checked=false]") as HTMLElement).click();
            const esperar = () =>
              document.querySelector("[role=grid]")
                ? requestAnimationFrame(() => listo(performance.now() - t0))
                : requestAnimationFrame(esperar);
            esperar();
          }),
      ),
    );
  }

  const arrastre = await page.evaluate(async () => {
    const celdas = Array.from(document.querySelectorAll<HTMLElement>("[role=grid] [data-estante-id]"));
    const datos = new DataTransfer();
    datos.setData(
      "application/x-tolvena-producto",
      JSON.stringify({ productoId: "x", bodegaId: "y", estanteId: null }),
    );
    const tiempos: number[] = [];
    for (let r = 0; r < 3; r++)
      for (const c of celdas) {
        const t0 = performance.now();
        c.dispatchEvent(new DragEvent("dragover", { bubbles: true, cancelable: true, dataTransfer: datos }));
        await new Promise<void>((listo) => {
          const mirar = () =>
            c.classList.contains("mapa-estantes__celda--sobre") ? listo() : requestAnimationFrame(mirar);
          requestAnimationFrame(mirar);
        });
        tiempos.push(performance.now() - t0);
      }
    return tiempos;
  });
  console.log(`bodega 40 estantes × ${PRODUCTOS} productos — pintado del mapa: ${resumen(pintado)}`);
  console.log(
    `bodega 40 estantes × ${PRODUCTOS} productos — respuesta del arrastre por cuadro: ${resumen(arrastre)}`,
  );
});
