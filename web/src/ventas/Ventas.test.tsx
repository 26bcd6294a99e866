// La lista de anulación y el diálogo de devolución sobre el motor de sincronización real (IndexedDB en
// memoria) y un servicio falso que anota lo que se le pide.
import "fake-indexeddb/auto";
import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { MemoryRouter } from "react-router";
import { crearCacheConsultas } from "../marco/Aplicacion";
import { json } from "../pruebas/fetch-falso";
import { EMPRESA, uuid } from "../pruebas/registros-prueba";
import { abrirAlmacen } from "../sync/almacen";
import { conectividadManual } from "../sync/conectividad";
import { almacenEnMemoria } from "../sync/dispositivo";
import { SistemaSync } from "../sync/sistema";
import { ContenedorAvisos } from "../ui/Avisos";
import { AnularVenta, haceSieteDias } from "./AnularVenta";
import { Devoluciones } from "./Devoluciones";

afterEach(cleanup);

const resumen = (n: number, extra: Record<string, unknown> = {}) => ({
  id: uuid(n),
  estado: "confirmado",
  numeroCompleto: `CAJA-00000${n}`,
  serie: "CAJA",
  total: "9800.0000",
  creadoEn: "2026-12-20T15:00:00.000Z",
  terceroId: null,
  metodoPago: "efectivo",
  motivoAnulacion: null,
  ...extra,
});
const MARIA = { id: uuid(0x71), nombre: "María Fernanda Rojas" };
const VENTAS = [
  resumen(1),
  resumen(2, { terceroId: MARIA.id, metodoPago: "credito" }),
  resumen(3, { estado: "anulado", terceroId: uuid(0x72) }),
];
const detalle = (n: number, extra: Record<string, unknown> = {}) => ({
  ...VENTAS[n - 1],
  ...extra,
  lineas: [
    {
      id: uuid(0x100 + n),
      productoId: uuid(0x11),
      descripcion: "Queso por kilo",
      cantidad: "2.5000",
      precioUnitario: "3000.0000",
      total: "7500.0000",
    },
  ],
});

/** `primera`: lo que cambia en el detalle de la venta 1 (la lista la sigue mostrando igual). */
async function montar(vista: "anular" | "devoluciones", primera: Record<string, unknown> = {}) {
  const pedidos: { ruta: string; consulta: URLSearchParams; metodo: string; cuerpo: unknown }[] = [];
  const fetch = (async (url: string, init?: RequestInit) => {
    const u = new URL(url);
    const ruta = u.pathname.replace(/^\/api/, "");
    const metodo = init?.method ?? "GET";
    pedidos.push({
      ruta,
      consulta: u.searchParams,
      metodo,
      cuerpo: init?.body ? JSON.parse(String(init.body)) : null,
    });
    if (ruta === "/ventas") return json({ datos: VENTAS, limite: 100, pagina: 1, hayMas: false });
    if (ruta === "/terceros") return json({ datos: [], limite: 200, pagina: 1, hayMas: false });
    const d = /^\/ventas\/([^/]+)(\/devoluciones)?$/.exec(ruta);
    const n = VENTAS.findIndex((v) => v.id === d?.[1]) + 1;
    if (d && d[2] && metodo === "GET") return json([]);
    if (d && d[2])
      return json({ codigo: "conflicto", mensaje: "No puedes devolver más de lo vendido de Queso." }, 409);
    if (d && n > 0) return json(detalle(n, n === 1 ? primera : {}));
    return json({ codigo: "no_encontrado", mensaje: "No encontramos lo que buscas." }, 404);
  }) as typeof globalThis.fetch;
  const sistema = new SistemaSync({
    urlBase: "http://s.test/api",
    sesion: { obtenerToken: () => "tk", renovarSesion: async () => false, tokenVigente: async () => "tk" },
    empresaId: EMPRESA,
    almacenClaveValor: almacenEnMemoria(),
    conectividad: conectividadManual(true),
    fetch,
    abrir: () => abrirAlmacen(`prueba-ventas-${Math.random()}`),
  });
  await sistema.almacen.guardarTerceros([MARIA as never]);
  render(
    <QueryClientProvider client={crearCacheConsultas()}>
      <MemoryRouter>
        {vista === "anular" ? (
          <AnularVenta sistema={sistema} ahora={() => Date.parse("2026-12-20T03:00:00.000Z")} />
        ) : (
          <Devoluciones sistema={sistema} puedeAnular={false} />
        )}
      </MemoryRouter>
      <ContenedorAvisos />
    </QueryClientProvider>,
  );
  return { sistema, pedidos };
}

