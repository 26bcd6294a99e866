import { act, cleanup, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { generarDocumentoDeVenta } from "../nucleo/documentos";
import { EMPRESA, token, USUARIO } from "../sesion/servicioFalso.test-util";
import { avisos } from "../ui/avisos";
import { imprimirPagina, imprimirTiquete } from "../ui/impresion";
import { claveDocumentos, fijarUltimoDocumento } from "../documentos/almacenDocumentos";
import { marco } from "./estadoMarco";
import { montarApp } from "./montarPrueba.test-util";

vi.mock("../ui/impresion", () => ({
  imprimirPagina: vi.fn(async () => {}),
  imprimirTiquete: vi.fn(async () => {}),
}));

afterEach(() => {
  cleanup();
  marco.reiniciar();
  localStorage.clear();
  fijarUltimoDocumento(null);
  vi.clearAllMocks();
  avisos.obtener().forEach((a) => avisos.quitar(a.id));
});

const cuenta = {
  "POST /auth/refrescar": () => token(1, 3600, { usuario: { ...USUARIO, rol: "dueno" } }),
  "GET /empresas/actual": () => ({ estado: 200, cuerpo: EMPRESA }),
};
const venta = (numero: string) => ({
  id: "0193a000-0000-7000-8000-0000000000a1",
  numero,
  fecha: "2026-03-01T15:00:00.000Z",
  metodo: "efectivo" as const,
  lineas: [{ descripcion: "Arepa", cantidad: "3", unitario: "2500", ivaPorcentaje: "0" }],
});
const atajo = (accion: string) =>
  act(() => void window.dispatchEvent(new CustomEvent("tolvena:atajo", { detail: accion })));

describe("atajo del escritorio imprimir_ultimo", () => {
  it("fuera de la vista de venta no imprime nada", async () => {
    fijarUltimoDocumento(generarDocumentoDeVenta(venta("CAJA-000006")));
    montarApp("/mas", cuenta, { conSesionPrevia: true, inyectado: { invocar: async () => null } });
    await screen.findByRole("navigation", { name: "Navegación principal" });
    atajo("imprimir_ultimo");
    // F2 después: si el atajo se hubiera atendido, su impresión ya estaría pedida.
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "F2" })));
    expect(await screen.findByRole("heading", { name: "Vender" })).toBeInTheDocument();
    expect(imprimirTiquete).not.toHaveBeenCalled();
    expect(imprimirPagina).not.toHaveBeenCalled();
    expect(avisos.obtener()).toEqual([]);
  });

  it("en la vista de venta imprime la entrada más nueva del historial y después el último de la ejecución", async () => {
    const guardado = generarDocumentoDeVenta(venta("CAJA-000007"), {
      config: { empresa: { nombreComercial: "Arepas Don Pepe" } },
    });
    localStorage.setItem(
      claveDocumentos(EMPRESA.id),
      JSON.stringify({
        config: { empresa: { nombreComercial: "Arepas Don Pepe" } },
        historial: [guardado.emitido],
      }),
    );
    montarApp("/vender", cuenta, { conSesionPrevia: true, inyectado: { invocar: async () => null } });
    await screen.findByRole("heading", { name: "Vender" });
    atajo("imprimir_ultimo");
    // Dentro del cascarón el tiquete de 80 mm sale por la impresora simple.
    await waitFor(() => expect(imprimirTiquete).toHaveBeenCalledTimes(1));
    expect(vi.mocked(imprimirTiquete).mock.calls[0]![0]).toMatchObject({
      empresa: "Arepas Don Pepe",
      numero: "CAJA-000007",
      total: "$7.500",
    });

    const ultimo = generarDocumentoDeVenta(venta("CAJA-000008"), { tipo: "factura" });
    fijarUltimoDocumento(ultimo);
    atajo("imprimir_ultimo");
    await waitFor(() => expect(imprimirPagina).toHaveBeenCalledTimes(1));
    expect(vi.mocked(imprimirPagina).mock.calls[0]![0]).toBe(ultimo.html);
    expect(imprimirTiquete).toHaveBeenCalledTimes(1);
  });

  it("si la impresora del escritorio falla lo dice, y sin nada que reimprimir avisa que no hay", async () => {
    montarApp("/vender", cuenta, { conSesionPrevia: true, inyectado: { invocar: async () => null } });
    await screen.findByRole("heading", { name: "Vender" });
    atajo("imprimir_ultimo");
    expect(await screen.findByText("Todavía no hay un documento para reimprimir.")).toBeInTheDocument();

    vi.mocked(imprimirTiquete).mockRejectedValueOnce(new Error("La impresora no responde"));
    fijarUltimoDocumento(generarDocumentoDeVenta(venta("CAJA-000009")));
    atajo("imprimir_ultimo");
    expect(
      await screen.findByText("No pudimos imprimir el documento: La impresora no responde"),
    ).toBeInTheDocument();
  });
});
