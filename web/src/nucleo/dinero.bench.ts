// Costo por llamada de las operaciones del núcleo a través de WebAssembly.
import { bench, describe } from "vitest";
import { eco, formatearPesos, multiplicar, separarIva } from "./index";

describe("núcleo en WebAssembly", () => {
  bench("cruce vacío (eco)", () => {
    eco("x");
  });
  bench("multiplicar", () => {
    multiplicar("12345.6789", "3.5");
  });
  bench("separarIva", () => {
    separarIva("11900", "19");
  });
  bench("formatearPesos", () => {
    formatearPesos("1234567.5");
  });
});