describe("anular venta", () => {
  it("hace siete días es una fecha calendario UTC", () => {
    expect(haceSieteDias(Date.parse("2026-12-20T03:00:00.000Z"))).toBe("2026-12-13");
    expect(haceSieteDias(Date.parse("2026-03-01T23:59:00.000Z"))).toBe("2026-02-22");
  });

  it("pide una página de 100 sin las fechas vacías y busca sin tildes por número y cliente", async () => {
    const m = await montar("anular");
    const lista = await screen.findByRole("list", { name: "Ventas" });
    const pedido = m.pedidos.find((p) => p.ruta === "/ventas")!;
    expect(Object.fromEntries(pedido.consulta)).toEqual({
      estado: "confirmado",
      limite: "100",
      pagina: "1",
      desde: "2026-12-13",
    });
    expect(within(lista).getAllByRole("button")).toHaveLength(3);
    const buscar = screen.getByLabelText("Buscar por número o cliente");
    fireEvent.change(buscar, { target: { value: " MARIA " } });
    await waitFor(() => expect(within(lista).getAllByRole("button")).toHaveLength(1));
    fireEvent.change(buscar, { target: { value: "caja-000003 cliente" } });
    // Un cliente que no está en la lista se llama "Cliente".
    await waitFor(() =>
      expect(within(lista).getByRole("button")).toHaveTextContent("Venta CAJA-000003Cliente"),
    );
    fireEvent.change(buscar, { target: { value: "mostrador" } });
    expect(within(lista).getByRole("button")).toHaveTextContent("Venta CAJA-000001");
    fireEvent.change(buscar, { target: { value: "nadie" } });
    expect(await screen.findByText("No hay ventas con esos datos")).toBeInTheDocument();
  });

  it("una venta anulada sin motivo lo dice, muestra sus cantidades simples y no se ofrece anular", async () => {
    await montar("anular");
    const lista = await screen.findByRole("list", { name: "Ventas" });
    fireEvent.click(within(lista).getByRole("button", { name: /CAJA-000003/ }));
    const dialogo = within(await screen.findByRole("dialog", { name: "Anular venta" }));
    expect(await dialogo.findByText("Venta anulada. Motivo: sin motivo")).toBeInTheDocument();
    expect(dialogo.getByText("2.5 × Queso por kilo")).toBeInTheDocument();
    expect(dialogo.queryByRole("button", { name: "Anular esta venta" })).toBeNull();
  });
});

describe("devoluciones", () => {
  it("una venta a crédito empieza en efectivo sin 'Como pagó', y una falla deja el formulario lleno", async () => {
    const m = await montar("devoluciones");
    const lista = await screen.findByRole("list", { name: "Ventas" });
    // Las 30 últimas confirmadas; sus clientes no se muestran y no se buscan.
    expect(Object.fromEntries(m.pedidos.find((p) => p.ruta === "/ventas")!.consulta)).toEqual({
      estado: "confirmado",
      limite: "30",
      pagina: "1",
    });
    expect(m.pedidos.some((p) => p.ruta === "/terceros")).toBe(false);
    fireEvent.click(within(lista).getByRole("button", { name: /CAJA-000002/ }));
    const dialogo = within(await screen.findByRole("dialog", { name: "Devolver venta" }));
    const medio = await dialogo.findByLabelText("Medio del reintegro");
    expect(medio).toHaveValue("efectivo");
    expect(within(medio).queryByText("Como pagó")).toBeNull();
    fireEvent.click(dialogo.getByLabelText("Por productos"));
    const campo = dialogo.getByLabelText("Queso por kilo (disponible 2.5)");
    fireEvent.change(campo, { target: { value: "2.55555" } });
    expect(dialogo.getByText("A reintegrar $0")).toBeInTheDocument();
    fireEvent.change(campo, { target: { value: "2.5" } });
    expect(dialogo.getByText("A reintegrar $7.500")).toBeInTheDocument();
    fireEvent.change(dialogo.getByLabelText("Motivo"), { target: { value: "  Vencido  " } });
    fireEvent.click(dialogo.getByRole("button", { name: "Registrar devolución" }));
    expect(await dialogo.findByRole("alert")).toHaveTextContent(
      "No puedes devolver más de lo vendido de Queso.",
    );
    expect(campo).toHaveValue(2.5);
    expect(m.pedidos.find((p) => p.metodo === "POST")?.cuerpo).toMatchObject({
      motivo: "Vencido",
      reembolsoMetodo: "efectivo",
      lineas: [{ lineaId: uuid(0x102), cantidad: "2.5000" }],
    });
  });

  it.each([
    {
      nombre: "dividida con una parte fiada sin pagar: dice lo que baja la deuda y lo que se entrega",
      primera: { metodoPago: "mixto", terceroId: MARIA.id, saldoPendiente: "3000.0000" },
      texto:
        "Esta venta aún debe $3.000. Lo devuelto baja primero esa deuda y solo el resto se entrega al cliente.",
      toda: "De eso, $3.000 bajan la deuda y $4.500 se entregan al cliente.",
      parte: "Todo baja la deuda: no se entrega dinero.",
    },
    {
      nombre: "pagada de contado: el dinero vuelve por el mismo medio",
      primera: {},
      texto:
        "Por defecto el dinero vuelve por el mismo medio con que se pagó. Elige otro si el cliente lo recibe distinto.",
      toda: null,
      parte: null,
    },
  ])("$nombre", async ({ primera, texto, toda, parte }) => {
    await montar("devoluciones", primera);
    const lista = await screen.findByRole("list", { name: "Ventas" });
    fireEvent.click(within(lista).getByRole("button", { name: /CAJA-000001/ }));
    const dialogo = within(await screen.findByRole("dialog", { name: "Devolver venta" }));
    expect(await dialogo.findByText(texto)).toBeInTheDocument();
    expect(within(dialogo.getByLabelText("Medio del reintegro")).getByText("Como pagó")).toBeInTheDocument();
    expect(dialogo.getByText("A reintegrar $7.500")).toBeInTheDocument();
    if (toda) expect(dialogo.getByText(toda)).toBeInTheDocument();
    // Medio kilo: $1.500, menos de lo que se debe.
    fireEvent.click(dialogo.getByLabelText("Por productos"));
    fireEvent.change(dialogo.getByLabelText("Queso por kilo (disponible 2.5)"), { target: { value: "0.5" } });
    expect(dialogo.getByText("A reintegrar $1.500")).toBeInTheDocument();
    if (parte) expect(dialogo.getByText(parte)).toBeInTheDocument();
    else expect(dialogo.queryByText(/baja la deuda|bajan la deuda/)).toBeNull();
  });
});
