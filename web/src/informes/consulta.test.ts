import { describe, expect, it } from "vitest";
import type { ClienteApi } from "../sync/api";
import { consultaInforme } from "./consulta";

describe("lecturas de informes", () => {
  it("nunca hay más de dos informes en curso contra el servicio, y todos terminan en orden", async () => {
    let enCurso = 0;
    let maximo = 0;
    const pendientes: (() => void)[] = [];
    const api = {
      pedir: (ruta: string) => {
        enCurso++;
        maximo = Math.max(maximo, enCurso);
        return new Promise((listo) =>
          pendientes.push(() => {
            enCurso--;
            listo(ruta);
          }),
        );
      },
    } as unknown as ClienteApi;
    const rutas = ["/a", "/b", "/c", "/d", "/e"];
    const respuestas = rutas.map((r) =>
      consultaInforme(api, r, {}, (v) => ({ ok: true as const, valor: v })).queryFn(),
    );
    // Se sueltan de a una las que están en curso hasta que no quede ninguna.
    for (let i = 0; i < rutas.length; i++) {
      await new Promise((r) => setTimeout(r, 0));
      expect(pendientes.length).toBeGreaterThan(0);
      pendientes.shift()!();
    }
    expect(await Promise.all(respuestas)).toEqual(rutas);
    expect(maximo).toBe(2);
  });
});
