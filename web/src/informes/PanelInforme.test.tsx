// Un panel de informe contra un cliente de API falso: falla con "Reintentar", vacío, totales,
// paginado y exportación a CSV de la página cargada.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ClienteApi } from "../sync/api";
import { ErrorApi } from "../sync/api";
import { PanelInforme } from "./PanelInforme";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const filtro = { desde: "2026-03-01", hasta: "2026-03-15" };

const tabla = (pagina: number, hayMas: boolean, filas: Record<string, unknown>[]) => ({
  informe: "top-productos",
  periodo: filtro,
  columnas: [
    { clave: "nombre", etiqueta: "Producto", tipo: "texto" },
    { clave: "cantidad", etiqueta: "Cantidad", tipo: "cantidad" },
    { clave: "total", etiqueta: "Total", tipo: "dinero" },
  ],
  filas,
  totales: filas.length ? { cantidad: "3.5000", total: "9000.0000" } : null,
  limite: 10,
  pagina,
  hayMas,
});

function montar(responder: (consulta: Record<string, unknown>) => unknown) {
  const pedidos: Record<string, unknown>[] = [];
  const api: ClienteApi = {
    pedir: (async (
      _ruta: string,
      op?: { consulta?: Record<string, unknown>; esquema?: (v: unknown) => unknown },
    ) => {
      pedidos.push(op!.consulta!);
      const r = responder(op!.consulta!);
      if (r instanceof Error) throw r;
      const v = op!.esquema!(r) as { ok: boolean; valor: unknown };
      if (!v.ok) throw new Error("no encaja");
      return v.valor;
    }) as ClienteApi["pedir"],
  };
  render(
    <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
      <PanelInforme api={api} filtro={filtro} informe="top-productos" titulo="Más vendidos" />
    </QueryClientProvider>,
  );
  return pedidos;
}

describe("panel de informe", () => {
  it("una falla muestra su mensaje y Reintentar vuelve a pedir", async () => {
    let falla = true;
    const pedidos = montar(() =>
      falla
        ? new ErrorApi("No pudimos conectar con el servidor.", 0, "sin_red")
        : tabla(1, false, [{ nombre: "Pan", cantidad: "3.5000", total: "9000.0000" }]),
    );
    expect(screen.getByText("Cargando más vendidos")).toBeInTheDocument();
    expect(await screen.findByText("No pudimos conectar con el servidor.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Exportar CSV" })).toBeDisabled();
    falla = false;
    fireEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    const region = await screen.findByRole("region", { name: "Tabla de más vendidos" });
    // La fila y la de totales, con la cantidad en coma decimal.
    expect(within(region).getAllByText("3,5")).toHaveLength(2);
    expect(pedidos).toHaveLength(2);
    expect(pedidos[0]).toMatchObject({ desde: "2026-03-01", hasta: "2026-03-15", limite: 10, pagina: 1 });
  });

  it("sin filas: el mensaje del informe, la sugerencia y Exportar CSV deshabilitado", async () => {
    montar(() => tabla(1, false, []));
    expect(await screen.findByText("Aún no hay ventas en este periodo.")).toBeInTheDocument();
    expect(screen.getByText("Prueba con otro periodo o quita el filtro de vendedor.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Exportar CSV" })).toBeDisabled();
    expect(screen.queryByRole("button", { name: "Siguiente" })).toBeNull();
  });

  it("pagina con Anterior y Siguiente, y exporta la página cargada con su fila de totales", async () => {
    const pedidos = montar((c) =>
      c.pagina === 1
        ? tabla(1, true, [{ nombre: "=Pan", cantidad: "3.5000", total: "9000.0000" }])
        : tabla(2, false, [{ nombre: "Leche", cantidad: "1.0000", total: "4000.0000" }]),
    );
    await screen.findByText("=Pan");
    expect(screen.getByRole("button", { name: "Anterior" })).toBeDisabled();
    expect(screen.getByText("Página 1")).toBeInTheDocument();

    let descargado: Blob | null = null;
    URL.createObjectURL = vi.fn((b: Blob) => {
      descargado = b;
      return "blob:csv";
    });
    URL.revokeObjectURL = vi.fn();
    const clic = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      expect(this.download).toBe("top-productos_2026-03-01_2026-03-15.csv");
    });
    fireEvent.click(screen.getByRole("button", { name: "Exportar CSV" }));
    expect(clic).toHaveBeenCalledTimes(1);
    const bytes = await new Promise<Uint8Array>((ok) => {
      const lector = new FileReader();
      lector.onload = () => ok(new Uint8Array(lector.result as ArrayBuffer));
      lector.readAsArrayBuffer(descargado!);
    });
    expect(new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes)).toBe(
      '\uFEFFProducto;Cantidad;Total\r\n\'=Pan;"3,5";9000\r\n;"3,5";9000\r\n',
    );
    expect(descargado!.type).toBe("text/csv;charset=utf-8");

    fireEvent.click(screen.getByRole("button", { name: "Siguiente" }));
    expect(await screen.findByText("Leche")).toBeInTheDocument();
    expect(screen.getByText("Página 2")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Siguiente" })).toBeDisabled();
    expect(pedidos.at(-1)).toMatchObject({ pagina: 2 });
    fireEvent.click(screen.getByRole("button", { name: "Anterior" }));
    expect(await screen.findByText("=Pan")).toBeInTheDocument();
  });
});
