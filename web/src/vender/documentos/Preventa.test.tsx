import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { generarDocumentoDeVenta, type DocumentoGenerado } from "../../nucleo/documentos";
import { EMPRESA } from "../../pruebas/registros-prueba";
import { avisos } from "../../ui/avisos";
import { CLAVE_MODO } from "../reglas";
import { localStorageNuevo, montarVender, producto, turnoAbierto, uuid } from "../montarVender.test-util";
import { claveDocumentos, fijarUltimoDocumento } from "../../documentos/almacenDocumentos";
import {
  claveConsecutivos,
  leerConsecutivos,
  registrarUsado,
  siguienteConsecutivo,
} from "../../documentos/consecutivos";
import { imprimirDocumento } from "../../documentos/imprimirDocumento";

// Las páginas que irían al marco oculto de impresión.
const paginas = vi.hoisted(() => [] as string[]);
vi.mock("../../ui/impresion", () => ({
  imprimirPagina: vi.fn(async (html: string) => void paginas.push(html)),
  imprimirTiquete: vi.fn(async () => void paginas.push("tiquete simple")),
}));
vi.mock("../../documentos/imprimirDocumento", async (original) => {
  const real = await original<typeof import("../../documentos/imprimirDocumento")>();
  return {
    ...real,
    imprimirDocumento: vi.fn(real.imprimirDocumento),
    descargarTexto: vi.fn(),
    enviarWhatsApp: vi.fn(),
    enviarCorreo: vi.fn(),
  };
});

afterEach(() => {
  cleanup();
  vi.clearAllMocks();
  paginas.length = 0;
  localStorage.clear();
  fijarUltimoDocumento(null);
  for (const a of avisos.obtener()) avisos.quitar(a.id);
});

const ficha = (nombre: string) => screen.findByRole("button", { name: new RegExp(`^${nombre}(,|$)`) });
const grupo = () => within(screen.getByRole("region", { name: "Antes de cobrar" }));
const dialogo = () => within(screen.getByRole("dialog"));
const vista = () => dialogo().getByLabelText("Vista previa").textContent ?? "";
const impresos = () => vi.mocked(imprimirDocumento).mock.calls.map((c) => c[0]);

const SOPA = producto(1, { nombre: "Sopa", precio: "100000.0000", existencias: "50.0000" });
const configDocumentos = (config: unknown) =>
  localStorage.setItem(claveDocumentos(EMPRESA), JSON.stringify({ config }));

describe("botones antes de cobrar", () => {
  it.each([
    { modos: ["mostrador"], guardado: null, config: {}, botones: ["Pre-cuenta", "Cotización"] },
    {
      modos: ["mostrador", "restaurante"],
      guardado: null,
      config: {},
      botones: ["Pre-cuenta", "Cotización", "Enviar comanda"],
    },
    {
      modos: ["mostrador", "restaurante"],
      guardado: "mostrador",
      config: {},
      botones: ["Pre-cuenta", "Cotización"],
    },
    {
      modos: ["mostrador", "taller"],
      guardado: null,
      config: {},
      botones: ["Pre-cuenta", "Cotización", "Orden de servicio"],
    },
    // Con la lista de activos puesta manda la lista; la pre-cuenta está siempre.
    {
      modos: ["mostrador", "restaurante"],
      guardado: null,
      config: { documentosActivos: [] },
      botones: ["Pre-cuenta"],
    },
    {
      modos: ["restaurante", "taller"],
      guardado: "taller",
      config: { documentosActivos: ["comanda", "orden_servicio"] },
      botones: ["Pre-cuenta", "Orden de servicio"],
    },
  ] as const)("modos $modos ($guardado) con $config", async ({ modos, guardado, config, botones }) => {
    configDocumentos(config);
    const kv = localStorageNuevo();
    if (guardado) kv.setItem(CLAVE_MODO, JSON.stringify(guardado));
    montarVender({ catalogo: [SOPA], empresa: { modosVenta: [...modos] }, kv });
    await ficha("Sopa");
    const lista = grupo().getAllByRole("button");
    expect(lista.map((b) => b.textContent)).toEqual(botones);
    for (const b of lista) expect(b).toBeDisabled();
    fireEvent.click(await ficha("Sopa"));
    for (const b of grupo().getAllByRole("button")) expect(b).toBeEnabled();
    fireEvent.click(grupo().getAllByRole("button").at(-1)!);
    const titulo = botones.at(-1) === "Enviar comanda" ? "Comanda" : botones.at(-1)!;
    expect(dialogo().getByRole("heading", { name: titulo })).toBeInTheDocument();
  });
});

