import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { arrancar } from "./arranque";
import { LimiteErrores, registrarReporteroErrores, type ReporteError } from "./LimiteErrores";
import { debeRecargar, trasFallaDeVista, vigilarSalida } from "./vistas";

afterEach(() => {
  cleanup();
  document.body.innerHTML = "";
  registrarReporteroErrores(null);
});

describe("arranque", () => {
  it.each(["", "  ", "/"])(
    "sin dirección del servicio (%j) muestra el aviso y no crea la sesión",
    async (direccion) => {
      document.body.innerHTML = '<div id="raiz"></div>';
      let dibujo = 0;
      await arrancar({ direccionServicio: direccion, antesDeDibujar: async () => void dibujo++ });
      expect(await screen.findByRole("heading", { name: "Falta configurar Tolvena" })).toBeInTheDocument();
      expect(dibujo).toBe(0);
    },
  );

  it("dentro del cascarón la credencial sale del llavero y las peticiones dicen que son de escritorio", async () => {
    document.body.innerHTML = '<div id="raiz"></div>';
    const comandos: [string, unknown][] = [];
    (window as unknown as { __TOLVENA_PUENTE__?: unknown }).__TOLVENA_PUENTE__ = {
      invocar: async (c: string, a: unknown) => {
        comandos.push([c, a]);
        return c === "llavero_leer" ? "r-del-llavero" : null;
      },
    };
    const pedidos: { url: string; cabeceras: Headers }[] = [];
    vi.stubGlobal("fetch", async (url: string, init?: RequestInit) => {
      pedidos.push({ url, cabeceras: new Headers(init?.headers) });
      return new Response(JSON.stringify({ codigo: "no_autorizado", mensaje: "Vencida." }), { status: 401 });
    });
    try {
      await arrancar({ direccionServicio: "http://servicio.local/api/" });
      await waitFor(() => expect(comandos.map(([c]) => c)).toEqual(["llavero_leer", "llavero_borrar"]));
      const refresco = pedidos.find((p) => p.url === "http://servicio.local/api/auth/refrescar")!;
      expect(refresco.cabeceras.get("x-tolvena-refresh")).toBe("r-del-llavero");
      expect(refresco.cabeceras.get("x-tolvena-cliente")).toBe("escritorio");
      expect(comandos[0]).toEqual(["llavero_leer", { clave: "tolvena.refresco" }]);
    } finally {
      vi.unstubAllGlobals();
      delete (window as unknown as { __TOLVENA_PUENTE__?: unknown }).__TOLVENA_PUENTE__;
    }
  });

  it("si el núcleo no carga muestra el aviso con Volver a cargar y lo informa", async () => {
    document.body.innerHTML = '<div id="raiz"></div>';
    const informes: unknown[] = [];
    registrarReporteroErrores((e) => informes.push(e));
    vi.stubGlobal("fetch", async () => new Response("{}", { status: 401 }));
    try {
      await arrancar({
        direccionServicio: "/api",
        antesDeDibujar: () => Promise.reject(new Error("no cargó el wasm")),
      });
      expect(await screen.findByRole("heading", { name: "Algo salió mal" })).toBeInTheDocument();
      expect(screen.getByRole("button", { name: "Volver a cargar" })).toBeInTheDocument();
      expect(informes).toEqual([new Error("no cargó el wasm")]);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("sin el elemento raíz no hace nada", async () => {
    let dibujo = 0;
    await arrancar({ direccionServicio: "/api", antesDeDibujar: async () => void dibujo++ });
    expect(document.body.innerHTML).toBe("");
    expect(dibujo).toBe(0);
  });
});

describe("límite global de errores", () => {
  function Rompe(): never {
    throw new Error("fallo al dibujar");
  }

  it("reemplaza la vista por el aviso y lo informa con la pila recortada", () => {
    const informes: [unknown, ReporteError][] = [];
    registrarReporteroErrores((e, c) => informes.push([e, c]));
    const silencio = console.error;
    console.error = () => {};
    try {
      render(
        <LimiteErrores>
          <Rompe />
        </LimiteErrores>,
      );
    } finally {
      console.error = silencio;
    }
    expect(screen.getByRole("heading", { name: "Algo salió mal" })).toBeInTheDocument();
    expect(
      screen.getByText("Ya avisamos al equipo. Tus ventas guardadas en este dispositivo están a salvo."),
    ).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Volver a cargar" })).toBeInTheDocument();
    expect(informes).toHaveLength(1);
    expect((informes[0]![0] as Error).message).toBe("fallo al dibujar");
    expect(informes[0]![1].origen).toBe("arbol-vistas");
    expect(informes[0]![1].pila.split(" | ").length).toBeLessThanOrEqual(4);
    expect(informes[0]![1].pila).toContain("Rompe");
  });
});

describe("recarga por archivos viejos", () => {
  const almacen = () => {
    const m = new Map<string, string>();
    return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v) };
  };
  const viejo = new TypeError("Failed to fetch dynamically imported module: /assets/PaginaMas-abc.js");

  it("recarga una vez por falla distinta y la segunda vez deja ver el error", () => {
    const a = almacen();
    expect(debeRecargar(viejo, a)).toBe(true);
    expect(debeRecargar(viejo, a)).toBe(false);
    expect(
      debeRecargar(new TypeError("Failed to fetch dynamically imported module: /assets/Otra-x.js"), a),
    ).toBe(true);
  });

  it("beforeunload marca el documento de salida", () => {
    const ventana = new EventTarget();
    const saliendo = vigilarSalida(ventana as unknown as Window);
    expect(saliendo()).toBe(false);
    ventana.dispatchEvent(new Event("beforeunload"));
    expect(saliendo()).toBe(true);
  });

  it("con el documento de salida una vista que falló espera, sin gastar la recarga de esa falla", () => {
    const a = almacen();
    const cortada = new TypeError("Importing a module script failed.");
    expect(trasFallaDeVista(cortada, a, true)).toBe("esperar");
    expect(trasFallaDeVista(cortada, a, false)).toBe("recargar");
    expect(trasFallaDeVista(cortada, a, false)).toBe("mostrar");
    expect(trasFallaDeVista(new Error("x is not a function"), almacen(), false)).toBe("mostrar");
  });

  it("un error que no es de carga de archivo no recarga", () => {
    expect(debeRecargar(new Error("x is not a function"), almacen())).toBe(false);
  });
});
