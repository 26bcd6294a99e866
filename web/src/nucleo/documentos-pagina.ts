// Ajuste de la página impresa de un rollo. Sin importaciones ni referencias externas: también
// se pasa tal cual a una página de navegador (page.evaluate) en las pruebas de punta a punta.

/**
 * Fija el alto de la página de un rollo al de su contenido, en un documento ya cargado (el del
 * marco oculto de impresión). Los navegadores no aceptan un alto automático en @page, así que la
 * página trae un alto de respaldo que aquí se reemplaza por el medido. Las hojas A4 no cambian.
 */
export function ajustarPaginaAlContenido(doc: Document = document): void {
  const mmPorPx = 25.4 / 96;
  const regla = doc.getElementById("tolvena-pagina");
  const ancho = regla?.getAttribute("data-ancho");
  if (!regla || !ancho) return;
  const alto = Math.ceil(doc.documentElement.scrollHeight * mmPorPx) + 1;
  regla.textContent = `@page{size:${ancho} ${alto}mm;margin:0}`;
}
