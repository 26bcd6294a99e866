import "fake-indexeddb/auto";
import { act, cleanup, render, renderHook, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { abrirAlmacen } from "./almacen";
import { CLAVE_AVISOS_ENTREGA } from "./avisosEntrega";
import { conectividadManual } from "./conectividad";
import { SyncProvider, usarEstadoSync, usarSistemaSync } from "./contexto";
import { almacenEnMemoria } from "./dispositivo";
import { crearFabricaSync } from "./fabrica";
import { MemoryRouter, Route, Routes } from "react-router";
import { IndicadorSync } from "./IndicadorSync";
import PaginaSincronizacion, { describirRechazo, fechaCorta } from "./PaginaSincronizacion";
import { SistemaSync } from "./sistema";
import { json } from "../pruebas/fetch-falso";
import { uuid } from "../pruebas/registros-prueba";

let n = 0;
afterEach(cleanup);

function sistemaConServicio(responder: (ids: string[]) => { id: string; estado: string; error?: string }[]) {
  const conectividad = conectividadManual(true);
  const nombre = `prueba-pagina-${++n}`;
  const fetch = (async (url: string, init?: RequestInit) => {
    if (url.endsWith("/sync/comandos")) {
      const { comandos } = JSON.parse(init!.body as string) as { comandos: { id: string }[] };
      return json({ resultados: responder(comandos.map((c) => c.id)) });
    }
    return json(null, 503);
  }) as typeof globalThis.fetch;
  const sistema = new SistemaSync({
    urlBase: "http://s.test/api",
    sesion: { obtenerToken: () => null, renovarSesion: async () => false, tokenVigente: async () => null },
    empresaId: "e1",
    almacenClaveValor: almacenEnMemoria(),
    conectividad,
    fetch,
    abrir: () => abrirAlmacen(nombre),
    documento: undefined,
  });
  return { sistema, conectividad };
}

const ahora = (fn: () => void) => {
  fn();
  return () => undefined;
};

describe("PaginaSincronizacion", () => {
  it("lista los rechazados con título, total, detalle y error, y permite reintentar y descartar", async () => {
    let rechazar = true;
    const { sistema, conectividad } = sistemaConServicio((ids) =>
      ids.map((id) =>
        rechazar || id !== uuid(1)
          ? { id, estado: "rechazado", ...(id === uuid(1) ? { error: "Sin stock suficiente" } : {}) }
          : { id, estado: "aplicado" },
      ),
    );
    conectividad.cambiar(false);
    await sistema.sincronizador.encolar(
      "venta.crear",
      {
        id: uuid(1),
        serie: "CAJA2",
        bodegaId: uuid(2),
        creadoEn: "2026-03-01T15:00:00.000Z",
        lineas: [
          { productoId: uuid(3), cantidad: "2", precioUnitario: "6000" },
          { productoId: uuid(4), cantidad: "1", precioUnitario: "500" },
        ],
        metodoPago: "efectivo",
      },
      uuid(1),
    );
    await sistema.sincronizador.encolar("caja.abrir", { baseEfectivo: "1000" }, "k1");
    render(
      <SyncProvider sistema={sistema} alOcio={ahora}>
        <PaginaSincronizacion />
      </SyncProvider>,
    );
    expect(await screen.findByText("Sincronización")).toBeInTheDocument();
    expect(screen.getByText("Lo que guardaste sin internet y cómo va su envío.")).toBeInTheDocument();
    await screen.findByText("Sin conexión, 2 pendientes");
    expect(screen.getByText("2 pendientes de enviar.")).toBeInTheDocument();
    expect(
      await screen.findByText("No hay nada rechazado. Todo lo enviado fue aceptado."),
    ).toBeInTheDocument();

    act(() => conectividad.cambiar(true));
    await screen.findByText("2 rechazados por revisar");
    expect(await screen.findByText("Venta CAJA2")).toBeInTheDocument();
    expect(screen.getByText("$12.500")).toBeInTheDocument();
    expect(screen.getByText(/^2 productos · /)).toBeInTheDocument();
    expect(screen.getByText("Sin stock suficiente")).toBeInTheDocument();
    expect(screen.getByText("Apertura de caja")).toBeInTheDocument();
    expect(screen.getByText("El servidor rechazó el comando.")).toBeInTheDocument();

    rechazar = false;
    const usuario = userEvent.setup();
    await usuario.click(screen.getAllByRole("button", { name: "Reintentar" })[0]!);
    await screen.findByText("Lo volvimos a poner en la cola");
    await waitFor(() => expect(screen.queryByText("Venta CAJA2")).not.toBeInTheDocument());
    await screen.findByText("1 rechazado por revisar");
    await usuario.click(screen.getByRole("button", { name: "Descartar" }));
    await screen.findByText("Descartado");
    await screen.findByText("No hay nada rechazado. Todo lo enviado fue aceptado.");
    await screen.findByText("Todo sincronizado");
    sistema.detener();
  });
});

describe("ganchos del sistema", () => {
  it("usarSistemaSync fuera del proveedor es un error de programación", () => {
    expect(() => renderHook(() => usarSistemaSync())).toThrow("useSistemaSync se usa dentro de SyncProvider");
  });

  it("usarEstadoSync sigue al enviador", async () => {
    const { sistema, conectividad } = sistemaConServicio((ids) =>
      ids.map((id) => ({ id, estado: "aplicado" })),
    );
    conectividad.cambiar(false);
    const envoltura = ({ children }: { children?: ReactNode }) => (
      <SyncProvider sistema={sistema} alOcio={ahora}>
        {children}
      </SyncProvider>
    );
    const { result } = renderHook(() => usarEstadoSync(), { wrapper: envoltura });
    await act(
      async () => void (await sistema.sincronizador.encolar("venta.anular", { ventaId: "x", motivo: "abc" })),
    );
    await waitFor(() => expect(result.current.descripcion).toBe("Sin conexión, 1 pendiente"));
    expect(result.current.indicador).toBe("sin_conexion");
    act(() => conectividad.cambiar(true));
    await waitFor(() => expect(result.current.descripcion).toBe("Todo sincronizado"));
    sistema.detener();
  });
});

describe("describirRechazo", () => {
  const entrada = (
    tipo: Parameters<typeof describirRechazo>[0]["comando"]["tipo"],
    payload: unknown,
    error?: string,
  ) => ({
    seq: 1,
    estado: "rechazado" as const,
    intentos: 0,
    ...(error ? { error } : {}),
    comando: { id: "c", dispositivoId: "d", tipo, payload, creadoEn: "2026-03-01T15:00:00.000Z" },
  });
  it.each([
    {
      nombre: "venta inválida: solo la etiqueta",
      e: entrada("venta.crear", { id: "x" }),
      titulo: "Venta",
      total: null,
    },
    {
      nombre: "traslado",
      e: entrada("inventario.trasladar", {}),
      titulo: "Traslado de existencias",
      total: null,
    },
    { nombre: "movimiento", e: entrada("caja.movimiento", {}), titulo: "Movimiento de caja", total: null },
  ])("$nombre", ({ e, titulo, total }) => {
    const r = describirRechazo(e);
    expect(r.titulo).toBe(titulo);
    expect(r.total).toBe(total);
    expect(r.detalle).toBe(fechaCorta("2026-03-01T15:00:00.000Z"));
    expect(r.error).toBe("El servidor lo rechazó.");
  });
  it("la fecha va en formato colombiano medio con hora corta", () => {
    expect(fechaCorta("2026-03-01T15:00:00.000Z")).toMatch(/2026/);
    expect(fechaCorta("no es fecha")).toBe("no es fecha");
  });
});

describe("IndicadorSync", () => {
  it("muestra la píldora y, con un problema, el enlace a la vista de sincronización", async () => {
    const { sistema, conectividad } = sistemaConServicio((ids) =>
      ids.map((id) => ({ id, estado: "rechazado" })),
    );
    conectividad.cambiar(false);
    await sistema.sincronizador.encolar("venta.anular", { ventaId: "x", motivo: "abc" });
    render(
      <MemoryRouter initialEntries={["/"]}>
        <SyncProvider sistema={sistema} alOcio={ahora}>
          <Routes>
            <Route path="/" element={<IndicadorSync />} />
            <Route path="/sincronizacion" element={<PaginaSincronizacion />} />
          </Routes>
        </SyncProvider>
      </MemoryRouter>,
    );
    expect(await screen.findByText("Sin conexión · 1 pendiente")).toBeInTheDocument();
    expect(screen.queryByRole("link")).not.toBeInTheDocument();
    act(() => conectividad.cambiar(true));
    const enlace = await screen.findByRole("link", { name: "1 rechazado por revisar" });
    // El canal de eventos de este servicio falso responde 503: la píldora dice que reconecta.
    expect(await screen.findByText("Reconectando…")).toBeInTheDocument();
    await userEvent.setup().click(enlace);
    expect(await screen.findByText("Rechazados por el servidor")).toBeInTheDocument();
    sistema.detener();
  });
});

describe("avisos del servidor sobre lo aplicado", () => {
  it("una venta aplicada con aviso se dice al llegar, queda en el indicador y en la vista hasta darla por vista, también al volver a abrir", async () => {
    const aviso =
      "La fecha de esta venta es anterior a la creación de tu empresa: se guardó marcada para revisar. Revisa la fecha y la hora del dispositivo.";
    const nombre = `prueba-avisos-${++n}`;
    const dichos: string[] = [];
    const fetch = (async (url: string, init?: RequestInit) => {
      if (url.endsWith("/sync/comandos")) {
        const { comandos } = JSON.parse(init!.body as string) as { comandos: { id: string }[] };
        return json({ resultados: comandos.map((c) => ({ id: c.id, estado: "aplicado", aviso })) });
      }
      return json(null, 503);
    }) as typeof globalThis.fetch;
    const conectividad = conectividadManual(false);
    const fabricar = crearFabricaSync<{ nombre: string }>({
      urlApi: "http://s.test/api",
      avisar: (t) => dichos.push(t),
      extra: {
        fetch,
        almacenClaveValor: almacenEnMemoria(),
        conectividad,
        documento: undefined,
        abrir: () => abrirAlmacen(nombre),
      },
    });
    const sesion = {
      obtenerToken: () => null,
      renovarSesion: async () => false,
      tokenVigente: async () => null,
      obtenerEstado: () => ({ empresa: { id: "e1", nombre: "Tienda" } }),
      actualizarEmpresa: () => undefined,
    };
    const montar = (sistema: SistemaSync) =>
      render(
        <MemoryRouter initialEntries={["/sincronizacion"]}>
          <SyncProvider sistema={sistema} alOcio={ahora}>
            <IndicadorSync />
            <PaginaSincronizacion />
          </SyncProvider>
        </MemoryRouter>,
      );

    const primero = fabricar(sesion);
    await primero.sincronizador.encolar(
      "venta.crear",
      {
        id: uuid(7),
        serie: "CAJA2",
        numeroLocal: "CAJA2-000007",
        bodegaId: uuid(2),
        creadoEn: "2019-05-01T15:00:00.000Z",
        lineas: [{ productoId: uuid(3), cantidad: "2", precioUnitario: "6000" }],
        metodoPago: "efectivo",
      },
      uuid(7),
    );
    const vista = montar(primero);
    await screen.findByText("Sin conexión · 1 pendiente");
    expect(screen.queryByText("Avisos del servidor")).toBeNull();
    act(() => conectividad.cambiar(true));

    expect(await screen.findByRole("link", { name: "1 aviso por revisar" })).toBeInTheDocument();
    expect(dichos).toEqual([`Venta CAJA2-000007: ${aviso}`]);
    const lista = screen.getByRole("list", { name: "Avisos del servidor" });
    expect(within(lista).getByText("Venta CAJA2-000007")).toBeInTheDocument();
    expect(within(lista).getByText("$12.000")).toBeInTheDocument();
    expect(within(lista).getByText(/^1 producto · /)).toBeInTheDocument();
    expect(within(lista).getByText(aviso)).toBeInTheDocument();
    expect(await primero.almacen.listarCola()).toEqual([]);
    vista.unmount();
    primero.detener();

    // Otra sesión en el mismo dispositivo lo sigue mostrando, sin volver a decirlo.
    const segundo = fabricar(sesion);
    montar(segundo);
    const otraLista = await screen.findByRole("list", { name: "Avisos del servidor" });
    expect(within(otraLista).getByText(aviso)).toBeInTheDocument();
    await userEvent.setup().click(within(otraLista).getByRole("button", { name: "Entendido" }));
    await waitFor(() => expect(screen.queryByText("Avisos del servidor")).toBeNull());
    expect(screen.queryByRole("link", { name: /aviso/ })).toBeNull();
    expect(await segundo.almacen.leerMeta(CLAVE_AVISOS_ENTREGA)).toBeNull();
    expect(dichos).toHaveLength(1);
    segundo.detener();
  });
});
