// Lectura de las medidas de rendimiento que marcan las vistas, su resumen para el informe y datos
// de ayuda para armar las mediciones.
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

/** Un código de barras EAN-13 válido: los 12 dígitos con su verificador GS1 (para armar catálogos). */
export function ean13(doce: string): string {
  const suma = [...doce].reverse().reduce((s, d, i) => s + Number(d) * (i % 2 === 0 ? 3 : 1), 0);
  return doce + String((10 - (suma % 10)) % 10);
}
