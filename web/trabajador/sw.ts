/// <reference lib="webworker" />
// Trabajador de servicio: guarda al construir todo lo que la interfaz necesita para arrancar sin red
// (cascarón, código de cada vista, núcleo WebAssembly, estilos, fuentes e íconos) y responde las
// navegaciones con el index.html guardado. Las llamadas a la API nunca pasan por la caché: los datos
// sin conexión salen de la base local del dispositivo.
//
// Una versión nueva se instala y espera: solo toma el control cuando la página se lo pide (el usuario
// aceptó la actualización), nunca sola, para no cambiar el código debajo de una venta abierta.
import { cleanupOutdatedCaches, createHandlerBoundToURL, precacheAndRoute } from "workbox-precaching";
import { NavigationRoute, registerRoute } from "workbox-routing";

declare const self: ServiceWorkerGlobalScope & {
  __WB_MANIFEST: (string | { url: string; revision: string | null })[];
};
declare const __VERSION_TOLVENA__: string;

precacheAndRoute(self.__WB_MANIFEST);
cleanupOutdatedCaches();

// Toda navegación de la aplicación se responde con el cascarón; las de la API siguen a la red.
registerRoute(new NavigationRoute(createHandlerBoundToURL("/index.html"), { denylist: [/^\/api(\/|$)/] }));

// La página pregunta la versión del trabajador que espera y, cuando el usuario acepta, le pide tomar el
// control (el mensaje de workbox-window).
self.addEventListener("message", (evento: ExtendableMessageEvent) => {
  const datos = evento.data as { tipo?: unknown; type?: unknown } | null;
  if (datos?.tipo === "version") evento.ports[0]?.postMessage(__VERSION_TOLVENA__);
  else if (datos?.type === "SKIP_WAITING") void self.skipWaiting();
});