describe("numeración local", () => {
  it("abrir no gasta número, usarlo sí, y sigue después de volver a montar la vista", async () => {
    const kv = localStorageNuevo();
    const m = montarVender({ catalogo: [SOPA], kv });
    fireEvent.click(await ficha("Sopa"));
    fireEvent.click(grupo().getByRole("button", { name: "Cotización" }));
    expect(vista()).toContain("COT-000001");
    fireEvent.click(dialogo().getByRole("button", { name: "Cerrar" }));
    expect(kv.getItem(claveConsecutivos(EMPRESA))).toBeNull();

    fireEvent.click(grupo().getByRole("button", { name: "Cotización" }));
    expect(vista()).toContain("COT-000001");
    fireEvent.click(dialogo().getByRole("button", { name: "WhatsApp" }));
    expect(leerConsecutivos(EMPRESA, kv)).toEqual({ cotizacion: 1 });
    // Usarlo otra vez dentro del mismo diálogo no gasta otro número.
    fireEvent.click(dialogo().getByRole("button", { name: "Correo" }));
    expect(leerConsecutivos(EMPRESA, kv)).toEqual({ cotizacion: 1 });
    fireEvent.click(dialogo().getByRole("button", { name: "Cerrar" }));

    // Cada tipo lleva su propia cuenta.
    fireEvent.click(grupo().getByRole("button", { name: "Pre-cuenta" }));
    expect(vista()).toContain("PC-000001");
    fireEvent.click(dialogo().getByRole("button", { name: "Cerrar" }));

    m.unmount();
    const otra = montarVender({ catalogo: [SOPA], kv });
    fireEvent.click(await ficha("Sopa"));
    fireEvent.click(grupo().getByRole("button", { name: "Cotización" }));
    expect(vista()).toContain("COT-000002");
    otra.unmount();
  });

  it.each(["Imprimir", "Descargar texto", "WhatsApp", "Correo"])("'%s' gasta el número", async (accion) => {
    const kv = localStorageNuevo();
    montarVender({ catalogo: [SOPA], kv });
    fireEvent.click(await ficha("Sopa"));
    fireEvent.click(grupo().getByRole("button", { name: "Pre-cuenta" }));
    fireEvent.click(dialogo().getByRole("button", { name: accion }));
    expect(leerConsecutivos(EMPRESA, kv)).toEqual({ precuenta: 1 });
  });

  it("lo guardado queda en el mayor entre lo guardado y lo usado", async () => {
    const kv = localStorageNuevo();
    montarVender({ catalogo: [SOPA], kv });
    fireEvent.click(await ficha("Sopa"));
    fireEvent.click(grupo().getByRole("button", { name: "Pre-cuenta" }));
    expect(vista()).toContain("PC-000001");
    // Mientras el diálogo está abierto otra pestaña gastó hasta el 5.
    kv.setItem(claveConsecutivos(EMPRESA), JSON.stringify({ precuenta: 5 }));
    fireEvent.click(dialogo().getByRole("button", { name: "Imprimir" }));
    expect(leerConsecutivos(EMPRESA, kv)).toEqual({ precuenta: 5 });
    fireEvent.click(dialogo().getByRole("button", { name: "Cerrar" }));
    fireEvent.click(grupo().getByRole("button", { name: "Pre-cuenta" }));
    expect(vista()).toContain("PC-000006");
  });

  it("un almacén roto o con valores que no son enteros positivos empieza de cero", () => {
    const kv = localStorageNuevo();
    for (const crudo of ["{roto", "[3]", '"7"', '{"precuenta":-2,"cotizacion":1.5,"orden_servicio":"4"}']) {
      kv.setItem(claveConsecutivos("E"), crudo);
      expect(siguienteConsecutivo("E", "precuenta", kv)?.numero).toBe("PC-000001");
    }
    expect(siguienteConsecutivo("E", "comanda", kv)).toBeNull();
    registrarUsado("", { tipo: "orden_servicio", n: 12 }, kv);
    expect(kv.getItem("tolvena.consecutivos.sin-empresa")).toBe('{"orden_servicio":12}');
    expect(siguienteConsecutivo(null, "orden_servicio", kv)?.numero).toBe("OS-000013");
  });
});

