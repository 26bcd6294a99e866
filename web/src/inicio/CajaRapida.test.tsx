// La ficha de cierre rápido del tablero sobre el motor de sincronización real (IndexedDB en memoria).
import "fake-indexeddb/auto";
import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { MemoryRouter } from "react-router";
import { crearCacheConsultas } from "../marco/Aplicacion";
import type { EstadoCaja } from "../nucleo/caja";
import { EMPRESA, uuid } from "../pruebas/registros-prueba";
import { abrirAlmacen } from "../sync/almacen";
import { conectividadManual } from "../sync/conectividad";
import { almacenEnMemoria } from "../sync/dispositivo";
import { SistemaSync } from "../sync/sistema";
import { ContenedorAvisos } from "../ui/Avisos";
import { CajaRapida } from "./CajaRapida";

afterEach(cleanup);

const abierta: EstadoCaja = {
  nombre: "Principal",
  turno: "Turno abierto a las 8:00",
  abierta: true,
  turnoId: uuid(0x71),
  contadoInicial: "100000.0000",
  esperado: "180000.0000",
  ventasEfectivo: "80000.0000",
  propinas: { efectivo: "5000.0000" },
  ingresos: "0.0000",
  retiros: "0.0000",
  gastos: "0.0000",
  movimientos: [],
  ultimoCierre: null,
};

function montar(estado: EstadoCaja, alAbrirTurno?: () => void) {
  const sistema = new SistemaSync({
    urlBase: "http://s.test/api",
    sesion: { obtenerToken: () => "tk", renovarSesion: async () => false, tokenVigente: async () => "tk" },
    empresaId: EMPRESA,
    almacenClaveValor: almacenEnMemoria(),
    conectividad: conectividadManual(false),
    fetch: (async () => {
      throw new TypeError("Failed to fetch");
    }) as typeof globalThis.fetch,
    abrir: () => abrirAlmacen(`prueba-caja-rapida-${Math.random()}`),
  });
  render(
    <QueryClientProvider client={crearCacheConsultas()}>
      <MemoryRouter>
        <CajaRapida estado={estado} sistema={sistema} alAbrirTurno={alAbrirTurno} />
      </MemoryRouter>
      <ContenedorAvisos />
    </QueryClientProvider>,
  );
  return sistema;
}

describe("cierre rápido de caja", () => {
  it("empieza en la base; un peso de diferencia no deja cerrar y el conteo exacto encola el cierre sin nota", async () => {
    const sistema = montar(abierta);
    const campo = screen.getByLabelText("Cuenta lo que hay") as HTMLInputElement;
    expect(campo.value).toBe("100.000");
    expect(screen.getByText("Incluye $5.000 de propina en efectivo, que no es venta.")).toBeInTheDocument();
    const cerrar = screen.getByRole("button", { name: "Cerrar turno" });
    expect(screen.getByText("Faltan $80.000, revisa antes de cerrar")).toBeInTheDocument();
    expect(cerrar).toBeDisabled();

    for (const [escrito, texto] of [
      ["179999", "Faltan $1, revisa antes de cerrar"],
      ["180001", "Sobran $1, revisa antes de cerrar"],
    ] as const) {
      fireEvent.change(campo, { target: { value: escrito } });
      expect(screen.getByText(texto)).toBeInTheDocument();
      expect(cerrar).toBeDisabled();
    }
    fireEvent.change(campo, { target: { value: "180.000" } });
    expect(campo.value).toBe("180.000");
    expect(screen.getByText("Cuadra, sin diferencia")).toBeInTheDocument();
    fireEvent.click(cerrar);
    expect(await screen.findByText("Turno cerrado.")).toBeInTheDocument();
    const cola = await sistema.almacen.listarCola("pendiente");
    expect(cola.map((e) => [e.comando.tipo, e.comando.payload])).toEqual([
      ["caja.cerrar", { turnoId: uuid(0x71), valorContado: "180000" }],
    ]);
    await waitFor(() => expect(sistema.pendientes.obtener().caja).toHaveLength(1));
  });

  it("sin turno abierto invita a abrirlo, y el botón solo aparece con a dónde ir", () => {
    let abrio = 0;
    montar({ ...abierta, abierta: false, turnoId: undefined }, () => abrio++);
    expect(
      screen.getByText("No hay un turno abierto. Ábrelo para empezar a contar el efectivo."),
    ).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Abrir turno" }));
    expect(abrio).toBe(1);
    cleanup();
    montar({ ...abierta, abierta: false, turnoId: undefined });
    expect(screen.queryByRole("button", { name: "Abrir turno" })).toBeNull();
  });
});
