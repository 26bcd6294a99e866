// La sección de documentos sobre el almacén real del dispositivo (sin servicio: sin conexión, todo
// queda pendiente) y las reglas de listas de los ajustes de la empresa.
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { afterEach, describe, expect, it } from "vitest";
import { SincronizadorDocumentos } from "../documentos/sincronizadorDocumentos";
import { documentoMuestra, generarDocumento, tiposActivos } from "../nucleo/documentos";
import { ErrorApi, type ClienteApi, type OpcionesPedido } from "../sync/api";
import type { Empresa } from "../sesion/tipos";
import { avisos } from "../ui/avisos";
import { conectividadManual } from "../sync/conectividad";
import { localStorageNuevo } from "../pruebas/almacenamiento";
import { activosTrasCambio, SeccionDocumentos } from "./SeccionDocumentos";
import { modosTrasCambio, SeccionNegocio } from "./SeccionNegocio";
import { accesoVigente, type SolicitudSoporte } from "./SeccionSoporte";

afterEach(cleanup);

const sinServicio = { pedir: () => Promise.reject(new Error("sin servicio")) } as unknown as ClienteApi;

function montar(inicial?: Record<string, unknown>) {
  const kv = localStorageNuevo();
  if (inicial) kv.setItem("tolvena.documentos.E", JSON.stringify({ config: inicial }));
  const documentos = new SincronizadorDocumentos({
    empresaId: "E",
    api: sinServicio,
    conectividad: conectividadManual(false),
    kv,
    ventana: undefined,
  });
  render(<SeccionDocumentos documentos={documentos} modos={{}} />);
  return documentos;
}

describe("modos de venta", () => {
  it.each([
    [["mostrador", "restaurante"], "taller", true, ["mostrador", "restaurante", "taller"]],
    [["mostrador", "restaurante", "taller"], "taller", false, ["mostrador", "restaurante"]],
    [["mostrador"], "restaurante", false, ["mostrador"]],
    [["mostrador", "taller"], "taller", true, ["mostrador", "taller"]],
  ] as const)("%j con %s en %s envía %j", (actual, modo, activo, esperado) =>
    expect(modosTrasCambio(actual, modo, activo)).toEqual(esperado),
  );
});

describe("acceso de soporte vigente", () => {
  const ahora = Date.parse("2026-05-01T12:00:00Z");
  const base: SolicitudSoporte = {
    id: "s",
    solicitante: "Soporte",
    motivo: "m",
    estado: "aceptada",
    creadoEn: "2026-05-01T11:00:00Z",
    sesion: { venceEn: "2026-05-01T13:01:00Z", soloLectura: true, revocada: false },
  };
  it.each<[string, SolicitudSoporte, boolean]>([
    ["aceptada y sin vencer", base, true],
    ["revocada", { ...base, sesion: { ...base.sesion!, revocada: true } }, false],
    ["vencida", { ...base, sesion: { ...base.sesion!, venceEn: "2026-05-01T12:00:00Z" } }, false],
    ["pendiente", { ...base, estado: "pendiente" }, false],
    ["sin sesión", { ...base, sesion: undefined } as SolicitudSoporte, false],
  ])("%s", (_n, s, vigente) => expect(accesoVigente(s, ahora)).toBe(vigente));
});