describe("pre-cuenta", () => {
  it("100.000 entre 3 imprime tres documentos de $33.333; la última parte lleva el resto", async () => {
    montarVender({ catalogo: [SOPA] });
    fireEvent.click(await ficha("Sopa"));
    fireEvent.click(grupo().getByRole("button", { name: "Pre-cuenta" }));
    expect(
      dialogo().getByText(
        "Cuenta para que el cliente revise antes de pagar. No es una venta: no descuenta inventario ni gasta tu numeración.",
      ),
    ).toBeInTheDocument();
    fireEvent.change(dialogo().getByLabelText("Dividir en partes iguales"), { target: { value: "3" } });
    const partes = dialogo().getAllByLabelText("Vista previa");
    expect(partes).toHaveLength(3);
    await act(async () => fireEvent.click(dialogo().getByRole("button", { name: "Imprimir todas" })));
    const docs = impresos();
    expect(docs.map((d) => d.modelo.numero)).toEqual(["PC-000001-1", "PC-000001-2", "PC-000001-3"]);
    expect(docs.map((d) => d.datos.lineas.map((l) => [l.descripcion, l.unitario]))).toEqual([
      [["Cuenta dividida 1 de 3", "33333.3333"]],
      [["Cuenta dividida 2 de 3", "33333.3333"]],
      [["Cuenta dividida 3 de 3", "33333.3334"]],
    ]);
    expect(paginas).toHaveLength(3);
    for (const p of paginas) {
      expect(p).toContain("$33.333");
      expect(p).toContain("Pre-cuenta: no es un documento de venta");
    }
    // No es una venta: nada en la cola ni en el historial.
    expect(localStorage.getItem(claveDocumentos(EMPRESA))).toBeNull();
  });

  it("con la mesa de 4 comensales ofrece dividir entre ellos; el número va con la mesa y el mesero", async () => {
    const kv = localStorageNuevo();
    montarVender({ catalogo: [SOPA], empresa: { modosVenta: ["restaurante"] }, kv });
    fireEvent.click(await ficha("Sopa"));
    fireEvent.change(screen.getByLabelText("Mesa"), { target: { value: "7" } });
    fireEvent.change(screen.getByLabelText("Mesero"), { target: { value: "Luis" } });
    fireEvent.change(screen.getByLabelText("Comensales"), { target: { value: "4" } });
    fireEvent.click(grupo().getByRole("button", { name: "Pre-cuenta" }));
    expect(vista()).toMatch(/Mesa\s+7/);
    expect(vista()).toMatch(/Mesero\s+Luis/);
    fireEvent.click(dialogo().getByRole("button", { name: "Entre 4 comensales" }));
    expect(dialogo().getByLabelText("Dividir en partes iguales")).toHaveValue(4);
    expect(dialogo().getAllByLabelText("Vista previa")).toHaveLength(4);
    expect(dialogo().queryByRole("button", { name: "Entre 4 comensales" })).toBeNull();
    // Más de 20 se queda en 20.
    fireEvent.change(dialogo().getByLabelText("Dividir en partes iguales"), { target: { value: "35" } });
    expect(dialogo().getAllByLabelText("Vista previa")).toHaveLength(20);
  });

  it("la comanda sin prefijo lleva el número de la mesa y no gasta numeración", async () => {
    const kv = localStorageNuevo();
    montarVender({ catalogo: [SOPA], empresa: { modosVenta: ["restaurante"] }, kv });
    fireEvent.click(await ficha("Sopa"));
    fireEvent.change(screen.getByLabelText("Mesa"), { target: { value: "3" } });
    fireEvent.click(grupo().getByRole("button", { name: "Enviar comanda" }));
    expect(vista()).toContain("MESA-3");
    await act(async () => fireEvent.click(dialogo().getByRole("button", { name: "Imprimir" })));
    expect(impresos().map((d) => d.modelo.tipo)).toEqual(["comanda"]);
    expect(kv.getItem(claveConsecutivos(EMPRESA))).toBeNull();
  });
});

describe("propina sugerida", () => {
  it("sale de la configuración de documentos: el carrito de restaurante y la pre-cuenta usan la misma", async () => {
    configDocumentos({ impuestos: { propinaPorcentaje: "5" } });
    montarVender({ catalogo: [{ ...SOPA, ivaPorcentaje: "0" }], empresa: { modosVenta: ["restaurante"] } });
    fireEvent.click(await ficha("Sopa"));
    expect(screen.getByRole("switch", { name: "Propina voluntaria (5 % sugerido)" })).toBeChecked();
    expect(screen.getByTestId("total-venta")).toHaveTextContent("$105.000");
    fireEvent.click(grupo().getByRole("button", { name: "Pre-cuenta" }));
    expect(vista()).toMatch(/Propina sugerida \(voluntaria\)\s+\$5\.000/);
    expect(vista()).toMatch(/TOTAL\s+\$105\.000/);
  });
});

