import { describe, expect, it } from "vitest";
import { hoyEn } from "./fechas";

describe("hoy en la zona de la empresa", () => {
  const local = (d: Date) =>
    `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  it.each([
    // 00:30 UTC del 21 todavía es la noche del 20 en Bogotá.
    { zona: "America/Bogota", instante: "2026-12-21T00:30:00.000Z", hoy: "2026-12-20" },
    { zona: "America/Bogota", instante: "2026-12-21T05:00:00.000Z", hoy: "2026-12-21" },
    { zona: "UTC", instante: "2026-12-21T00:30:00.000Z", hoy: "2026-12-21" },
    { zona: "Asia/Tokyo", instante: "2026-12-31T16:00:00.000Z", hoy: "2027-01-01" },
  ])("$instante en $zona es $hoy", ({ zona, instante, hoy }) => {
    expect(hoyEn(zona, new Date(instante))).toBe(hoy);
  });
  it("sin zona o con una que no existe, la fecha del dispositivo", () => {
    const ahora = new Date("2026-12-21T00:30:00.000Z");
    expect(hoyEn(undefined, ahora)).toBe(local(ahora));
    expect(hoyEn("Marte/Olimpo", ahora)).toBe(local(ahora));
  });
});
