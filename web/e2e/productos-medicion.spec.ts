// Medición de la vista de productos con 20 000 productos: primer dibujo de la tabla y filtro por
// tecla. El servicio real entrega la sesión y la página; la lista de 20 000 se sirve interceptando
// sus dos lecturas (productos y existencias) con registros armados desde uno real del servicio.
// Solo corre con TOLVENA_MEDIR=1 y nunca aprueba o falla por tiempo: informa las cifras.
import type { Route } from "@playwright/test";
import { ean13, medidas, resumen } from "./arnes/medicion";
import { clienteApi, expect, ingresar, test } from "./arnes/demo";

const TOTAL = 20_000;
const POR_PAGINA = 800; // 25 páginas, el tope de páginas que lee la lista
const PALABRAS = [
  "Arroz",
  "Café",
  "Azúcar",
  "Aceite",
  "Lenteja",
  "Fríjol",
  "Harina",
  "Galleta",
  "Jabón",
  "Champú",
  "Cuaderno",
  "Lápiz",
  "Tornillo",
  "Martillo",
  "Cable",
  "Bombillo",
  "Camiseta",
  "Media",
  "Gaseosa",
  "Jugo",
];

test("medición con 20 000 productos: primer dibujo de la tabla y filtro por tecla", async ({
  page,
  servicio,
}) => {
  test.skip(!process.env.TOLVENA_MEDIR, "medición: se corre con TOLVENA_MEDIR=1");
  test.setTimeout(300_000);
  const dueno = servicio.cuentas.get("dueno")!;
  const api = await clienteApi(servicio.url, dueno);
  const [modelo] = await api.todo<Record<string, unknown>>("/productos");
  const productos = Array.from({ length: TOTAL }, (_, i) => ({
    ...modelo,
    id: `00000000-0000-4000-8000-${i.toString(16).padStart(12, "0")}`,
    sku: `MED-${i}`,
    nombre: `${PALABRAS[i % PALABRAS.length]} ${Math.floor(i / PALABRAS.length)}`,
    categoria: `Categoría ${i % 37}`,
    precio: String(500 + ((i * 97) % 90_000)),
    codigoBarras: ean13(`77${String(i).padStart(10, "0")}`),
    activo: i % 11 !== 0,
    campos: {},
  }));
  const existencias = productos.map((p, i) => ({
    productoId: p.id,
    bodegaId: "00000000-0000-4000-8000-ffffffffffff",
    sku: p.sku,
    nombre: p.nombre,
    existencia: String(i % 13),
  }));
  const servir = (lista: unknown[]) => async (r: Route) => {
    const pagina = Number(new URL(r.request().url()).searchParams.get("pagina") ?? "1");
    const datos = lista.slice((pagina - 1) * POR_PAGINA, pagina * POR_PAGINA);
    await r.fulfill({
      json: { datos, limite: POR_PAGINA, pagina, hayMas: pagina * POR_PAGINA < lista.length },
    });
  };
  await page.route(/\/api\/productos\?/, servir(productos));
  await page.route(/\/api\/inventario\/existencias\?/, servir(existencias));

  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(`${servicio.url}/productos`);
  await ingresar(page, dueno);
  await expect(page.getByText(`${TOTAL} de ${TOTAL} productos`)).toBeVisible({ timeout: 120_000 });
  const primero = await medidas(page, "productos:primer-dibujo");
  const desdeMontaje = await medidas(page, "productos:primer-dibujo-montaje");

  const buscar = page.getByLabel("Buscar productos");
  for (const palabra of ["cafe 12", "tornillo 3", "7700000001", "categoria 2"]) {
    await buscar.fill("");
    await buscar.pressSequentially(palabra, { delay: 40 });
  }
  const filtros = await medidas(page, "productos:filtro");
  console.log(`[medición] ${TOTAL} productos: de los datos listos al primer dibujo: ${resumen(primero)}`);
  console.log(
    `[medición] ${TOTAL} productos: del montaje (lectura incluida) al primer dibujo: ${resumen(desdeMontaje)}`,
  );
  console.log(`[medición] ${TOTAL} productos: filtro por tecla: ${resumen(filtros)}`);
  expect(filtros.length).toBeGreaterThan(0);
  // La tabla y, en pantalla angosta, las tarjetas dibujan solo lo visible.
  await buscar.fill("");
  await expect(page.getByText(`${TOTAL} de ${TOTAL} productos`)).toBeVisible();
  const filas = await page.getByRole("table", { name: "Productos" }).locator("tbody tr").count();
  expect(filas).toBeLessThan(200);
  await page.setViewportSize({ width: 390, height: 844 });
  const tarjetas = page.getByRole("list", { name: "Productos" }).getByRole("listitem");
  await expect(tarjetas.first()).toBeVisible();
  expect(await tarjetas.count()).toBeLessThan(200);
  if (process.env.TOLVENA_CAPTURAS)
    await page.screenshot({ path: `${process.env.TOLVENA_CAPTURAS}/productos-20000-390.png` });
});