describe("cotización", () => {
  it("vale hasta hoy más los días configurados, en fecha larga", async () => {
    vi.useFakeTimers({ toFake: ["Date"], now: new Date("2026-03-01T15:00:00.000Z") });
    try {
      configDocumentos({ validezCotizacionDias: 15 });
      montarVender({ catalogo: [SOPA] });
      fireEvent.click(await ficha("Sopa"));
      fireEvent.click(grupo().getByRole("button", { name: "Cotización" }));
      expect(vista()).toMatch(/Válida hasta\s+16 de marzo de 2026/);
    } finally {
      vi.useRealTimers();
    }
  });
});

const VENTA = {
  id: "0193a000-0000-7000-8000-0000000000a1",
  numero: "CAJA-000041",
  fecha: "2026-03-01T15:00:00.000Z",
  metodo: "efectivo" as const,
  lineas: [{ descripcion: "Pan", cantidad: "2", unitario: "1000", ivaPorcentaje: "0" }],
};

describe("reimprimir", () => {
  it("F4 imprime el último documento de esta ejecución y evita la acción por omisión", async () => {
    const doc: DocumentoGenerado = generarDocumentoDeVenta(VENTA, { tipo: "tiquete" });
    fijarUltimoDocumento(doc);
    montarVender({ catalogo: [SOPA] });
    await ficha("Sopa");
    expect(grupo().getByRole("button", { name: "Reimprimir último" })).toBeEnabled();
    let seguir = true;
    await act(async () => {
      seguir = fireEvent.keyDown(window, { key: "F4" });
    });
    expect(seguir).toBe(false);
    expect(impresos()).toEqual([doc]);
    expect(paginas).toEqual([doc.html]);
    // Alt+F4 es del sistema.
    expect(fireEvent.keyDown(window, { key: "F4", altKey: true })).toBe(true);
    expect(impresos()).toHaveLength(1);
  });

  it("tras cobrar aparece 'Reimprimir último' y F4 imprime el documento de esa venta", async () => {
    const m = montarVender({ catalogo: [SOPA], caja: turnoAbierto(uuid(0x7a)), iniciar: true });
    await waitFor(() => expect(m.cache.getQueryState(["caja", "turno-actual"])?.status).toBe("success"));
    fireEvent.click(await ficha("Sopa"));
    expect(grupo().queryByRole("button", { name: "Reimprimir último" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Cobrar $100.000" }));
    fireEvent.click(await screen.findByRole("button", { name: "Confirmar venta" }));
    const guardada = await screen.findByRole("dialog", { name: "Venta guardada" });
    fireEvent.click(within(guardada).getByRole("button", { name: "Nueva venta" }));
    expect(await screen.findByRole("button", { name: "Reimprimir último" })).toBeInTheDocument();
    await act(async () => void fireEvent.keyDown(window, { key: "F4" }));
    expect(impresos().map((d) => [d.modelo.tipo, d.datos.lineas.map((l) => l.descripcion)])).toEqual([
      ["tiquete", ["Sopa"]],
    ]);
    expect(paginas).toHaveLength(1);
  });

  it("sin último documento usa la entrada más nueva del historial con la configuración guardada", async () => {
    const config = { empresa: { nombreComercial: "Panadería Doña Rosa" } };
    const viejo = generarDocumentoDeVenta({ ...VENTA, numero: "CAJA-000040" }, { config });
    const nuevo = generarDocumentoDeVenta(VENTA, { config, tipo: "factura" });
    localStorage.setItem(
      claveDocumentos(EMPRESA),
      JSON.stringify({ config, historial: [nuevo.emitido, viejo.emitido], pendientes: [] }),
    );
    montarVender({ catalogo: [SOPA] });
    await ficha("Sopa");
    await act(async () => fireEvent.click(grupo().getByRole("button", { name: "Reimprimir último" })));
    expect(impresos().map((d) => [d.modelo.tipo, d.modelo.numero])).toEqual([["factura", "CAJA-000041"]]);
    expect(paginas).toHaveLength(1);
    expect(paginas[0]).toContain("Panadería Doña Rosa");
    expect(paginas[0]).toContain("CAJA-000041");
  });

  it("sin nada que reimprimir no hay botón y F4 lo avisa", async () => {
    montarVender({ catalogo: [SOPA] });
    await ficha("Sopa");
    expect(grupo().queryByRole("button", { name: "Reimprimir último" })).toBeNull();
    await act(async () => void fireEvent.keyDown(window, { key: "F4" }));
    expect(await screen.findByText("Todavía no hay un documento para reimprimir.")).toBeInTheDocument();
    expect(impresos()).toEqual([]);
  });
});
