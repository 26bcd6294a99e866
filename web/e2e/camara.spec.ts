// El visor de cámara de la venta con una cámara falsa de Chromium que muestra un EAN-13 impreso:
// el video (y4m) se arma aquí mismo con las barras del producto y el código llega al carrito.
import { chromium, type LaunchOptions } from "@playwright/test";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { vigilar } from "./servicio";
import { clienteApi, esperada, expect, ingresar, test } from "./arnes/demo";
import { prepararVisitaConocida } from "./arnes/visita";

// Codificación EAN-13 independiente de la de la aplicación: tablas L, G y R y la paridad del primer dígito.
const L = [
  "0001101",
  "0011001",
  "0010011",
  "0111101",
  "0100011",
  "0110001",
  "0101111",
  "0111011",
  "0110111",
  "0001011",
];
const R = L.map((p) => [...p].map((b) => (b === "0" ? "1" : "0")).join(""));
const G = R.map((p) => [...p].reverse().join(""));
const PARIDAD = [
  "LLLLLL",
  "LLGLGG",
  "LLGGLG",
  "LLGGGL",
  "LGLLGG",
  "LGGLLG",
  "LGGGLL",
  "LGLGLG",
  "LGLGGL",
  "LGGLGL",
];

function modulosEan13(codigo: string): string {
  const d = [...codigo].map(Number);
  const paridad = PARIDAD[d[0]!]!;
  let m = "101";
  for (let i = 1; i <= 6; i++) m += (paridad[i - 1] === "L" ? L : G)[d[i]!]!;
  m += "01010";
  for (let i = 7; i <= 12; i++) m += R[d[i]!]!;
  return m + "101";
}

/** Video y4m de 640 × 480 en escala de grises con el código impreso en negro sobre blanco. */
function videoDelCodigo(codigo: string, ruta: string) {
  const w = 640;
  const h = 480;
  const modulos = modulosEan13(codigo);
  const ancho = 5;
  const x0 = Math.floor((w - modulos.length * ancho) / 2);
  const y = Buffer.alloc(w * h, 235);
  for (let fila = 120; fila < 360; fila++)
    for (let i = 0; i < modulos.length; i++)
      if (modulos[i] === "1") y.fill(16, fila * w + x0 + i * ancho, fila * w + x0 + (i + 1) * ancho);
  const croma = Buffer.alloc((w / 2) * (h / 2) * 2, 128);
  const cuadro = Buffer.concat([Buffer.from("FRAME\n"), y, croma]);
  const partes = [Buffer.from(`YUV4MPEG2 W${w} H${h} F10:1 Ip A1:1 C420jpeg\n`)];
  for (let i = 0; i < 10; i++) partes.push(cuadro);
  writeFileSync(ruta, Buffer.concat(partes));
}

test("cajero: la cámara lee un EAN-13 impreso y el producto entra al carrito", async ({ servicio }, info) => {
  test.setTimeout(120_000);
  const cajero = servicio.cuentas.get("cajero")!;
  const api = await clienteApi(servicio.url, servicio.cuentas.get("dueno")!);
  const arroz = (await api.todo<{ nombre: string; codigoBarras?: string }>("/productos")).find(
    (p) => p.nombre === "Arroz 1 kg",
  )!;
  expect(arroz.codigoBarras).toMatch(/^\d{13}$/);

  const dir = mkdtempSync(join(tmpdir(), "tolvena-camara-"));
  const video = join(dir, "codigo.y4m");
  videoDelCodigo(arroz.codigoBarras!, video);
  const base = (info.project.use as { launchOptions?: LaunchOptions }).launchOptions ?? {};
  const navegador = await chromium.launch({
    ...base,
    args: [
      ...(base.args ?? []),
      "--use-fake-ui-for-media-stream",
      "--use-fake-device-for-media-stream",
      `--use-file-for-fake-video-capture=${video}`,
    ],
  });
  try {
    const contexto = await navegador.newContext({ viewport: { width: 1280, height: 800 } });
    // Este navegador es propio de la prueba: la visita conocida del arnés no llega sola.
    await prepararVisitaConocida(contexto);
    await contexto.grantPermissions(["camera"], { origin: servicio.url });
    const page = await contexto.newPage();
    const problemas = vigilar(page);
    await page.goto(`${servicio.url}/vender`);
    await ingresar(page, cajero);
    await expect(page.locator(".ficha-producto").first()).toBeVisible();
    await page.getByRole("button", { name: "Escanear con la cámara" }).click();
    await expect(
      page.getByText("Usamos la cámara solo para leer el código de barras. No guardamos fotos ni video."),
    ).toBeVisible();
    await page.getByRole("button", { name: "Permitir la cámara" }).click();
    await expect(page.getByText("Apunta al código y mantenlo dentro del cuadro.")).toBeVisible();
    await expect(page.getByText("Agregado: Arroz 1 kg")).toBeVisible();
    if (process.env.TOLVENA_CAPTURAS)
      await page.screenshot({ path: `${process.env.TOLVENA_CAPTURAS}/vender-camara-1280.png` });
    await page.getByRole("button", { name: "Cerrar la cámara" }).click();
    await expect(page.locator("video")).toHaveCount(0);
    await expect(page.locator("#panel-venta").getByText(/^\d+ productos?$/)).toBeVisible();
    await expect(page.locator("#panel-venta").getByText("Arroz 1 kg")).toBeVisible();
    expect(problemas.filter((p) => !esperada(p))).toEqual([]);
  } finally {
    await navegador.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
