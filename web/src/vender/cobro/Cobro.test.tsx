import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { NuevaVenta } from "../../nucleo/registros";
import { json } from "../../pruebas/fetch-falso";
import { avisos } from "../../ui/avisos";
import { BODEGA, montarVender, producto, sinTurno, turnoAbierto, uuid } from "../montarVender.test-util";

afterEach(() => {
  cleanup();
  for (const a of avisos.obtener()) avisos.quitar(a.id);
});

const TURNO = uuid(0x7a);
const ficha = (nombre: string) => screen.findByRole("button", { name: new RegExp(`^${nombre}(,|$)`) });
const hoja = () => screen.findByRole("dialog", { name: "Cobrar la venta" });
const otroMonto = () => screen.getByLabelText("Otro monto");

async function cola(m: ReturnType<typeof montarVender>) {
  return (await m.sistema.almacen.listarCola()).map((e) => ({
    tipo: e.comando.tipo,
    id: e.comando.id,
    p: e.comando.payload,
  }));
}

async function venderUno(nombre: string, precio: string, extra: Parameters<typeof montarVender>[0] = {}) {
  const m = montarVender({
    catalogo: [producto(1, { nombre, precio, ivaPorcentaje: "0", existencias: "5.0000" })],
    caja: turnoAbierto(TURNO),
    ...extra,
  });
  await ficha(nombre);
  return m;
}

describe("cantidad por peso", () => {
  it("la cantidad de un producto por peso se escribe con coma decimal y llega así a la venta", async () => {
    const m = montarVender({
      catalogo: [
        producto(1, {
          nombre: "Arroz",
          precio: "4000.0000",
          ivaPorcentaje: "0",
          existencias: "50.0000",
          campos: { se_vende_por_peso: true, unidad_peso: "kg" },
        }),
        producto(2, { nombre: "Pan", precio: "1000.0000", ivaPorcentaje: "0", existencias: "5.0000" }),
      ],
      caja: turnoAbierto(TURNO),
      iniciar: true,
    });
    await ficha("Arroz");
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    m.conectividad.cambiar(false);
    fireEvent.click(await ficha("Arroz"));
    fireEvent.click(await ficha("Pan"));
    const peso = screen.getByLabelText("kg de Arroz") as HTMLInputElement;
    expect(screen.getByText("$4.000 / kg")).toBeInTheDocument();
    const escribir = (t: string) => {
      act(() => peso.focus());
      fireEvent.change(peso, { target: { value: t } });
    };
    escribir("2,5");
    fireEvent.keyDown(peso, { key: "Enter" });
    expect(peso).toHaveValue("2,5");
    expect(screen.getByRole("button", { name: "Cobrar $11.000" })).toBeEnabled();
    expect(screen.getByText("2 productos")).toBeInTheDocument();

    // Lo que no se lee se dice bajo el campo y la línea sigue como estaba.
    for (const [texto, mensaje] of [
      ["2.5", /^No se entiende el número/],
      ["1,23456", /^Usa hasta 4 decimales$/],
      ["-1", /^No puede ser negativo$/],
    ] as const) {
      escribir(texto);
      expect(screen.getByRole("alert")).toHaveTextContent(mensaje);
      fireEvent.keyDown(peso, { key: "Enter" });
      expect(screen.getByRole("button", { name: "Cobrar $11.000" })).toBeInTheDocument();
    }
    escribir("0,125");
    fireEvent.blur(peso);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(peso).toHaveValue("0,125");
    expect(screen.getByRole("button", { name: "Cobrar $1.500" })).toBeInTheDocument();
    // "+" suma un kilo entero sin ruido de coma flotante.
    fireEvent.click(screen.getByRole("button", { name: "Agregar uno de Arroz" }));
    expect(peso).toHaveValue("1,125");
    // El pan se vende por unidades: solo enteros.
    const pan = screen.getByLabelText("Unidades de Pan");
    act(() => pan.focus());
    fireEvent.change(pan, { target: { value: "1,5" } });
    expect(screen.getByRole("alert")).toHaveTextContent("Escribe un número entero, sin decimales");
    fireEvent.blur(pan);

    fireEvent.click(screen.getByRole("button", { name: "Cobrar $5.500" }));
    fireEvent.click(within(await hoja()).getByRole("button", { name: "Confirmar venta" }));
    await screen.findByRole("dialog", { name: "Venta guardada" });
    const [venta] = (await cola(m)).filter((c) => c.tipo === "venta.crear");
    expect((venta!.p as NuevaVenta).lineas.map((l) => [l.productoId, l.cantidad])).toEqual([
      [uuid(1), "1.125"],
      [uuid(2), "1"],
    ]);
  });
});

