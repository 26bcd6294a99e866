// La orden nueva sobre un servicio falso: sin bodega activa no se puede enviar y lo dice; con ella,
// la búsqueda da a lo sumo 8 productos, los totales salen del núcleo y el cuerpo enviado lleva la
// bodega principal, la confirmación y las líneas como se escribieron.
import "fake-indexeddb/auto";
import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { crearCacheConsultas } from "../marco/Aplicacion";
import { json } from "../pruebas/fetch-falso";
import { bodega, EMPRESA, productoCatalogo, uuid } from "../pruebas/registros-prueba";
import { sistemaDePrueba } from "../pruebas/sistema-prueba";
import { ContenedorAvisos } from "../ui/Avisos";
import { Compras } from "./Compras";

afterEach(cleanup);

const PROVEEDOR = {
  id: uuid(0x50),
  empresaId: EMPRESA,
  nombre: "Lácteos La Pradera",
  tipos: ["proveedor"],
  activo: true,
  plazoDias: 30,
  campos: {},
};
const pagina = (datos: unknown[]) => json({ datos, limite: 200, pagina: 1, hayMas: false });
const PRODUCTOS = Array.from({ length: 10 }, (_, i) =>
  productoCatalogo(0x10 + i, { nombre: `Yogur ${i + 1}`, categoria: "Lácteos", ivaPorcentaje: "19.0000" }),
);

const orden = (n: number, creadoEn: string, lineas: unknown[]) => ({
  id: uuid(0x200 + n),
  numeroCompleto: `OC-00000${n}`,
  serie: "OC",
  estado: "confirmada",
  proveedorId: n === 3 ? uuid(0x99) : PROVEEDOR.id,
  bodegaId: uuid(0x70),
  lineas,
  subtotal: "1000.0000",
  iva: "190.0000",
  total: "1190.0000",
  notas: null,
  creadoEn,
});
const linea = (n: number) => ({
  id: uuid(0x300 + n),
  productoId: uuid(0x11),
  descripcion: "Yogur 2",
  cantidad: "1.0000",
  costoUnitario: "1000.0000",
  ivaPorcentaje: "19.0000",
  total: "1190.0000",
  cantidadRecibida: "0.0000",
  cantidadFacturada: "0.0000",
});

function montar(bodegas: unknown[], ordenes: unknown[] = []) {
  const enviados: { ruta: string; cuerpo: unknown }[] = [];
  const leidas: string[] = [];
  const fetch = (async (url: string, init?: RequestInit) => {
    const ruta = new URL(url).pathname.replace(/^\/api/, "");
    const metodo = init?.method ?? "GET";
    if (metodo === "POST") {
      const cuerpo = JSON.parse(String(init!.body)) as Record<string, unknown>;
      enviados.push({ ruta, cuerpo });
      return json(
        {
          id: cuerpo.id,
          numeroCompleto: "OC-000001",
          serie: "OC",
          estado: "confirmada",
          proveedorId: PROVEEDOR.id,
          bodegaId: uuid(0x70),
          lineas: [],
          subtotal: "3000.0000",
          iva: "570.0000",
          total: "3570.0000",
          notas: null,
          creadoEn: "2026-12-20T10:00:00.000Z",
        },
        201,
      );
    }
    if (ruta === "/compras") return pagina(ordenes);
    const una = /^\/compras\/([^/]+)$/.exec(ruta);
    if (una) {
      leidas.push(una[1]!);
      const o = (ordenes as { id: string }[]).find((x) => x.id === una[1]);
      return json({ ...o, lineas: [linea(1), linea(2)] });
    }
    if (ruta === "/terceros") return pagina([PROVEEDOR]);
    if (ruta === "/productos") return pagina(PRODUCTOS);
    if (ruta === "/bodegas") return json(bodegas);
    return json({ codigo: "no_encontrado", mensaje: "No encontramos lo que buscas." }, 404);
  }) as typeof globalThis.fetch;
  const sistema = sistemaDePrueba(fetch, "prueba-compras");
  render(
    <QueryClientProvider client={crearCacheConsultas()}>
      <Compras sistema={sistema} />
      <ContenedorAvisos />
    </QueryClientProvider>,
  );
  return Object.assign(enviados, { leidas });
}

async function abrirNueva() {
  await screen.findByText("No hay órdenes con ese filtro.");
  fireEvent.click(screen.getByRole("button", { name: "Nueva orden" }));
  return screen.getByRole("dialog", { name: "Nueva orden de compra" });
}

