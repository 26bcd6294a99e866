// Cifras que cuentan desde 0 hasta su valor (con facilidad de salida), o de una vez si el sistema
// pide menos movimiento.
import { useEffect, useState } from "react";

function menosMovimiento(): boolean {
  return typeof window !== "undefined" && window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
}

export function usarConteo(final: number, duracionMs: number): number {
  const [valor, setValor] = useState(() => (menosMovimiento() ? final : 0));
  useEffect(() => {
    if (menosMovimiento() || typeof requestAnimationFrame === "undefined") {
      setValor(final);
      return;
    }
    let cuadro = 0;
    const inicio = performance.now();
    const paso = (t: number) => {
      const avance = Math.min(1, (t - inicio) / duracionMs);
      setValor(final * (1 - (1 - avance) ** 3));
      if (avance < 1) cuadro = requestAnimationFrame(paso);
    };
    cuadro = requestAnimationFrame(paso);
    return () => cancelAnimationFrame(cuadro);
  }, [final, duracionMs]);
  return valor;
}

/** Miles con punto para un campo de pesos: "1234567" → "1.234.567" (solo dígitos). */
export function conPuntos(digitos: string): string {
  return digitos
    .replace(/\D/g, "")
    .replace(/^0+(?=\d)/, "")
    .replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}