describe("sección de documentos", () => {
  it("sin lista guardada, apagar la cotización guarda la lista de omisión sin ella", () => {
    const omision = tiposActivos({}, {}).activos;
    expect(omision).toContain("cotizacion");
    expect(activosTrasCambio({}, {}, "cotizacion", false)).toEqual(omision.filter((t) => t !== "cotizacion"));

    const documentos = montar();
    fireEvent.click(screen.getByRole("switch", { name: "Usar Cotización" }));
    expect(documentos.leer().config.documentosActivos).toEqual(omision.filter((t) => t !== "cotizacion"));
    expect(documentos.leer().pendienteConfig).toBe(true);
  });

  it.each([
    ["0", 1],
    ["", 1],
    ["400", 365],
    ["30", 30],
  ])("la validez escrita %j se guarda como %d", (escrito, dias) => {
    const documentos = montar({ validezCotizacionDias: 15 });
    const campo = screen.getByLabelText("Días de validez de una cotización");
    fireEvent.change(campo, { target: { value: escrito } });
    fireEvent.blur(campo);
    expect(documentos.leer().config.validezCotizacionDias).toBe(dias);
    expect(campo).toHaveProperty("value", String(dias));
  });

  it("Guardar con el número de resolución vacío deja la configuración sin resolución", () => {
    const documentos = montar({ resolucion: { numero: "187", prefijo: "FE", desde: "1", hasta: "9" } });
    const bloque = screen.getByRole("region", { name: "Textos, impuestos y numeración" });
    fireEvent.change(within(bloque).getByLabelText("Número de resolución"), { target: { value: "  " } });
    fireEvent.change(within(bloque).getByLabelText("Texto de pie"), { target: { value: "Vuelva pronto" } });
    fireEvent.click(within(bloque).getByRole("button", { name: "Guardar" }));
    const { config } = documentos.leer();
    expect(config.resolucion).toBeUndefined();
    expect(config.textoPie).toBe("Vuelva pronto");
    const doc = generarDocumento(documentoMuestra("tiquete", "2026-05-01T12:00:00Z"), {
      config,
      tipo: "tiquete",
    });
    expect(doc.texto).toContain("Numeración interna, sin resolución de la DIAN");

    fireEvent.change(within(bloque).getByLabelText("Número de resolución"), { target: { value: " 18760 " } });
    fireEvent.click(within(bloque).getByRole("button", { name: "Guardar" }));
    expect(documentos.leer().config.resolucion).toMatchObject({ numero: "18760", prefijo: "FE", hasta: "9" });
  });

  it("cada cambio del editor guarda la plantilla entera del tipo y la vista previa la sigue", () => {
    const documentos = montar();
    fireEvent.click(screen.getByRole("button", { name: "Personalizar Cotización" }));
    expect(screen.getByRole("heading", { name: "Cómo se ve: Cotización" })).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Ancho del papel"), { target: { value: "a4" } });
    const plantilla = documentos.leer().config.plantillas?.cotizacion;
    expect(plantilla?.ancho).toBe("a4");
    expect(Object.keys(plantilla?.secciones ?? {}).length).toBeGreaterThan(0);
    fireEvent.change(screen.getByLabelText("Pie de este documento"), {
      target: { value: "Oferta especial" },
    });
    expect(documentos.leer().config.plantillas?.cotizacion).toMatchObject({
      ancho: "a4",
      pie: "Oferta especial",
    });
    const vista = screen.getByTitle("Vista previa: Cotización") as HTMLIFrameElement;
    expect(vista.srcdoc).toContain("Oferta especial");
  });
});

describe("ajustes de la empresa", () => {
  const empresa: Empresa = {
    id: "0193a000-0000-7000-8000-0000000000e1",
    nombre: "Tienda",
    modulos: [],
    modosVenta: ["mostrador", "restaurante"],
    permitirVentaSinStock: true,
    permitirVentaSinTurno: false,
    redondeoEfectivo: { paso: 50, modo: "cercano" },
    colorPrimario: "#1f5aad",
    zonaHoraria: "America/Bogota",
    onboardingCompleto: true,
  } as Empresa;

  function montarNegocio(responder: (ruta: string, cuerpo: unknown) => unknown) {
    const enviados: [string, unknown][] = [];
    const actualizadas: Empresa[] = [];
    const api = {
      pedir: async <T,>(ruta: string, o: OpcionesPedido<T> = {}) => {
        enviados.push([ruta, o.cuerpo]);
        const r = responder(ruta, o.cuerpo);
        if (r instanceof Error) throw r;
        const v = o.esquema ? o.esquema(r) : { ok: true as const, valor: r as T };
        if (!v.ok) throw new Error("respuesta no válida");
        return v.valor;
      },
    } as unknown as ClienteApi;
    render(
      <QueryClientProvider client={new QueryClient()}>
        <SeccionNegocio empresa={empresa} api={api} actualizar={(e) => actualizadas.push(e)} />
      </QueryClientProvider>,
    );
    return { enviados, actualizadas };
  }

  it("un cambio rechazado deja el interruptor como dice la empresa y muestra el mensaje del servicio", async () => {
    const { enviados, actualizadas } = montarNegocio(
      () => new ErrorApi("No tienes permiso para hacer esto.", 403, "prohibido"),
    );
    const taller = screen.getByRole("switch", { name: "Taller" });
    fireEvent.click(taller);
    expect(taller).toHaveProperty("disabled", true);
    await waitFor(() =>
      expect(avisos.obtener().map((a) => a.texto)).toContain("No tienes permiso para hacer esto."),
    );
    expect(enviados).toEqual([
      ["/empresas/actual/modos-venta", { modos: ["mostrador", "restaurante", "taller"] }],
    ]);
    expect(actualizadas).toEqual([]);
    expect(taller.getAttribute("aria-checked")).toBe("false");
    expect(taller).toHaveProperty("disabled", false);
  });

  it("la empresa que responde el servicio reemplaza la de la sesión", async () => {
    const { actualizadas } = montarNegocio((_r, cuerpo) => ({
      ...empresa,
      modosVenta: (cuerpo as { modos: string[] }).modos,
    }));
    fireEvent.click(screen.getByRole("switch", { name: "Taller" }));
    await waitFor(() =>
      expect(actualizadas.map((e) => e.modosVenta)).toEqual([["mostrador", "restaurante", "taller"]]),
    );
    expect(avisos.obtener().map((a) => a.texto)).toContain("Listo, cambiamos cómo vendes");
  });
});
