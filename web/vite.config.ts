/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { VitePWA } from "vite-plugin-pwa";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { opcionesTrabajador } from "./trabajador/opciones.ts";

const nucleoWasm = fileURLToPath(new URL("./src/nucleo/wasm/nucleo.mjs", import.meta.url));
const paquete = JSON.parse(readFileSync(new URL("./package.json", import.meta.url), "utf8")) as {
  version: string;
};

/** Versión que el aviso de actualización muestra: la del paquete y el momento de la construcción. */
function versionConstruida(ahora = new Date()): string {
  const p = (n: number) => String(n).padStart(2, "0");
  const fecha = `${ahora.getUTCFullYear()}${p(ahora.getUTCMonth() + 1)}${p(ahora.getUTCDate())}`;
  return `${paquete.version}+${fecha}.${p(ahora.getUTCHours())}${p(ahora.getUTCMinutes())}`;
}

export default defineConfig({
  plugins: [react(), VitePWA(opcionesTrabajador)],
  define: { __VERSION_TOLVENA__: JSON.stringify(versionConstruida()) },
  resolve: { alias: { "tolvena-nucleo-wasm": nucleoWasm } },
  build: { target: "es2022", sourcemap: true },
  // El trabajador de importación es un módulo (carga el núcleo en WebAssembly por su cuenta).
  worker: { format: "es" },
  server: { proxy: { "/api": "http://localhost:8080" } },
  test: {
    environment: "jsdom",
    setupFiles: ["./src/pruebas/preparar.ts"],
    testTimeout: 30_000,
    include: ["src/**/*.test.{ts,tsx}", "trabajador/**/*.test.ts", "eslint/**/*.test.ts"],
    benchmark: { include: ["src/**/*.bench.ts"] },
  },
});
