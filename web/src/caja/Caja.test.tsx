// La vista de caja sobre el motor de sincronización real (IndexedDB en memoria) y un servicio falso.
import "fake-indexeddb/auto";
import { QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, onTestFinished, vi } from "vitest";
import { MemoryRouter } from "react-router";
import { crearCacheConsultas } from "../marco/Aplicacion";
import { json } from "../pruebas/fetch-falso";
import { EMPRESA } from "../pruebas/registros-prueba";
import { abrirAlmacen } from "../sync/almacen";
import { conectividadManual } from "../sync/conectividad";
import { almacenEnMemoria } from "../sync/dispositivo";
import { seguirEnviador } from "../sync/pendientes";
import { SistemaSync } from "../sync/sistema";
import { ContenedorAvisos } from "../ui/Avisos";
import { Caja } from "./Caja";
import { contadorVacio, teclaContador, totalDe } from "./ContadorEfectivo";
import { CLAVE_ULTIMO_CIERRE, guardarUltimoCierre, leerUltimoCierre } from "../ui/ultimoCierre";

afterEach(cleanup);
beforeEach(() => localStorage.clear());

const tecla = (key: string, extra: Partial<{ shiftKey: boolean; ctrlKey: boolean }> = {}) => ({
  key,
  shiftKey: false,
  ctrlKey: false,
  metaKey: false,
  ...extra,
});

describe("contador de billetes y monedas", () => {
  it.each([
    ["flecha arriba suma una", 1, tecla("ArrowUp"), false, 1],
    ["Mayús más flecha arriba en el de 50 000 suma diez", 1, tecla("ArrowUp", { shiftKey: true }), false, 10],
    ["menos nunca baja de cero", 1, tecla("-"), false, 0],
    ["= también suma", 3, tecla("="), false, 1],
  ])("%s", (_, i, t, enCampo, esperado) => {
    const r = teclaContador(contadorVacio(), i, t, enCampo);
    expect(r?.conteos[i]).toBe(esperado);
  });

  it("Supr deja la ficha en cero, dentro del campo edita el texto, y Ctrl+Supr limpia todo", () => {
    const lleno = { conteos: [2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 4], totalEscrito: null };
    expect(teclaContador(lleno, 1, tecla("Delete"), false)?.conteos).toEqual([
      2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4,
    ]);
    expect(teclaContador(lleno, 1, tecla("Delete"), true)).toBeNull();
    expect(teclaContador(lleno, 1, tecla("Delete", { ctrlKey: true }), true)).toEqual(contadorVacio());
    expect(totalDe({ conteos: [0, 10], totalEscrito: null }).total).toBe("500000.0000");
  });

  it("un conteo escrito de 12345 queda en 1234", async () => {
    montar();
    const campo = (await screen.findAllByLabelText("Cantidad de $100.000"))[0]!;
    fireEvent.change(campo, { target: { value: "12345" } });
    expect((campo as HTMLInputElement).value).toBe("1234");
  });
});

describe("cierre guardado", () => {
  it("se lee con sus campos y un valor ilegible cuenta como ausente", () => {
    localStorage.setItem(CLAVE_ULTIMO_CIERRE, "{no es json");
    expect(leerUltimoCierre()).toBeNull();
    localStorage.setItem(CLAVE_ULTIMO_CIERRE, JSON.stringify({ caja: "Caja" }));
    expect(leerUltimoCierre()).toBeNull();
    const cierre = {
      caja: "Caja",
      cerradoEn: "2026-12-20T23:00:00.000Z",
      inicial: "0",
      ventasEfectivo: "0",
      propinas: {},
      ingresos: "0",
      retiros: "0",
      gastos: "0",
      esperado: "0",
      contado: "0",
      diferencia: "0",
      nota: "",
      turnoId: "t",
    };
    guardarUltimoCierre(cierre);
    expect(leerUltimoCierre()).toEqual({ ...cierre, turnoId: undefined, propinas: {} });
  });
});

