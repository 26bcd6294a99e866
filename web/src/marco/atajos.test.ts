import { describe, expect, it } from "vitest";
import { efectoDeAccion, efectoDeTecla } from "./atajos";

const t = (key: string, m: Partial<Record<"ctrlKey" | "altKey" | "metaKey", boolean>> = {}) => ({
  key,
  ctrlKey: false,
  altKey: false,
  metaKey: false,
  ...m,
});

describe("teclas del diseño", () => {
  it.each([
    [t("F2"), { ir: "vender" }],
    [t("F3"), { ir: "caja" }],
    [t("F2", { ctrlKey: true }), null],
    [t("F3", { altKey: true }), null],
    [t("F3", { metaKey: true }), null],
    [t("k", { ctrlKey: true }), { paleta: "alternar" }],
    [t("K", { metaKey: true }), { paleta: "alternar" }],
    [t("k", { ctrlKey: true, altKey: true }), null],
    [t("k"), null],
  ])("%j", (tecla, efecto) => {
    expect(efectoDeTecla(tecla)).toEqual(efecto);
  });

  it.each([
    ["nueva_venta", { ir: "vender" }],
    ["abrir_caja", { ir: "caja" }],
    ["buscar", { paleta: "abrir" }],
    ["imprimir_ultimo", { reimprimir: "ultimo" }],
    ["cualquier_otra", null],
  ])("acción %s", (accion, efecto) => {
    expect(efectoDeAccion(accion)).toEqual(efecto);
  });
});
