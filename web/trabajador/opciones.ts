// Opciones del trabajador de servicio y del manifiesto de la aplicación instalable. Viven aparte de
// vite.config.ts para que la verificación de la construcción use exactamente las mismas.
import type { VitePWAOptions } from "vite-plugin-pwa";

/** Archivos que el trabajador guarda al instalarse: todo lo que la construcción produce menos los mapas
 * de fuentes (el manifiesto de la aplicación lo agrega el complemento). */
export const PATRONES_PRECACHE = ["**/*.{js,mjs,css,html,wasm,svg,png,ico,woff,woff2,ttf}"];

export const opcionesTrabajador: Partial<VitePWAOptions> = {
  strategies: "injectManifest",
  srcDir: "trabajador",
  filename: "sw.ts",
  // El registro lo hace el marco (fuera del cascarón de escritorio) y la versión nueva espera a que
  // el usuario la acepte.
  injectRegister: false,
  registerType: "prompt",
  // Los íconos ya entran por los patrones; el manifiesto lo agrega el complemento.
  includeManifestIcons: false,
  injectManifest: {
    globPatterns: PATRONES_PRECACHE,
    // El núcleo WebAssembly ronda los 2 MB, el límite de Workbox: al pasarlo quedaría fuera sin aviso.
    maximumFileSizeToCacheInBytes: 32 * 1024 * 1024,
  },
  manifest: {
    name: "Tolvena",
    short_name: "Tolvena",
    description: "Tolvena: el ERP de tu negocio, claro y rápido.",
    lang: "es",
    start_url: "/",
    scope: "/",
    display: "standalone",
    theme_color: "#0f766e",
    background_color: "#ffffff",
    icons: [
      { src: "/icono.svg", sizes: "any", type: "image/svg+xml" },
      { src: "/icono-192.png", sizes: "192x192", type: "image/png" },
      { src: "/icono-512.png", sizes: "512x512", type: "image/png" },
      { src: "/icono-mascara-512.png", sizes: "512x512", type: "image/png", purpose: "maskable" },
    ],
  },
  devOptions: { enabled: false },
};
