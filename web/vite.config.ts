/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";

const nucleoWasm = fileURLToPath(new URL("./src/nucleo/wasm/nucleo.mjs", import.meta.url));

export default defineConfig({
  plugins: [react()],
  resolve: { alias: { "tolvena-nucleo-wasm": nucleoWasm } },
  build: { target: "es2022", sourcemap: true },
  // El trabajador de importación es un módulo (carga el núcleo en WebAssembly por su cuenta).
  worker: { format: "es" },
  server: { proxy: { "/api": "http://localhost:8080" } },
  test: {
    environment: "jsdom",
    setupFiles: ["./src/pruebas/preparar.ts"],
    testTimeout: 30_000,
    include: ["src/**/*.test.{ts,tsx}"],
    benchmark: { include: ["src/**/*.bench.ts"] },
  },
});
