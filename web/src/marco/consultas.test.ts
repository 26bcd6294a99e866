// Precargas del marco: lo que deja en la caché es lo mismo que lee la vista con su propia consulta.
import { QueryClient } from "@tanstack/react-query";
import { describe, expect, it } from "vitest";
import type { ClienteApi, OpcionesPedido } from "../sync/api";
import { consultaCuentasServicio } from "../ui/cartera/consultas";
import { precargarDatos } from "./consultas";

const cuenta = {
  id: "0190f0a0-0000-7000-8000-000000000001",
  documentoId: "0190f0a0-0000-7000-8000-000000000002",
  terceroId: "0190f0a0-0000-7000-8000-000000000003",
  terceroNombre: "María Fernanda Rojas",
  total: "42000.0000",
  saldo: "42000.0000",
  vencimiento: "2026-12-25",
  estado: "abierta",
  creadoEn: "2026-12-01T10:00:00.000Z",
};

function apiDePrueba() {
  const pedidos: { ruta: string; consulta: Record<string, unknown> | undefined }[] = [];
  const api: ClienteApi = {
    async pedir<T>(ruta: string, o: OpcionesPedido<T> = {}): Promise<T> {
      pedidos.push({ ruta, consulta: o.consulta });
      const r = o.esquema!({ datos: [cuenta], limite: 100, pagina: 1, hayMas: false });
      if (!r.ok) throw new Error(JSON.stringify(r.fallas));
      return r.valor;
    },
  };
  return { api, pedidos };
}

describe("precargarDatos", () => {
  it("al ir a /cobrar deja las cuentas abiertas bajo la clave que lee la vista", async () => {
    const { api, pedidos } = apiDePrueba();
    const cache = new QueryClient();
    const sistema = { api, catalogo: {} as never };
    precargarDatos("/cobrar", cache, sistema);
    const clave = consultaCuentasServicio(sistema).queryKey;
    await expect.poll(() => cache.getQueryData(clave)).toBeDefined();
    expect(cache.getQueryData<{ id: string; saldo: string }[]>(clave)).toEqual([
      expect.objectContaining({ id: cuenta.id, saldo: "42000.0000" }),
    ]);
    expect(pedidos).toEqual([
      { ruta: "/cartera/cuentas", consulta: expect.objectContaining({ estado: "abierta" }) },
    ]);
  });

  it("un camino sin precarga no pide nada", async () => {
    const { api, pedidos } = apiDePrueba();
    const cache = new QueryClient();
    precargarDatos("/clientes", cache, { api, catalogo: {} as never });
    await Promise.resolve();
    expect(pedidos).toEqual([]);
    expect(cache.getQueryCache().getAll()).toEqual([]);
  });
});
