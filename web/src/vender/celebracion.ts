// Celebración breve al guardar una venta: 30 piezas que salen del puntero. Se omite cuando el
// sistema pide movimiento reducido.
export const PIEZAS = 30;

export function celebrar(x: number, y: number, doc: Document = document): void {
  const vista = doc.defaultView;
  if (!vista || vista.matchMedia?.("(prefers-reduced-motion: reduce)").matches) return;
  const capa = doc.createElement("div");
  capa.className = "celebracion";
  capa.setAttribute("aria-hidden", "true");
  for (let i = 0; i < PIEZAS; i++) {
    const pieza = doc.createElement("span");
    const angulo = (i / PIEZAS) * Math.PI * 2;
    const distancia = 60 + ((i * 37) % 90);
    pieza.style.left = `${x}px`;
    pieza.style.top = `${y}px`;
    pieza.style.setProperty("--dx", `${Math.cos(angulo) * distancia}px`);
    pieza.style.setProperty("--dy", `${Math.sin(angulo) * distancia}px`);
    pieza.className = `celebracion__pieza tono-${(i % 6) + 1}`;
    capa.appendChild(pieza);
  }
  doc.body.appendChild(capa);
  vista.setTimeout(() => capa.remove(), 1200);
}
