import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ConfiguracionDocumentos, ModosVenta } from "../../nucleo/documentos";
import type { ClienteApi } from "../../sync/api";
import { conectividadManual } from "../../sync/conectividad";
import { ContenedorAvisos } from "../../ui/Avisos";
import type { DetalleVenta } from "../cobro/registrar";
import { localStorageNuevo } from "../montarVender.test-util";
import { claveDocumentos, leerDocumentos, ultimoDocumento } from "../../documentos/almacenDocumentos";
import { BloquePosventa } from "./BloquePosventa";
import { SincronizadorDocumentos } from "../../documentos/sincronizadorDocumentos";
import { imprimirDocumento } from "../../documentos/imprimirDocumento";

// El diálogo de impresión no existe en jsdom: se comprueba qué documento se manda a imprimir.
vi.mock("../../documentos/imprimirDocumento", async (original) => ({
  ...(await original<typeof import("../../documentos/imprimirDocumento")>()),
  imprimirDocumento: vi.fn(() => Promise.resolve()),
}));

const ID = "0193a000-0000-7000-8000-0000000000a1";
const detalle: DetalleVenta = {
  id: ID,
  numero: "CAJA-000007",
  fecha: "2026-03-01T20:15:00.000Z",
  metodo: "efectivo",
  recibido: "20000",
  cliente: null,
  contexto: {} as DetalleVenta["contexto"],
  propina: "0",
  lineas: [
    { descripcion: "Almuerzo", cantidad: 1, unitario: "12500.0000", ivaPorcentaje: "0", descuento: "0" },
  ],
};

// El bloque no sincroniza: el sincronizador sin iniciar sirve de almacén.
const sinServicio: ClienteApi = {
  pedir: () => Promise.reject(new Error("no debería pedir nada")),
};

function montar(config: ConfiguracionDocumentos = {}, modos?: ModosVenta, lleno = false) {
  const kv = localStorageNuevo();
  kv.setItem(claveDocumentos("E"), JSON.stringify({ config }));
  if (lleno)
    kv.setItem = () => {
      throw new DOMException("lleno", "QuotaExceededError");
    };
  const documentos = new SincronizadorDocumentos({
    empresaId: "E",
    api: sinServicio,
    conectividad: conectividadManual(false),
    kv,
    ventana: undefined,
  });
  const abiertos: string[] = [];
  const ventana = {
    open: vi.fn((url: string) => {
      // Al compartir, el documento ya está en el historial.
      abiertos.push(`${url} | registrado=${leerDocumentos("E", kv).pendientes.includes(ID)}`);
      return null;
    }),
    location: { href: "" },
  };
  const vista = render(
    <>
      <BloquePosventa
        documentos={documentos}
        detalle={detalle}
        {...(modos ? { modos } : {})}
        ventana={ventana as unknown as Window}
      />
      <ContenedorAvisos />
    </>,
  );
  const otras = () => fireEvent.click(screen.getByRole("button", { name: "Otras opciones" }));
  return { ...vista, kv, documentos, ventana, abiertos, otras, leer: () => leerDocumentos("E", kv) };
}

const vistaPrevia = () => screen.getByLabelText("Vista previa").textContent ?? "";