describe("nueva orden de compra", () => {
  it("sin bodega activa los dos botones quedan deshabilitados y se dice por qué", async () => {
    montar([bodega(0x70, { activa: false, principal: true })]);
    const d = within(await abrirNueva());
    await waitFor(() =>
      expect(d.getByRole("alert")).toHaveTextContent(
        "Tu empresa todavía no tiene una bodega. Crea una para poder vender.",
      ),
    );
    expect(d.getByRole("button", { name: "Guardar borrador" })).toBeDisabled();
    expect(d.getByRole("button", { name: "Crear y confirmar" })).toBeDisabled();
  });

  it("busca hasta 8, calcula 3 × 1 000 al 19 % y envía a la bodega principal confirmada", async () => {
    const enviados = montar([bodega(0x71), bodega(0x70, { principal: true })]);
    const dialogo = await abrirNueva();
    const d = within(dialogo);
    fireEvent.change(d.getByLabelText("Proveedor"), { target: { value: PROVEEDOR.id } });
    fireEvent.change(d.getByLabelText("Agregar producto"), { target: { value: "YOGUR" } });
    const resultados = await d.findByRole("list", { name: "Productos encontrados" });
    expect(within(resultados).getAllByRole("button")).toHaveLength(8);
    fireEvent.click(within(resultados).getByRole("button", { name: /^Yogur 2/ }));
    // El producto elegido ya no se ofrece.
    fireEvent.change(d.getByLabelText("Agregar producto"), { target: { value: "yogur 2" } });
    expect(d.queryByRole("list", { name: "Productos encontrados" })).toBeNull();
    expect(d.getByLabelText("IVA %")).toHaveValue(19);
    fireEvent.change(d.getByLabelText("Cantidad"), { target: { value: "3" } });
    fireEvent.change(d.getByLabelText("Costo sin IVA"), { target: { value: "1000" } });
    expect(d.getByText("Subtotal $3.000 · IVA $570")).toBeInTheDocument();
    expect(d.getByText("Total $3.570")).toBeInTheDocument();
    const confirmar = d.getByRole("button", { name: "Crear y confirmar" });
    await waitFor(() => expect(confirmar).toBeEnabled());
    // Dos toques seguidos crean una sola orden.
    fireEvent.click(confirmar);
    fireEvent.click(confirmar);
    await screen.findByText("Orden OC-000001 creada");
    expect(enviados).toHaveLength(1);
    expect(enviados[0]).toMatchObject({
      ruta: "/compras",
      cuerpo: {
        proveedorId: PROVEEDOR.id,
        bodegaId: uuid(0x70),
        confirmar: true,
        lineas: [{ productoId: uuid(0x11), cantidad: "3", costoUnitario: "1000", ivaPorcentaje: "19" }],
      },
    });
    expect(enviados[0]!.cuerpo).not.toHaveProperty("notas");
    await waitFor(() => expect(dialogo).not.toBeInTheDocument());
  });
});

describe("lista de órdenes", () => {
  it("completa las que llegaron sin líneas, va de la más nueva a la más vieja y nombra al proveedor desconocido", async () => {
    const { leidas } = montar(
      [bodega(0x70, { principal: true })],
      [
        orden(1, "2026-12-18T10:00:00.000Z", [linea(9)]),
        orden(2, "2026-12-20T10:00:00.000Z", []),
        orden(3, "2026-12-19T10:00:00.000Z", [linea(8)]),
      ],
    );
    const lista = await screen.findByRole("list", { name: "Órdenes de compra" });
    const filas = within(lista).getAllByRole("button");
    expect(filas.map((f) => f.textContent)).toEqual([
      "OC-000002 · Lácteos La Pradera2 productosConfirmada$1.190",
      "OC-000003 · Proveedor1 productoConfirmada$1.190",
      "OC-000001 · Lácteos La Pradera1 productoConfirmada$1.190",
    ]);
    expect(leidas).toEqual([uuid(0x202)]);
    fireEvent.change(screen.getByLabelText("Buscar órdenes"), { target: { value: " proveedor " } });
    expect(within(lista).getAllByRole("button")).toHaveLength(1);
    fireEvent.change(screen.getByLabelText("Buscar órdenes"), { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Borrador" }));
    expect(screen.getByText("No hay órdenes con ese filtro.")).toBeInTheDocument();
  });
});
