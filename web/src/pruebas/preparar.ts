// Preparación de Vitest: carga el mismo módulo WebAssembly que usa el navegador.
import "@testing-library/jest-dom/vitest";
import { configure } from "@testing-library/dom";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { cargarNucleo } from "../nucleo/modulo";

// Las esperas de Testing Library son condiciones, no tiempos; el tope solo evita colgarse. En una
// máquina de dos núcleos cargada un render perezoso puede tardar más de un segundo.
configure({ asyncUtilTimeout: 10_000 });

const wasm = readFileSync(resolve(__dirname, "../nucleo/wasm/nucleo.wasm"));
await cargarNucleo({ wasmBinary: wasm });

// jsdom no trae ResizeObserver; los interruptores accesibles lo usan solo para medir su perilla.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;

// jsdom no desplaza elementos; la lista de la paleta lleva a la vista la opción elegida.
if (typeof Element !== "undefined" && !Element.prototype.scrollIntoView)
  Element.prototype.scrollIntoView = function scrollIntoView() {};
