// Las pruebas de otras vistas entran como alguien que ya pasó por aquí: la privacidad decidida (solo
// lo necesario) y la bienvenida ya ofrecida a cada usuario, para que ni el aviso ni la oferta tapen lo
// que la prueba toca. Las pruebas de la ayuda piden una primera visita de verdad.
import type { Browser, BrowserContext, Page } from "@playwright/test";

export async function prepararVisitaConocida(destino: Page | BrowserContext) {
  await destino.addInitScript(() => {
    try {
      if (!localStorage.getItem("tolvena:consentimiento"))
        localStorage.setItem(
          "tolvena:consentimiento",
          JSON.stringify({ version: 1, decidido: true, analitica: false, grabacion: false }),
        );
      const leer = Storage.prototype.getItem;
      Storage.prototype.getItem = function (clave: string) {
        const v = leer.call(this, clave);
        return v === null && this === localStorage && clave.startsWith("tolvena.tutorial.")
          ? '{"ofrecido":true}'
          : v;
      };
    } catch {
      // páginas sin almacenamiento
    }
  });
}

/**
 * Aplica la visita conocida al contexto de la prueba y a cada contexto nuevo que la prueba abra
 * (dos navegadores, una recarga sin red); devuelve cómo dejar el navegador como estaba.
 */
export async function visitaConocidaEn(browser: Browser, context: BrowserContext): Promise<() => void> {
  await prepararVisitaConocida(context);
  const original = browser.newContext.bind(browser);
  browser.newContext = async (...args: Parameters<Browser["newContext"]>) => {
    const c = await original(...args);
    await prepararVisitaConocida(c);
    return c;
  };
  return () => {
    browser.newContext = original;
  };
}
