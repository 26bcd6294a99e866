// Lectura de las medidas de rendimiento que marcan las vistas y su resumen para el informe.
import type { Page } from "@playwright/test";

export async function medidas(page: Page, nombre: string): Promise<number[]> {
  return page.evaluate((n) => performance.getEntriesByName(n, "measure").map((e) => e.duration), nombre);
}

export const resumen = (l: number[]) => {
  if (l.length === 0) return "sin muestras";
  const o = [...l].sort((a, b) => a - b);
  const q = (p: number) => o[Math.min(o.length - 1, Math.floor(p * o.length))]!;
  return `n=${o.length} mediana=${q(0.5).toFixed(2)} ms p90=${q(0.9).toFixed(2)} ms máx=${o[o.length - 1]!.toFixed(2)} ms`;
};
