import { describe, expect, it } from "vitest";
import { evaluarReglas, nivelClave } from "./reglasClave";
import { redirigirSeguro, validarCambioClave, validarIngreso, validarRegistro } from "./validaciones";

describe("fuerza de la clave", () => {
  it.each([
    ["", undefined, "vacia"],
    ["abcdefgh", undefined, "debil"],
    ["abcdefg1", undefined, "media"],
    ["Abcdefgh12#x", undefined, "fuerte"],
    ["Abcdefgh1#x", undefined, "media"],
    ["ABCDEFGH12#X", undefined, "media"],
    ["abcdefgh12#x", undefined, "media"],
    ["Abcdefghi123", undefined, "media"],
    ["12345678", undefined, "debil"],
    // Las letras con tilde y la ñ son letras (lo decide el núcleo, igual que en el servicio).
    ["ñúñúñúñú1", undefined, "media"],
    ["€€€€€€€1", undefined, "debil"],
    ["Contraseña12", undefined, "media"],
    ["Ñandú-2024-x", undefined, "fuerte"],
    ["Abcdefgh12#x", "Abcdefgh12#x", "debil"],
    ["Abcdefgh12#x", "otra", "fuerte"],
  ])("%j (actual %j) es %s", (clave, actual, nivel) => {
    expect(nivelClave(clave, actual)).toBe(nivel);
  });

  it("la regla distinta solo aparece cuando hay clave actual, y una clave vacía no la cumple", () => {
    expect(evaluarReglas("abc").map((r) => r.id)).toEqual(["largo", "letra", "numero"]);
    expect(evaluarReglas("", "").find((r) => r.id === "distinta")?.cumplida).toBe(false);
    expect(evaluarReglas("x", "").find((r) => r.id === "distinta")?.cumplida).toBe(true);
  });
});

describe("mensajes de ingreso", () => {
  it.each([
    [
      { correo: "", clave: "" },
      { correo: "Escribe tu correo.", clave: "Escribe tu contraseña." },
    ],
    [{ correo: "   ", clave: "x" }, { correo: "Escribe tu correo." }],
    [{ correo: "ana", clave: "x" }, { correo: "Ese correo no parece válido." }],
    [{ correo: "ana@ejemplo", clave: "x" }, { correo: "Ese correo no parece válido." }],
    [{ correo: "ana maría@ejemplo.co", clave: "x" }, { correo: "Ese correo no parece válido." }],
    [{ correo: "  ana@ejemplo.co ", clave: " " }, {}],
  ])("%j", (datos, errores) => {
    expect(validarIngreso(datos)).toEqual(errores);
  });
});

describe("mensajes de registro", () => {
  const bien = { nombre: "Ana", correo: "ana@ejemplo.co", clave: "clave1234", terminos: true };
  it.each([
    [{}, {}],
    [{ nombre: " A " }, { nombre: "Escribe tu nombre." }],
    [{ correo: "" }, { correo: "Escribe tu correo." }],
    [{ correo: "ana@" }, { correo: "Ese correo no parece válido." }],
    [{ clave: "" }, { clave: "Escribe una clave." }],
    [{ clave: "abc123" }, { clave: "La clave necesita al menos 8 caracteres." }],
    [{ clave: "abcdefghij" }, { clave: "Mezcla al menos una letra y un número." }],
    [{ clave: "1234567890" }, { clave: "Mezcla al menos una letra y un número." }],
    [{ clave: "€€€€€€€€1" }, { clave: "Mezcla al menos una letra y un número." }],
    [{ clave: "ñandúñandú1" }, {}],
    [{ terminos: false }, { terminos: "Acepta los términos para crear tu cuenta." }],
    [
      { nombre: "", correo: "", clave: "", terminos: false },
      {
        nombre: "Escribe tu nombre.",
        correo: "Escribe tu correo.",
        clave: "Escribe una clave.",
        terminos: "Acepta los términos para crear tu cuenta.",
      },
    ],
  ])("%j", (cambio, errores) => {
    expect(validarRegistro({ ...bien, ...cambio })).toEqual(errores);
  });
});

describe("mensajes del cambio obligado de clave", () => {
  it.each([
    [
      { actual: "", nueva: "", repetida: "" },
      { actual: "Escribe tu clave actual.", nueva: "Escribe la clave nueva." },
    ],
    [
      { actual: "temp1234", nueva: "corta1", repetida: "corta1" },
      { nueva: "La clave nueva no cumple todas las reglas." },
    ],
    [
      { actual: "temp1234", nueva: "temp1234", repetida: "temp1234" },
      { nueva: "La clave nueva no cumple todas las reglas." },
    ],
    [
      { actual: "temp1234", nueva: "nueva1234", repetida: "nueva12345" },
      { repetida: "Las dos claves no son iguales." },
    ],
    [{ actual: "temp1234", nueva: "nueva1234", repetida: "nueva1234" }, {}],
  ])("%j", (datos, errores) => {
    expect(validarCambioClave(datos)).toEqual(errores);
  });
});

describe("redirigir seguro", () => {
  it.each([
    ["/caja", "/caja"],
    ["/productos/etiquetas?x=1", "/productos/etiquetas?x=1"],
    ["//otro-sitio", "/"],
    ["/\\otro-sitio", "/"],
    ["/ingreso", "/"],
    ["/ingreso?redirigir=/caja", "/"],
    ["https://otro-sitio", "/"],
    ["caja", "/"],
    ["", "/"],
    [null, "/"],
  ])("%j → %j", (valor, destino) => {
    expect(redirigirSeguro(valor)).toBe(destino);
  });
});