const SIN_TURNO = { turno: null, resumen: null, movimientos: [], ultimoCierre: null };
const TURNO_DEL_SERVICIO = "00000000-0000-7000-8000-0000000000a1";
const turnoAbiertoEnServicio = {
  ...SIN_TURNO,
  turno: {
    id: TURNO_DEL_SERVICIO,
    caja: "Principal",
    estado: "abierto",
    abiertoPor: "00000000-0000-7000-8000-0000000000a2",
    abiertoEn: "2026-01-01T12:00:00.000Z",
    baseEfectivo: "20000.0000",
    cerradoPor: null,
    cerradoEn: null,
    valorEsperado: null,
    valorContado: null,
    diferencia: null,
    nota: null,
  },
};

/** Respuesta propia de una prueba para una ruta; undefined deja la de siempre. */
type Responder = (ruta: string, init?: RequestInit) => Response | Promise<Response> | undefined;

function montar(estadoTurno: unknown = SIN_TURNO, responder?: Responder) {
  const conectividad = conectividadManual(true);
  const fetch = (async (url: string, init?: RequestInit) => {
    if (!conectividad.estaEnLinea()) throw new TypeError("Failed to fetch");
    const p = new URL(url).pathname.replace(/^\/api/, "");
    const propia = responder?.(p, init);
    if (propia) return propia;
    if (p === "/caja/turnos/actual") return json(estadoTurno);
    return json({ codigo: "no_encontrado", mensaje: "No encontramos lo que buscas." }, 404);
  }) as typeof globalThis.fetch;
  const cache = crearCacheConsultas();
  const sistema = new SistemaSync({
    invalidar: (clave) => void cache.invalidateQueries({ queryKey: [clave] }),
    urlBase: "http://s.test/api",
    sesion: { obtenerToken: () => "tk", renovarSesion: async () => false, tokenVigente: async () => "tk" },
    empresaId: EMPRESA,
    almacenClaveValor: almacenEnMemoria(),
    conectividad,
    fetch,
    abrir: () => abrirAlmacen(`prueba-caja-${Math.random()}`),
  });
  const vista = render(
    <QueryClientProvider client={cache}>
      <MemoryRouter initialEntries={["/caja"]}>
        <Caja sistema={sistema} persona="Ana" />
      </MemoryRouter>
      <ContenedorAvisos />
    </QueryClientProvider>,
  );
  /** Arranca el enviador de la cola como lo hace el marco (sin el canal de eventos ni el catálogo). */
  const entregar = () => {
    const dejar = seguirEnviador(
      sistema.pendientes,
      (l) => sistema.sincronizador.suscribir(l),
      sistema.sincronizador.obtenerEstado(),
      (clave) => void cache.invalidateQueries({ queryKey: [clave] }),
    );
    sistema.sincronizador.iniciar();
    onTestFinished(() => {
      sistema.sincronizador.detener();
      dejar();
    });
  };
  return { ...vista, sistema, conectividad, entregar };
}

/** Una respuesta que la prueba da cuando quiere. */
function respuestaEnEspera() {
  let dar!: (r: Response) => void;
  const promesa = new Promise<Response>((r) => (dar = r));
  return { promesa, dar };
}

/** Un servicio que aplica todo comando que recibe y anota su id y su tipo. */
function servicioQueAplica(enviados: { id: string; tipo: string }[]) {
  return (init?: RequestInit) => {
    const { comandos } = JSON.parse(String(init?.body)) as { comandos: { id: string; tipo: string }[] };
    enviados.push(...comandos.map(({ id, tipo }) => ({ id, tipo })));
    return json({ resultados: comandos.map((c) => ({ id: c.id, estado: "aplicado" })) });
  };
}

