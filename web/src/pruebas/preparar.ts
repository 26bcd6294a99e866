// Preparación de Vitest: carga el mismo módulo WebAssembly que usa el navegador.
import "@testing-library/jest-dom/vitest";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { cargarNucleo } from "../nucleo/modulo";

const wasm = readFileSync(resolve(__dirname, "../nucleo/wasm/nucleo.wasm"));
await cargarNucleo({ wasmBinary: wasm });
