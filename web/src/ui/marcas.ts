// Marcas de rendimiento de las vistas (tecla → filtro, datos → primer dibujo…), para medirlas desde
// el navegador con performance.getEntriesByType("measure").
const rendimiento = (): Performance | undefined =>
  typeof performance !== "undefined" && typeof performance.mark === "function" ? performance : undefined;

export function marcar(nombre: string): void {
  rendimiento()?.mark(nombre);
}

/** Mide desde la marca `desde` (si existe) hasta ahora y la borra, para contar cada evento una vez. */
export function medirDesde(medida: string, desde: string): void {
  const p = rendimiento();
  if (!p || p.getEntriesByName(desde, "mark").length === 0) return;
  p.measure(medida, desde);
  p.clearMarks(desde);
}