describe("vista de caja", () => {
  it("abre sin conexión, registra un retiro que cambia lo que debe haber, y cierra con nota la diferencia", async () => {
    // La lectura del turno necesita el servicio; después la caja trabaja sin conexión.
    const m = montar();
    const abrir = await screen.findByRole("region", { name: "Abrir turno" });
    act(() => m.conectividad.cambiar(false));
    fireEvent.click(within(abrir).getAllByRole("button", { name: "$100.000" })[0]!);
    fireEvent.click(within(abrir).getByRole("button", { name: "$50.000" }));
    fireEvent.click(within(abrir).getByRole("button", { name: "Abrir turno" }));
    const tarjeta = await screen.findByRole("region", { name: "Caja" });
    expect(within(tarjeta).getByText("Turno abierto, pendiente de enviar")).toBeInTheDocument();
    expect(within(tarjeta).getByText("$150.000")).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Registrar retiro o ingreso" }));
    const dialogo = within(await screen.findByRole("dialog", { name: "Retiro o ingreso de caja" }));
    fireEvent.click(dialogo.getByRole("button", { name: "Guardar movimiento" }));
    expect(dialogo.getByText("Escribe un valor mayor a cero.")).toBeInTheDocument();
    fireEvent.change(dialogo.getByLabelText("Valor"), { target: { value: "20.000" } });
    fireEvent.click(dialogo.getByRole("button", { name: "Guardar movimiento" }));
    await waitFor(() => expect(within(tarjeta).getByText("$130.000")).toBeInTheDocument());
    // El diálogo deja el resto de la página oculta a las consultas por rol hasta que termina de cerrarse.
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    const movimientos = await screen.findByRole("region", { name: "Movimientos del turno" });
    expect(within(movimientos).getByText("Consignación al banco")).toBeInTheDocument();

    // Cuenta 129 000: faltan 1 000 y el cierre pide la nota.
    fireEvent.change(within(tarjeta).getByLabelText("Cuenta lo que hay"), { target: { value: "129000" } });
    fireEvent.click(within(tarjeta).getByRole("button", { name: "Cerrar turno" }));
    const cierre = within(await screen.findByRole("dialog", { name: "Cerrar turno" }));
    const confirmar = cierre.getByRole("button", { name: "Confirmar cierre" });
    expect(confirmar).toBeDisabled();
    fireEvent.change(cierre.getByLabelText("Nota de la diferencia"), {
      target: { value: "vuelto mal dado" },
    });
    fireEvent.click(confirmar);
    const cerrado = await screen.findByRole("region", { name: "Turno cerrado" });
    expect(within(cerrado).getByText("Nota: vuelto mal dado")).toBeInTheDocument();
    expect(within(cerrado).getByText("Faltan")).toBeInTheDocument();
    expect(JSON.parse(localStorage.getItem(CLAVE_ULTIMO_CIERRE)!)).toMatchObject({ contado: "129000.0000" });

    const cola = await m.sistema.almacen.listarCola("pendiente");
    expect(cola.map((e) => e.comando.tipo)).toEqual(["caja.abrir", "caja.movimiento", "caja.cerrar"]);
    expect(cola[0]!.comando.payload).toMatchObject({ caja: "Principal", baseEfectivo: "150000.0000" });
    expect(cola[1]!.comando.payload).toMatchObject({
      tipo: "retiro",
      valor: "20000",
      motivoCodigo: "consignacion",
    });
    expect(cola[2]!.comando.payload).toMatchObject({ valorContado: "129000.0000", nota: "vuelto mal dado" });
  });
});

