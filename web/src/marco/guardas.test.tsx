import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { EMPRESA, token, USUARIO } from "../sesion/servicioFalso.test-util";
import { avisos } from "../ui/avisos";
import { marco } from "./estadoMarco";
import { montarApp } from "./montarPrueba.test-util";
import { RUTAS } from "./rutas";
import { VISTAS } from "./vistas";

afterEach(() => {
  cleanup();
  marco.reiniciar();
  avisos.obtener().forEach((a) => avisos.quitar(a.id));
});

const ubicacion = () => screen.getByTestId("ubicacion").textContent;

/** Una cuenta con sesión previa que el servicio restaura con este rol y estos módulos. */
const cuenta = (rol: string, modulos: string[], extraEmpresa: Record<string, unknown> = {}) => ({
  "POST /auth/refrescar": () => token(1, 3600, { usuario: { ...USUARIO, rol } }),
  "GET /empresas/actual": () => ({ estado: 200, cuerpo: { ...EMPRESA, modulos, ...extraEmpresa } }),
});

describe("guardas", () => {
  it.each([
    ["/vender", "/ingreso?redirigir=/vender"],
    ["/productos/etiquetas?x=1", "/ingreso?redirigir=/productos/etiquetas%3Fx%3D1"],
    ["/", "/portada"],
  ])("sin sesión %s va a %s", async (camino, destino) => {
    montarApp(camino);
    await waitFor(() => expect(ubicacion()).toBe(destino));
  });

  it("abrir /ingreso con sesión activa va a /", async () => {
    montarApp("/ingreso", cuenta("dueno", EMPRESA.modulos), { conSesionPrevia: true });
    await waitFor(() => expect(ubicacion()).toBe("/"));
  });

  it.each<[string, string, string[], string, string, string]>([
    ["un cajero sin caja ni ventas", "cajero", ["inventario", "cartera"], "/caja", "/", "Caja"],
    ["un cajero", "cajero", EMPRESA.modulos, "/informes", "/", "Informes"],
    ["bodega", "bodega", ["inventario"], "/", "/bodega", "Hoy"],
    ["bodega sin módulos", "bodega", [], "/vender", "/clientes", "Vender"],
    ["un vendedor", "vendedor", EMPRESA.modulos, "/ajustes", "/", "Ajustes"],
  ])(
    "%s que abre la ruta aterriza con el aviso de acceso",
    async (_n, rol, modulos, camino, destino, titulo) => {
      montarApp(camino, cuenta(rol, modulos), { conSesionPrevia: true });
      await waitFor(() => expect(ubicacion()).toBe(destino));
      expect(await screen.findByText(`Tu rol no tiene permiso para entrar a ${titulo}.`)).toBeInTheDocument();
    },
  );

  it("cada ruta del diseño tiene su vista: ninguna se queda en el marcador de carga", () => {
    expect(RUTAS.filter((r) => !VISTAS[r.id]).map((r) => r.ruta)).toEqual([]);
  });

  it("la navegación solo muestra lo que el rol puede abrir, y Más siempre", async () => {
    montarApp("/mas", cuenta("bodega", ["inventario"]), { conSesionPrevia: true });
    const nav = await screen.findByRole("navigation", { name: "Navegación principal" });
    const enlaces = [...nav.querySelectorAll("a span:not([aria-hidden])")].map((a) => a.textContent);
    expect(enlaces).toEqual(["Bodega", "Más"]);
  });

  it("con clave temporal se muestra la página de cambio de clave en lugar del diseño", async () => {
    montarApp(
      "/vender",
      { "POST /auth/refrescar": () => token(1, 3600, { debeCambiarClave: true }) },
      { conSesionPrevia: true },
    );
    expect(await screen.findByRole("heading", { name: "Crea tu clave" })).toBeInTheDocument();
    expect(screen.queryByRole("navigation", { name: "Navegación principal" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Guardar mi clave" }));
    expect(await screen.findByText("Escribe tu clave actual.")).toBeInTheDocument();
    expect(screen.getByText("Escribe la clave nueva.")).toBeInTheDocument();
  });

  it("con el asistente sin completar se muestra el asistente y se puede cerrar la sesión", async () => {
    montarApp("/", cuenta("dueno", EMPRESA.modulos, { onboardingCompleto: false }), {
      conSesionPrevia: true,
    });
    expect(await screen.findByRole("heading", { name: "¿Qué tipo de negocio tienes?" })).toBeInTheDocument();
    expect(screen.queryByRole("navigation", { name: "Navegación principal" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Cerrar sesión" }));
    await waitFor(() => expect(ubicacion()).toBe("/portada"));
  });
});

describe("diseño", () => {
  it("F2 lleva a vender, F3 a caja y Ctrl+K abre y cierra la paleta", async () => {
    montarApp("/mas", cuenta("dueno", EMPRESA.modulos), { conSesionPrevia: true });
    await screen.findByRole("navigation", { name: "Navegación principal" });
    fireEvent.keyDown(window, { key: "F2" });
    await waitFor(() => expect(ubicacion()).toBe("/vender"));
    fireEvent.keyDown(window, { key: "F3" });
    await waitFor(() => expect(ubicacion()).toBe("/caja"));
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(await screen.findByPlaceholderText("¿Qué quieres hacer?")).toBeInTheDocument();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await waitFor(() => expect(screen.queryByPlaceholderText("¿Qué quieres hacer?")).toBeNull());
  });

  it("la paleta responde con el resumen del día y Enter corre el comando elegido", async () => {
    const app = montarApp("/mas", cuenta("dueno", EMPRESA.modulos), { conSesionPrevia: true });
    await screen.findByRole("navigation", { name: "Navegación principal" });
    app.cache.setQueryData(["resumen", "hoy"], {
      ventasHoy: "1250000.0000",
      porCobrar: "0.0000",
      productosPorAgotarse: 2,
    });
    act(() => marco.abrirPaleta(true));
    const entrada = await screen.findByPlaceholderText("¿Qué quieres hacer?");
    fireEvent.change(entrada, { target: { value: "cuanto vendi" } });
    expect(screen.getByRole("option", { name: /Hoy llevas \$1\.250\.000 vendidos/ })).toBeInTheDocument();
    fireEvent.change(entrada, { target: { value: "zzz" } });
    expect(screen.getByText("Nada coincide. Prueba con vender o cobrar.")).toBeInTheDocument();
    fireEvent.change(entrada, { target: { value: "devol" } });
    fireEvent.keyDown(entrada, { key: "ArrowDown" });
    fireEvent.keyDown(entrada, { key: "Enter" });
    await waitFor(() => expect(ubicacion()).toBe("/devoluciones"));
    expect(screen.queryByPlaceholderText("¿Qué quieres hacer?")).toBeNull();
  });

  it("la vista Más filtra los módulos permitidos", async () => {
    montarApp("/mas", cuenta("cajero", EMPRESA.modulos), { conSesionPrevia: true });
    const buscar = await screen.findByPlaceholderText("Busca un módulo");
    expect(screen.queryByText("Ajustes")).toBeNull();
    fireEvent.change(buscar, { target: { value: "cuadre" } });
    const main = screen.getByRole("main");
    expect([...main.querySelectorAll("li strong")].map((s) => s.textContent)).toEqual(["Caja"]);
    fireEvent.change(buscar, { target: { value: "excel" } });
    expect(screen.getByText("Ningún módulo coincide con esa búsqueda.")).toBeInTheDocument();
  });

  it("el aviso de correo sin verificar reenvía y se puede ocultar", async () => {
    let reenvios = 0;
    montarApp(
      "/mas",
      {
        ...cuenta("dueno", EMPRESA.modulos),
        "GET /auth/yo": () => ({ estado: 200, cuerpo: { ...USUARIO, correoVerificado: false } }),
        "POST /auth/reenviar-verificacion": () => (reenvios++, { estado: 200, cuerpo: { ok: true } }),
      },
      { conSesionPrevia: true },
    );
    expect(
      await screen.findByText(`Confirma tu correo ${USUARIO.correo} con el enlace que te enviamos.`),
    ).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Reenviar correo" }));
    expect(await screen.findByText("Te reenviamos el correo de verificación.")).toBeInTheDocument();
    expect(reenvios).toBe(1);
    fireEvent.click(screen.getByRole("button", { name: "Ahora no" }));
    expect(screen.queryByText(/Confirma tu correo/)).toBeNull();
  });

  it("dentro del cascarón: los atajos globales navegan y una versión nueva se anuncia", async () => {
    const comandos: string[] = [];
    montarApp("/mas", cuenta("dueno", EMPRESA.modulos), {
      conSesionPrevia: true,
      inyectado: {
        invocar: async (c) => {
          comandos.push(c);
          if (c === "actualizacion_buscar") return { version: "1.4.0", notas: "Mejoras" };
          if (c === "llavero_leer") return null;
          return null;
        },
      },
    });
    expect(
      await screen.findByText("Hay una versión nueva de Tolvena (1.4.0). Instálala desde Ctrl K."),
    ).toBeInTheDocument();
    act(() => void window.dispatchEvent(new CustomEvent("tolvena:atajo", { detail: "nueva_venta" })));
    await waitFor(() => expect(ubicacion()).toBe("/vender"));
    act(() => void window.dispatchEvent(new CustomEvent("tolvena:atajo", { detail: "buscar" })));
    const entrada = await screen.findByPlaceholderText("¿Qué quieres hacer?");
    fireEvent.change(entrada, { target: { value: "actualizar" } });
    fireEvent.keyDown(entrada, { key: "Enter" });
    expect(
      await screen.findByText("Instalando la actualización. Tolvena se reiniciará."),
    ).toBeInTheDocument();
    await waitFor(() => expect(comandos).toContain("actualizacion_instalar"));
    expect(comandos.filter((c) => c === "actualizacion_buscar")).toHaveLength(1);
  });

  it("dentro del cascarón publica el estado de sincronización y los pendientes en la bandeja", async () => {
    const publicados: unknown[] = [];
    montarApp("/mas", cuenta("dueno", EMPRESA.modulos), {
      conSesionPrevia: true,
      inyectado: {
        invocar: async (c, a) => {
          if (c === "bandeja_estado") publicados.push(a);
          return null;
        },
      },
    });
    await screen.findByRole("navigation", { name: "Navegación principal" });
    await waitFor(() => expect(publicados.length).toBeGreaterThan(0));
    expect(publicados[0]).toEqual({
      estado: expect.stringMatching(/^(sincronizado|sincronizando|sin_conexion|error)$/),
      pendientes: 0,
    });
    expect(screen.getByText(/En línea|Reconectando…|Enviando|Sin conexión/)).toBeInTheDocument();
  });

  it("la ruta de sincronización muestra su vista", async () => {
    montarApp("/sincronizacion", cuenta("cajero", EMPRESA.modulos), { conSesionPrevia: true });
    expect(await screen.findByRole("heading", { level: 1, name: "Sincronización" })).toBeInTheDocument();
  });

  it("en / precarga el resumen del día, y la paleta responde con él", async () => {
    const app = montarApp(
      "/",
      {
        ...cuenta("dueno", EMPRESA.modulos),
        "GET /resumen/hoy": () => ({
          estado: 200,
          cuerpo: {
            ventasHoy: "845000.0000",
            ventasPorHora: [],
            porCobrar: "120000.0000",
            facturasPorVencer: 1,
            productosPorAgotarse: 3,
          },
        }),
      },
      { conSesionPrevia: true },
    );
    await screen.findByRole("navigation", { name: "Navegación principal" });
    await waitFor(() => expect(app.cache.getQueryData(["resumen", "hoy"])).toBeDefined());
    expect(app.s.contar("GET /resumen/hoy")).toBe(1);
    act(() => marco.abrirPaleta(true));
    fireEvent.change(await screen.findByPlaceholderText("¿Qué quieres hacer?"), {
      target: { value: "qué se agota" },
    });
    expect(screen.getByRole("option", { name: /Hay 3 productos por agotarse/ })).toBeInTheDocument();
  });

  it("en una sesión de soporte muestra el aviso con su hora de fin, sin el aviso de correo, y Terminar no llama al servicio", async () => {
    const exp = Math.floor(Date.now() / 1000) + 3600;
    const carga = btoa(JSON.stringify({ act: "Soporte Tolvena", exp, ro: true })).replace(/=+$/, "");
    const app = montarApp(
      "/mas",
      {
        ...cuenta("dueno", EMPRESA.modulos),
        "GET /auth/yo": () => ({ estado: 200, cuerpo: { usuario: USUARIO, correoVerificado: false } }),
      },
      { fragmento: `#sesion-soporte=cab.${carga}.firma` },
    );
    const hora = new Date(exp * 1000).toLocaleTimeString("es-CO", { timeStyle: "short" });
    expect(
      await screen.findByText(
        `Sesión de soporte de Soporte Tolvena: solo lectura, no se puede cambiar nada, hasta las ${hora}`,
      ),
    ).toBeInTheDocument();
    expect(screen.queryByText(/Confirma tu correo/)).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Terminar" }));
    await waitFor(() => expect(app.sesion.obtenerEstado().fase).toBe("anonima"));
    expect(app.s.contar("POST /auth/salir")).toBe(0);
    expect(app.s.contar("POST /auth/refrescar")).toBe(0);
  });
});
