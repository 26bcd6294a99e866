import { describe, expect, it } from "vitest";
import { ErrorApi, type Esquema } from "./api";
import { claveRespaldo, leerConRespaldo } from "./respaldo";

function dispositivo() {
  const m = new Map<string, string>();
  return {
    mapa: m,
    getItem: (k: string) => m.get(k) ?? null,
    setItem: (k: string, v: string) => void m.set(k, v),
  };
}
const sinRed = () => Promise.reject(new ErrorApi("No hay conexión con el servidor.", 0, "sin_red"));
const esquema: Esquema<{ turno: string }> = (d) =>
  typeof d === "object" && d !== null && typeof (d as { turno?: unknown }).turno === "string"
    ? { ok: true, valor: d as { turno: string } }
    : { ok: false, fallas: [{ campo: "turno", mensaje: "falta" }] };
const CLAVE = claveRespaldo("empresa-1", "caja.turno-actual");

describe("lectura con respaldo en el dispositivo", () => {
  it("sin red responde con la última lectura buena de esa empresa", async () => {
    const kv = dispositivo();
    expect(await leerConRespaldo(CLAVE, async () => ({ turno: "t-1" }), esquema, kv)).toEqual({
      turno: "t-1",
    });
    expect(await leerConRespaldo(CLAVE, async () => ({ turno: "t-2" }), esquema, kv)).toEqual({
      turno: "t-2",
    });
    expect(await leerConRespaldo(CLAVE, sinRed, esquema, kv)).toEqual({ turno: "t-2" });
    await expect(
      leerConRespaldo(claveRespaldo("empresa-2", "caja.turno-actual"), sinRed, esquema, kv),
    ).rejects.toMatchObject({
      codigo: "sin_red",
    });
  });

  it.each([
    ["sin nada guardado", null],
    ["con algo guardado que no es JSON", "{roto"],
    ["con algo guardado que no pasa el esquema", JSON.stringify({ otro: 1 })],
  ])("sin red y %s, la falla de red sigue", async (_caso, crudo) => {
    const kv = dispositivo();
    if (crudo !== null) kv.setItem(CLAVE, crudo);
    await expect(leerConRespaldo(CLAVE, sinRed, esquema, kv)).rejects.toMatchObject({ codigo: "sin_red" });
  });

  it("una respuesta de error del servicio no se tapa con el respaldo", async () => {
    const kv = dispositivo();
    await leerConRespaldo(CLAVE, async () => ({ turno: "t-1" }), esquema, kv);
    const prohibido = () => Promise.reject(new ErrorApi("No tienes permiso.", 403, "prohibido"));
    await expect(leerConRespaldo(CLAVE, prohibido, esquema, kv)).rejects.toMatchObject({ estado: 403 });
  });
});