describe("cobro en efectivo", () => {
  it("sin conexión: redondeo, vuelto, faltante, grabación local con número consecutivo y stock al instante", async () => {
    const m = await venderUno("Almuerzo", "12530.0000", { iniciar: true });
    await waitFor(() => expect(m.rutas).toContain("GET /api/caja/turnos/actual"));
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    m.conectividad.cambiar(false);
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.530" }));
    const d = within(await hoja());
    expect(d.getByText("Sin conexión: se guarda aquí y se envía sola.")).toBeInTheDocument();
    expect(d.getByText("Efectivo a recibir $12.550, con ajuste por redondeo de +$20.")).toBeInTheDocument();
    const rapidos = within(d.getByRole("group", { name: "Montos rápidos" })).getAllByRole("button");
    // Los billetes con que probablemente pagan $12.550: a lo sumo cuatro botones con "Exacto".
    expect(rapidos.map((b) => b.textContent)).toEqual(["Exacto", "$13.000", "$15.000", "$20.000"]);
    expect(rapidos[0]).toHaveAttribute("aria-pressed", "true");

    // Lo que no se puede leer no cambia el monto: se dice bajo el campo y no deja confirmar.
    act(() => otroMonto().focus());
    fireEvent.change(otroMonto(), { target: { value: "4,200.50" } });
    expect(d.getByRole("alert")).toHaveTextContent(/^No se entiende el número/);
    expect(d.getByRole("button", { name: "Confirmar venta" })).toBeDisabled();
    expect(rapidos[0]).toHaveAttribute("aria-pressed", "false");
    expect(d.queryByText("Vuelto")).toBeNull();
    fireEvent.change(otroMonto(), { target: { value: "10.000" } });
    expect(d.getByText("Falta").parentElement).toHaveTextContent("Falta $2.550");
    expect(d.getByRole("button", { name: "Confirmar venta" })).toBeDisabled();
    fireEvent.change(otroMonto(), { target: { value: "" } });
    expect(d.getByRole("button", { name: "Confirmar venta" })).toBeEnabled();
    act(() => otroMonto().focus());
    fireEvent.change(otroMonto(), { target: { value: "20000" } });
    // Mientras se escribe queda lo tecleado; al salir del campo se ve con sus puntos de miles.
    expect(otroMonto()).toHaveValue("20000");
    fireEvent.blur(otroMonto());
    expect(otroMonto()).toHaveValue("20.000");
    expect(d.getByText("Vuelto").parentElement).toHaveTextContent("Vuelto $7.450");
    fireEvent.click(d.getByRole("button", { name: "Confirmar venta" }));

    const g = within(await screen.findByRole("dialog", { name: "Venta guardada" }));
    expect(g.getByRole("heading", { name: "Venta CAJA-000001 guardada" })).toBeInTheDocument();
    expect(
      g.getByText("Número provisional de este dispositivo; el definitivo se confirma al sincronizar."),
    ).toBeInTheDocument();
    expect(
      g.getByText("Quedó en este dispositivo. Se envía sola cuando vuelva el internet."),
    ).toBeInTheDocument();
    const [c] = await cola(m);
    const v = c!.p as NuevaVenta;
    expect(c!.tipo).toBe("venta.crear");
    expect(c!.id).toBe(v.id);
    expect(v).toMatchObject({
      serie: "CAJA",
      numeroLocal: "CAJA-000001",
      bodegaId: BODEGA,
      metodoPago: "efectivo",
      turnoId: TURNO,
      ajusteRedondeo: "20.0000",
      terceroId: null,
      lineas: [{ productoId: uuid(1), cantidad: "1", precioUnitario: "12530.0000", precioIncluyeIva: true }],
    });
    expect(v.pagos).toBeUndefined();
    expect(v.propina).toBeUndefined();

    fireEvent.click(g.getByRole("button", { name: "Nueva venta" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(screen.getByText("Todavía no hay nada. Toca un producto para empezar.")).toBeInTheDocument();
    expect(await ficha("Almuerzo")).toHaveTextContent("4 disponibles");
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.530" }));
    fireEvent.click(within(await hoja()).getByRole("button", { name: "Confirmar venta" }));
    expect(await screen.findByRole("heading", { name: "Venta CAJA-000002 guardada" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Nueva venta" }));
    expect(await ficha("Almuerzo")).toHaveTextContent("3 disponibles");
    expect(m.comandos).toEqual([]);
  });

  it("en línea: la venta se entrega y muestra su número definitivo", async () => {
    const m = await venderUno("Almuerzo", "12500.0000", { iniciar: true });
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.500" }));
    const d = within(await hoja());
    expect(d.getByText("Elige cómo paga el cliente o divide el pago.")).toBeInTheDocument();
    expect(d.queryByText(/ajuste por redondeo/)).toBeNull();
    fireEvent.click(d.getByRole("button", { name: "Confirmar venta" }));
    const g = within(await screen.findByRole("dialog", { name: "Venta guardada" }));
    expect(await g.findByText("Número definitivo confirmado por el servidor.")).toBeInTheDocument();
    expect(g.getByRole("heading", { name: "Venta CAJA-41 guardada" })).toBeInTheDocument();
    expect(g.getByText("Ya descontó del inventario y sumó a la caja.")).toBeInTheDocument();
    expect(m.comandos.filter((c) => c.tipo === "venta.crear")).toHaveLength(1);
    // La próxima venta de este dispositivo va después del número que ya dio el servicio.
    await waitFor(async () =>
      expect(await m.sistema.numerador.siguiente()).toMatch(/^CAJA-0000(4[2-9]|[5-9]\d)$/),
    );
  });

  it("una grabación que falla deja la venta en el carrito y el diálogo abierto; el número queda con hueco", async () => {
    const m = await venderUno("Almuerzo", "12500.0000", { conMemoBodega: false, bodegas: [] });
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.500" }));
    const d = within(await hoja());
    fireEvent.click(d.getByRole("button", { name: "Confirmar venta" }));
    expect(await d.findByRole("alert")).toHaveTextContent(
      "Tu empresa todavía no tiene una bodega. Crea una para poder vender.",
    );
    expect(await cola(m)).toEqual([]);
    expect(screen.getByLabelText("Unidades de Almuerzo")).toHaveValue("1");
    expect(await m.sistema.numerador.siguiente()).toBe("CAJA-000002");
  });
});

describe("turno de caja", () => {
  it("sin turno abierto pide abrir la caja; 'Abrir con $0' encola la apertura y la venta lleva ese turno", async () => {
    const m = await venderUno("Almuerzo", "12500.0000", { caja: sinTurno });
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.500" }));
    const t = within(await screen.findByRole("dialog", { name: "Abre la caja para cobrar" }));
    expect(
      t.getByText("Antes de cobrar, abre la caja: todo lo que cobres queda en el cuadre del turno."),
    ).toBeInTheDocument();
    expect(
      t.getByText("Cuenta la base con la que empieza el turno. Así lo que vendas hoy cuadra al cierre."),
    ).toBeInTheDocument();
    fireEvent.click(t.getByRole("button", { name: "Abrir con $0" }));
    const d = within(await hoja());
    fireEvent.click(d.getByRole("radio", { name: "Tarjeta" }));
    expect(d.getByText("Pasa la tarjeta por el datáfono y confirma.")).toBeInTheDocument();
    expect(d.queryByText("¿Con cuánto paga?")).toBeNull();
    fireEvent.click(d.getByRole("button", { name: "Confirmar venta" }));
    await screen.findByRole("dialog", { name: "Venta guardada" });
    const [abrir, venta] = await cola(m);
    expect(abrir).toMatchObject({ tipo: "caja.abrir", p: { caja: "Principal", baseEfectivo: "0" } });
    expect(abrir!.id).toBe((abrir!.p as { id: string }).id);
    expect(venta!.p).toMatchObject({ metodoPago: "tarjeta", turnoId: abrir!.id });
    expect(venta!.p).not.toHaveProperty("ajusteRedondeo");
    expect(m.sistema.pendientes.obtener().caja.map((c) => c.id)).toEqual([abrir!.id]);
  });

  it("abierto el turno desde el cobro y entregado, la venta siguiente no vuelve a pedir abrir la caja mientras llega la lectura nueva", async () => {
    let dar!: (r: Response) => void;
    const lectura = new Promise<Response>((r) => (dar = r));
    const m = await venderUno("Almuerzo", "12500.0000", {
      caja: sinTurno,
      iniciar: true,
      invalidar: true,
      lecturaCaja: () => lectura.then((r) => r.clone()),
    });
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.500" }));
    const t = within(await screen.findByRole("dialog", { name: "Abre la caja para cobrar" }));
    fireEvent.click(t.getByRole("button", { name: "Abrir con $0" }));
    const d = within(await hoja());
    fireEvent.click(d.getByRole("radio", { name: "Tarjeta" }));
    fireEvent.click(d.getByRole("button", { name: "Confirmar venta" }));
    const guardada = within(await screen.findByRole("dialog", { name: "Venta guardada" }));
    // La apertura y la venta ya salieron de la cola; el servicio todavía no responde la lectura nueva.
    await waitFor(() => expect(m.comandos.map((c) => c.tipo)).toEqual(["caja.abrir", "venta.crear"]));
    await waitFor(() => expect(m.sistema.sincronizador.obtenerEstado().pendientes).toBe(0));
    await act(() => m.sistema.pendientes.recargarPendientes());
    fireEvent.click(guardada.getByRole("button", { name: "Nueva venta" }));
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.500" }));
    expect(await hoja()).toBeInTheDocument();
    expect(screen.queryByRole("dialog", { name: "Abre la caja para cobrar" })).toBeNull();
    act(() => dar(json(turnoAbierto(m.comandos[0]!.id))));
    expect(m.comandos.filter((c) => c.tipo === "caja.abrir")).toHaveLength(1);
  });

  it("'Abrir caja y cobrar' abre el turno con la base contada en el contador", async () => {
    const m = await venderUno("Almuerzo", "12500.0000", { caja: sinTurno });
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.500" }));
    const t = within(await screen.findByRole("dialog", { name: "Abre la caja para cobrar" }));
    fireEvent.click(t.getByRole("button", { name: "$50.000" }));
    fireEvent.click(t.getByRole("button", { name: "$20.000" }));
    fireEvent.click(t.getByRole("button", { name: "Abrir caja y cobrar" }));
    const d = within(await hoja());
    fireEvent.click(d.getByRole("radio", { name: "Tarjeta" }));
    fireEvent.click(d.getByRole("button", { name: "Confirmar venta" }));
    const guardada = within(await screen.findByRole("dialog", { name: "Venta guardada" }));
    const [abrir, venta] = await cola(m);
    expect(abrir).toMatchObject({ tipo: "caja.abrir", p: { caja: "Principal", baseEfectivo: "70000.0000" } });
    // El tiquete de la venta queda en el historial de documentos, listo para subir.
    fireEvent.click(guardada.getByRole("button", { name: "Imprimir tiquete" }));
    expect(await screen.findByText("Mandamos el documento a imprimir")).toBeInTheDocument();
    const almacen = JSON.parse(localStorage.getItem(`tolvena.documentos.${m.sistema.empresaId}`) ?? "{}") as {
      historial: { id: string; tipo: string }[];
      pendientes: string[];
    };
    expect(almacen.historial[0]).toMatchObject({ id: venta!.id, tipo: "tiquete" });
    expect(almacen.pendientes).toContain(venta!.id);
  });

  it("sin conexión el diálogo del turno lo dice; cerrarlo no abre el cobro ni encola nada", async () => {
    const m = await venderUno("Almuerzo", "12500.0000", { caja: sinTurno, iniciar: true });
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    m.conectividad.cambiar(false);
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.500" }));
    const t = within(await screen.findByRole("dialog", { name: "Abre la caja para cobrar" }));
    expect(
      t.getByText(
        "Cuenta la base con la que empieza el turno. Así lo que vendas hoy cuadra al cierre. Sin internet también funciona: se envía sola cuando vuelva.",
      ),
    ).toBeInTheDocument();
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await cola(m)).toEqual([]);
    expect(screen.getByLabelText("Unidades de Almuerzo")).toHaveValue("1");
  });

  it("con venta sin turno permitida se cobra directo y la venta va sin turno", async () => {
    const m = await venderUno("Almuerzo", "12500.0000", {
      caja: sinTurno,
      empresa: { permitirVentaSinTurno: true },
    });
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    fireEvent.click(await ficha("Almuerzo"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $12.500" }));
    fireEvent.click(within(await hoja()).getByRole("button", { name: "Confirmar venta" }));
    await screen.findByRole("dialog", { name: "Venta guardada" });
    const l = await cola(m);
    expect(l.map((c) => c.tipo)).toEqual(["venta.crear"]);
    expect(l[0]!.p).not.toHaveProperty("turnoId");
  });
});

describe("pago dividido", () => {
  async function abrirDividido() {
    const m = await venderUno("Mercado", "30000.0000");
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    fireEvent.click(await ficha("Mercado"));
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $30.000" }));
    const d = within(await hoja());
    fireEvent.click(d.getByRole("button", { name: "Dividir el pago entre varios métodos" }));
    return { m, d };
  }

  it("10 000 en efectivo y el resto con tarjeta: dos pagos y sin ajuste", async () => {
    const { m, d } = await abrirDividido();
    expect(d.getByRole("status")).toHaveTextContent("Restante $30.000");
    fireEvent.change(d.getByLabelText("Monto en efectivo"), { target: { value: "10000" } });
    expect(d.getByRole("status")).toHaveTextContent("Restante $20.000");
    expect(d.getByRole("button", { name: "Confirmar venta" })).toBeDisabled();
    expect(d.getByText("¿Con cuánto paga?")).toBeInTheDocument();
    fireEvent.click(d.getByRole("button", { name: "Completar con tarjeta" }));
    expect(d.getByRole("status")).toHaveTextContent("El pago cubre el total");
    expect(d.getByRole("button", { name: "Completar con efectivo" })).toBeDisabled();
    expect(d.getByLabelText("Monto en tarjeta")).toHaveValue("20.000");
    fireEvent.click(d.getByRole("button", { name: "Confirmar venta" }));
    await screen.findByRole("dialog", { name: "Venta guardada" });
    const [v] = await cola(m);
    expect(v!.p).toMatchObject({
      pagos: [
        { metodo: "efectivo", valor: "10000.0000" },
        { metodo: "tarjeta", valor: "20000.0000" },
      ],
    });
    expect(v!.p).not.toHaveProperty("metodoPago");
    expect(v!.p).not.toHaveProperty("ajusteRedondeo");
  });

  it("con solo la tarjeta llena va metodoPago tarjeta; pasarse del total no deja confirmar", async () => {
    const { m, d } = await abrirDividido();
    fireEvent.change(d.getByLabelText("Monto en efectivo"), { target: { value: "40000" } });
    expect(d.getByRole("status")).toHaveTextContent("Se pasa del total por $10.000");
    expect(d.getByRole("button", { name: "Confirmar venta" })).toBeDisabled();
    fireEvent.click(d.getByRole("button", { name: "Pagar con un solo método" }));
    fireEvent.click(d.getByRole("button", { name: "Dividir el pago entre varios métodos" }));
    expect(d.getByLabelText("Monto en efectivo")).toHaveValue("");
    fireEvent.click(d.getByRole("button", { name: "Completar con tarjeta" }));
    fireEvent.click(d.getByRole("button", { name: "Confirmar venta" }));
    await screen.findByRole("dialog", { name: "Venta guardada" });
    const [v] = await cola(m);
    expect(v!.p).toMatchObject({ metodoPago: "tarjeta" });
    expect(v!.p).not.toHaveProperty("pagos");
  });
});
