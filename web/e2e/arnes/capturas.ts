// Capturas de la página en los tres tamaños de revisión, solo con TOLVENA_CAPTURAS (la carpeta).
import type { Page } from "@playwright/test";

const TAMANOS = [
  [1280, 800],
  [1024, 640],
  [390, 844],
] as const;

export async function capturarTamanos(page: Page, nombre: string, completa = true) {
  const carpeta = process.env.TOLVENA_CAPTURAS;
  if (!carpeta) return;
  const antes = page.viewportSize();
  for (const [ancho, alto] of TAMANOS) {
    await page.setViewportSize({ width: ancho, height: alto });
    await page.screenshot({ path: `${carpeta}/${nombre}-${ancho}x${alto}.png`, fullPage: completa });
  }
  if (antes) await page.setViewportSize(antes);
}