describe("acciones que encolan y fase cerrada", () => {
  it("doble toque en abrir, guardar movimiento y confirmar cierre encola un comando cada uno", async () => {
    const m = montar();
    const abrir = await screen.findByRole("region", { name: "Abrir turno" });
    fireEvent.click(within(abrir).getByRole("button", { name: "$50.000" }));
    const botonAbrir = within(abrir).getByRole("button", { name: "Abrir turno" });
    fireEvent.click(botonAbrir);
    fireEvent.click(botonAbrir);
    const tarjeta = await screen.findByRole("region", { name: "Caja" });

    fireEvent.click(screen.getByRole("button", { name: "Registrar retiro o ingreso" }));
    const dialogo = within(await screen.findByRole("dialog", { name: "Retiro o ingreso de caja" }));
    fireEvent.change(dialogo.getByLabelText("Valor"), { target: { value: "5000" } });
    const guardar = dialogo.getByRole("button", { name: "Guardar movimiento" });
    fireEvent.click(guardar);
    fireEvent.click(guardar);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    fireEvent.change(within(tarjeta).getByLabelText("Cuenta lo que hay"), { target: { value: "45000" } });
    fireEvent.click(within(tarjeta).getByRole("button", { name: "Cerrar turno" }));
    const cierre = within(await screen.findByRole("dialog", { name: "Cerrar turno" }));
    const confirmar = cierre.getByRole("button", { name: "Confirmar cierre" });
    fireEvent.click(confirmar);
    fireEvent.click(confirmar);
    await screen.findByRole("region", { name: "Turno cerrado" });

    const cola = await m.sistema.almacen.listarCola("pendiente");
    expect(cola.map((e) => e.comando.tipo)).toEqual(["caja.abrir", "caja.movimiento", "caja.cerrar"]);
  });

  it("entregada la apertura o un movimiento, mientras llega la lectura nueva la caja sigue como quedó y no ofrece abrir otro turno", async () => {
    const enviados: { id: string; tipo: string }[] = [];
    const aplicar = servicioQueAplica(enviados);
    let lectura = respuestaEnEspera();
    let lecturas = 0;
    const m = montar(SIN_TURNO, (ruta, init) => {
      if (ruta === "/sync/comandos") return aplicar(init);
      // La primera lectura es la de siempre (sin turno); las siguientes esperan a la prueba.
      if (ruta === "/caja/turnos/actual" && ++lecturas > 1) return lectura.promesa.then((r) => r.clone());
      return undefined;
    });
    m.entregar();
    const abrir = await screen.findByRole("region", { name: "Abrir turno" });
    fireEvent.click(within(abrir).getByRole("button", { name: "$50.000" }));
    fireEvent.click(within(abrir).getByRole("button", { name: "Abrir turno" }));
    await screen.findByRole("region", { name: "Caja" });
    const debeHaber = () =>
      within(screen.getByRole("region", { name: "Caja" })).getByText("Debe haber").nextSibling;

    // La apertura ya salió de la cola y la lectura nueva del servicio todavía no llega.
    const entregado = async (n: number) => {
      await waitFor(() => expect(enviados).toHaveLength(n));
      await waitFor(() =>
        expect(m.sistema.sincronizador.obtenerEstado()).toMatchObject({
          pendientes: 0,
          sincronizando: false,
        }),
      );
      await act(() => m.sistema.pendientes.recargarPendientes());
    };
    await entregado(1);
    expect(screen.queryByRole("button", { name: "Abrir turno" })).toBeNull();
    expect(debeHaber()).toHaveTextContent("$50.000");

    const turno = { ...turnoAbiertoEnServicio.turno, id: enviados[0]!.id, baseEfectivo: "50000.0000" };
    await act(async () => {
      lectura.dar(json({ ...SIN_TURNO, turno }));
      await lectura.promesa;
    });
    await waitFor(() => expect(screen.getByText(/^Turno abierto a las/)).toBeInTheDocument());
    expect(debeHaber()).toHaveTextContent("$50.000");

    // Un retiro entregado sigue restando hasta que el servicio lo lista.
    lectura = respuestaEnEspera();
    fireEvent.click(screen.getByRole("button", { name: "Registrar retiro o ingreso" }));
    const dialogo = within(await screen.findByRole("dialog", { name: "Retiro o ingreso de caja" }));
    fireEvent.change(dialogo.getByLabelText("Valor"), { target: { value: "5000" } });
    fireEvent.click(dialogo.getByRole("button", { name: "Guardar movimiento" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await entregado(2);
    expect(debeHaber()).toHaveTextContent("$45.000");
    expect(enviados.map((e) => e.tipo)).toEqual(["caja.abrir", "caja.movimiento"]);
  });

  it("cerrado, el resumen y los movimientos son los del cierre y uno sin espacio para guardarse se muestra igual", async () => {
    const m = montar();
    const abrir = await screen.findByRole("region", { name: "Abrir turno" });
    fireEvent.click(within(abrir).getByRole("button", { name: "$100.000" }));
    fireEvent.click(within(abrir).getByRole("button", { name: "Abrir turno" }));
    const tarjeta = await screen.findByRole("region", { name: "Caja" });
    fireEvent.click(screen.getByRole("button", { name: "Registrar retiro o ingreso" }));
    const dialogo = within(await screen.findByRole("dialog", { name: "Retiro o ingreso de caja" }));
    fireEvent.change(dialogo.getByLabelText("Valor"), { target: { value: "55000" } });
    fireEvent.click(dialogo.getByRole("button", { name: "Guardar movimiento" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    // El almacenamiento está lleno justo al guardar el cierre.
    const lleno = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("lleno", "QuotaExceededError");
    });
    try {
      fireEvent.change(within(tarjeta).getByLabelText("Cuenta lo que hay"), { target: { value: "44000" } });
      fireEvent.click(within(tarjeta).getByRole("button", { name: "Cerrar turno" }));
      const cierre = within(await screen.findByRole("dialog", { name: "Cerrar turno" }));
      fireEvent.change(cierre.getByLabelText("Nota de la diferencia"), { target: { value: "faltó vuelto" } });
      fireEvent.click(cierre.getByRole("button", { name: "Confirmar cierre" }));
      const cerrado = await screen.findByRole("region", { name: "Turno cerrado" });
      expect(within(cerrado).getByRole("button", { name: "Imprimir comprobante" })).toBeEnabled();
      expect(within(cerrado).getByText("Faltan")).toBeInTheDocument();
      expect(screen.queryByText("Revisa el conteo antes de cerrar.")).toBeNull();
    } finally {
      lleno.mockRestore();
    }
    expect(localStorage.getItem(CLAVE_ULTIMO_CIERRE)).toBeNull();

    const resumen = screen.getByRole("region", { name: "Resumen del turno" });
    const movimientos = screen.getByRole("region", { name: "Movimientos del turno" });
    expect(within(resumen).getByText("Retiros").nextSibling).toHaveTextContent("$55.000");
    expect(within(movimientos).getByText("1 registrados")).toBeInTheDocument();
    expect(within(movimientos).queryByText("Aún no hay retiros ni ingresos en este turno.")).toBeNull();
    expect((await m.sistema.almacen.listarCola("pendiente")).map((e) => e.comando.tipo)).toContain(
      "caja.cerrar",
    );
  });

  it("un turno cerrado aquí sigue cerrado aunque la lectura del servicio aún lo traiga abierto", async () => {
    const m = montar(turnoAbiertoEnServicio);
    const tarjeta = await screen.findByRole("region", { name: "Caja" });
    fireEvent.change(within(tarjeta).getByLabelText("Cuenta lo que hay"), { target: { value: "20000" } });
    fireEvent.click(within(tarjeta).getByRole("button", { name: "Cerrar turno" }));
    const cierre = within(await screen.findByRole("dialog", { name: "Cerrar turno" }));
    fireEvent.click(cierre.getByRole("button", { name: "Confirmar cierre" }));
    await screen.findByRole("region", { name: "Turno cerrado" });
    // El cierre se entregó (sale de la cola) y el servicio todavía responde con el turno abierto.
    const [entrada] = await m.sistema.almacen.listarCola("pendiente");
    await m.sistema.almacen.actualizarEntrada(entrada!.comando.id, { estado: "aplicado" });
    await act(() => m.sistema.pendientes.recargarPendientes());
    expect(screen.getByRole("region", { name: "Turno cerrado" })).toBeInTheDocument();
    expect(screen.queryByLabelText("Cuenta lo que hay")).toBeNull();
  });
});