describe("bloque de documentos de la venta guardada", () => {
  beforeEach(() => {
    URL.createObjectURL = vi.fn(() => "blob:documento");
    URL.revokeObjectURL = vi.fn();
  });
  afterEach(() => {
    cleanup();
    vi.clearAllMocks();
  });

  it.each<[string, ConfiguracionDocumentos, ModosVenta | undefined, string, string[] | null]>([
    ["sin configuración", {}, undefined, "Imprimir tiquete", null],
    [
      "una distribuidora",
      { tipoNegocio: "distribuidora" },
      undefined,
      "Imprimir remisión",
      ["Tiquete de venta", "Remisión"],
    ],
    [
      "servicios",
      { tipoNegocio: "servicios" },
      undefined,
      "Imprimir cuenta de cobro",
      ["Tiquete de venta", "Cuenta de cobro"],
    ],
    [
      "el comprobante en hoja elegido al cobrar",
      { documentosActivos: ["factura", "remision"], documentoAlCobrar: "factura" },
      undefined,
      "Imprimir comprobante",
      ["Tiquete de venta", "Comprobante de venta en hoja", "Remisión"],
    ],
    [
      "un tipo fuera de los de venta",
      { documentosActivos: ["orden_servicio"], documentoAlCobrar: "orden_servicio" },
      undefined,
      "Imprimir orden de servicio",
      null,
    ],
    // El modo taller activa la orden de servicio, que no es de los que se eligen al imprimir.
    ["el modo taller", {}, { taller: true }, "Imprimir tiquete", null],
  ])("%s: botón y selector Imprimir como", (_n, config, modos, boton, opciones) => {
    const m = montar(config, modos);
    expect(screen.getByRole("button", { name: boton })).toBeInTheDocument();
    m.otras();
    expect(screen.getByText("Documento propio, sin conexión con la DIAN.")).toBeInTheDocument();
    const selector = screen.queryByLabelText("Imprimir como");
    if (opciones === null) expect(selector).toBeNull();
    else
      expect(
        within(selector!)
          .getAllByRole("option")
          .map((o) => o.textContent),
      ).toEqual(opciones);
  });

  it("Imprimir como cambia el documento, la vista previa y el último documento para reimprimir", () => {
    const m = montar({ tipoNegocio: "distribuidora" });
    expect(ultimoDocumento()?.modelo.tipo).toBe("remision");
    m.otras();
    expect(vistaPrevia()).toContain("REMISIÓN");
    fireEvent.change(screen.getByLabelText("Imprimir como"), { target: { value: "tiquete" } });
    expect(screen.getByRole("button", { name: "Imprimir tiquete" })).toBeInTheDocument();
    expect(vistaPrevia()).toContain("TIQUETE DE VENTA");
    expect(ultimoDocumento()?.modelo.tipo).toBe("tiquete");
    expect(ultimoDocumento()?.texto).toBe(vistaPrevia());
  });

  it("el cliente escrito sale en la vista previa, en el documento registrado y en el último documento", () => {
    const m = montar();
    m.otras();
    expect(vistaPrevia()).toContain("Consumidor final");
    fireEvent.change(screen.getByLabelText("A nombre de (opcional)"), { target: { value: "María Pérez" } });
    fireEvent.change(screen.getByLabelText("Documento del cliente (opcional)"), {
      target: { value: "52123456" },
    });
    expect(vistaPrevia()).toContain("María Pérez");
    expect(vistaPrevia()).toContain("52123456");
    expect(vistaPrevia()).not.toContain("Consumidor final");
    expect(ultimoDocumento()?.datos.cliente).toMatchObject({ nombre: "María Pérez", documento: "52123456" });

    fireEvent.click(screen.getByRole("button", { name: "Descargar texto" }));
    const [entrada] = m.leer().historial;
    expect(entrada).toMatchObject({ id: ID, tipo: "tiquete", numero: "CAJA-000007", serie: "CAJA" });
    expect((entrada!.datos as { cliente?: unknown }).cliente).toMatchObject({
      nombre: "María Pérez",
      documento: "52123456",
    });
    expect(m.leer().pendientes).toEqual([ID]);
    expect(URL.createObjectURL).toHaveBeenCalledTimes(1);
  });

  it("WhatsApp y correo registran primero y abren sus enlaces con el texto del documento", () => {
    const m = montar();
    m.otras();
    const texto = vistaPrevia();
    fireEvent.click(screen.getByRole("button", { name: "Enviar por WhatsApp" }));
    expect(m.abiertos).toHaveLength(1);
    const [url, registrado] = m.abiertos[0]!.split(" | ");
    expect(registrado).toBe("registrado=true");
    const enlace = new URL(url!);
    expect(enlace.searchParams.get("text")).toBe(texto);
    expect(m.ventana.open).toHaveBeenCalledWith(url, "_blank", "noopener");

    // Otra vez el mismo documento: una sola entrada en el historial y en los pendientes.
    fireEvent.click(screen.getByRole("button", { name: "Enviar por correo" }));
    const correo = m.ventana.location.href;
    expect(correo.startsWith("mailto:?")).toBe(true);
    const q = new URLSearchParams(correo.slice("mailto:?".length));
    expect(q.get("subject")).toBe("Tiquete de venta");
    expect(q.get("body")).toBe(texto);
    expect(m.leer().historial).toHaveLength(1);
    expect(m.leer().pendientes).toEqual([ID]);
  });

  it("imprimir registra y avisa; una configuración nueva en el almacén cambia el botón sin recargar", async () => {
    const m = montar();
    fireEvent.click(screen.getByRole("button", { name: "Imprimir tiquete" }));
    expect(await screen.findByText("Mandamos el documento a imprimir")).toBeInTheDocument();
    expect(m.leer().historial[0]).toMatchObject({ id: ID, tipo: "tiquete" });
    expect(vi.mocked(imprimirDocumento)).toHaveBeenCalledWith(ultimoDocumento(), m.leer().config);

    act(() => m.documentos.guardarConfig({ tipoNegocio: "distribuidora" }));
    expect(screen.getByRole("button", { name: "Imprimir remisión" })).toBeInTheDocument();
    m.otras();
    expect(screen.getByRole("button", { name: "Ocultar otras opciones" })).toBeInTheDocument();
  });

  it("con el almacenamiento lleno el documento igual se comparte y se avisa que no quedó en el historial", async () => {
    const m = montar({}, undefined, true);
    m.otras();
    fireEvent.click(screen.getByRole("button", { name: "Enviar por WhatsApp" }));
    expect(m.ventana.open).toHaveBeenCalledTimes(1);
    expect(
      await screen.findByText("No pudimos guardar el documento en el historial de este dispositivo."),
    ).toBeInTheDocument();
    expect(m.leer().historial).toEqual([]);
  });

  it("una falla al imprimir se avisa con su motivo y el documento queda registrado", async () => {
    const m = montar();
    vi.mocked(imprimirDocumento).mockRejectedValueOnce(new Error("sin impresora"));
    fireEvent.click(screen.getByRole("button", { name: "Imprimir tiquete" }));
    expect(await screen.findByText("No pudimos imprimir el documento: sin impresora")).toBeInTheDocument();
    expect(m.leer().pendientes).toEqual([ID]);
  });
});
