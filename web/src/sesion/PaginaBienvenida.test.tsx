import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { montarApp } from "../marco/montarPrueba.test-util";
import { token } from "./servicioFalso.test-util";

afterEach(cleanup);

const ubicacion = () => screen.getByTestId("ubicacion").textContent;
const escribir = (etiqueta: string | RegExp, valor: string) =>
  fireEvent.change(screen.getByLabelText(etiqueta), { target: { value: valor } });
const PROVEEDORES = {
  "GET /auth/proveedores": () => ({
    estado: 200,
    cuerpo: {
      proveedores: [
        { proveedor: "google", clientId: "g-123" },
        { proveedor: "apple", clientId: "" },
      ],
    },
  }),
};

describe("ingresar", () => {
  it("muestra los mensajes del formulario vacío y del correo mal escrito", async () => {
    montarApp("/ingreso");
    fireEvent.click(await screen.findByRole("button", { name: "Ingresar" }));
    expect(screen.getByText("Escribe tu correo.")).toBeInTheDocument();
    expect(screen.getByText("Escribe tu contraseña.")).toBeInTheDocument();
    escribir("Correo", "ana@ejemplo");
    fireEvent.click(screen.getByRole("button", { name: "Ingresar" }));
    expect(screen.getByText("Ese correo no parece válido.")).toBeInTheDocument();
  });

  it.each([
    ["/ingreso?redirigir=//otro-sitio", "/"],
    ["/ingreso?redirigir=/caja", "/caja"],
    ["/ingreso?redirigir=/ingreso", "/"],
    ["/ingreso", "/"],
  ])("%s termina en %s", async (camino, destino) => {
    const app = montarApp(camino, { "POST /auth/login": () => token(1) });
    await screen.findByLabelText("Correo");
    escribir("Correo", "  ana@ejemplo.co ");
    escribir("Contraseña", "clave1234");
    fireEvent.click(await screen.findByRole("button", { name: "Ingresar" }));
    await waitFor(() => expect(ubicacion()).toBe(destino));
    expect(app.s.peticiones.find((p) => p.ruta === "/auth/login")?.cuerpo).toEqual({
      correo: "ana@ejemplo.co",
      clave: "clave1234",
    });
  });

  it("una falla del servicio se muestra y el formulario queda lleno", async () => {
    montarApp("/ingreso", {
      "POST /auth/login": () => ({
        estado: 401,
        cuerpo: { codigo: "credenciales", mensaje: "Correo o clave incorrectos." },
      }),
    });
    await screen.findByLabelText("Correo");
    escribir("Correo", "ana@ejemplo.co");
    escribir("Contraseña", "mala1234");
    fireEvent.click(await screen.findByRole("button", { name: "Ingresar" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Correo o clave incorrectos.");
    expect(screen.getByLabelText("Correo")).toHaveValue("ana@ejemplo.co");
    expect(ubicacion()).toBe("/ingreso");
  });

  it("el botón Mostrar deja ver la clave", async () => {
    montarApp("/ingreso");
    const campo = await screen.findByLabelText("Contraseña");
    expect(campo).toHaveAttribute("type", "password");
    fireEvent.click(screen.getByRole("button", { name: "Mostrar la clave escrita" }));
    expect(campo).toHaveAttribute("type", "text");
    expect(screen.getByRole("button", { name: "Ocultar la clave escrita" })).toHaveTextContent("Ocultar");
  });
});

describe("crear cuenta", () => {
  it("todos los errores a la vez, luego se revalida con cada cambio", async () => {
    montarApp("/registro");
    fireEvent.click(await screen.findByRole("button", { name: "Crear mi cuenta" }));
    for (const m of [
      "Escribe tu nombre.",
      "Escribe tu correo.",
      "Escribe una clave.",
      "Acepta los términos para crear tu cuenta.",
    ])
      expect(screen.getByText(m)).toBeInTheDocument();
    escribir("Contraseña", "abc");
    expect(screen.getByText("La clave necesita al menos 8 caracteres.")).toBeInTheDocument();
    escribir("Contraseña", "abcdefghij");
    expect(screen.getByText("Mezcla al menos una letra y un número.")).toBeInTheDocument();
    expect(screen.getByText("Escribe tu nombre.")).toBeInTheDocument();
  });

  it("al salir del correo se valida solo ese campo; la lista de reglas aparece al escribir", async () => {
    montarApp("/registro");
    const correo = await screen.findByLabelText("Correo");
    expect(screen.queryByRole("list", { name: "Reglas de la clave" })).toBeNull();
    fireEvent.change(correo, { target: { value: "ana@" } });
    fireEvent.blur(correo);
    expect(screen.getByText("Ese correo no parece válido.")).toBeInTheDocument();
    expect(screen.queryByText("Escribe tu nombre.")).toBeNull();
    escribir("Contraseña", "Abcdefgh12#x");
    const reglas = screen.getByRole("list", { name: "Reglas de la clave" });
    expect(
      within(reglas)
        .getAllByRole("listitem")
        .map((li) => li.textContent),
    ).toEqual(["✓ Al menos 8 caracteres (cumplida)", "✓ Una letra (cumplida)", "✓ Un número (cumplida)"]);
    expect(screen.getByText("Clave fuerte")).toBeInTheDocument();
  });

  it("registra con los datos recortados y va a /", async () => {
    const app = montarApp("/registro", { "POST /auth/registro": () => token(1) });
    await screen.findByLabelText("Tu nombre");
    escribir("Tu nombre", "  Ana  ");
    escribir("Correo", " ana@ejemplo.co ");
    escribir("Contraseña", "clave1234");
    fireEvent.click(await screen.findByRole("checkbox"));
    fireEvent.click(screen.getByRole("button", { name: "Crear mi cuenta" }));
    await waitFor(() => expect(ubicacion()).toBe("/"));
    expect(app.s.peticiones.find((p) => p.ruta === "/auth/registro")?.cuerpo).toEqual({
      nombre: "Ana",
      correo: "ana@ejemplo.co",
      clave: "clave1234",
      aceptaTerminos: true,
    });
  });

  it("cambiar de vista no conserva lo escrito", async () => {
    montarApp("/ingreso");
    await screen.findByLabelText("Correo");
    escribir("Correo", "ana@ejemplo.co");
    fireEvent.mouseDown(await screen.findByRole("tab", { name: "Crear cuenta" }));
    expect(await screen.findByRole("heading", { name: "Crea tu cuenta" })).toBeInTheDocument();
    expect(screen.getByLabelText("Correo")).toHaveValue("");
  });
});

describe("recuperar y restablecer", () => {
  it("la confirmación del enlace es la misma exista o no la cuenta", async () => {
    const app = montarApp("/ingreso", {
      "POST /auth/recuperar": () => ({ estado: 200, cuerpo: { ok: true } }),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Olvidé mi clave" }));
    expect(screen.getByRole("heading", { name: "Recupera tu clave" })).toBeInTheDocument();
    escribir("Correo de tu cuenta", " nadie@ejemplo.co ");
    fireEvent.click(screen.getByRole("button", { name: "Enviarme el enlace" }));
    expect(
      await screen.findByText(
        "Si hay una cuenta con nadie@ejemplo.co, te enviamos un enlace para crear una clave nueva. Revisa también la carpeta de correo no deseado.",
      ),
    ).toBeInTheDocument();
    expect(app.s.peticiones.find((p) => p.ruta === "/auth/recuperar")?.cuerpo).toEqual({
      correo: "nadie@ejemplo.co",
    });
    fireEvent.click(screen.getByRole("button", { name: "Volver a ingresar" }));
    expect(screen.getByRole("heading", { name: "Bienvenida de nuevo" })).toBeInTheDocument();
  });

  it("/ingreso?restablecer= abre la clave nueva sin selector ni proveedores y no ingresa", async () => {
    const app = montarApp("/ingreso?restablecer=codigo-de-prueba-1234567", {
      ...PROVEEDORES,
      "POST /auth/restablecer": () => ({ estado: 200, cuerpo: { ok: true } }),
    });
    expect(await screen.findByRole("heading", { name: "Crea una clave nueva" })).toBeInTheDocument();
    expect(screen.queryByRole("tablist")).toBeNull();
    expect(app.s.contar("GET /auth/proveedores")).toBe(0);
    escribir("Clave nueva", "corta");
    fireEvent.click(screen.getByRole("button", { name: "Guardar mi clave" }));
    expect(screen.getByText("La clave necesita al menos 8 caracteres.")).toBeInTheDocument();
    escribir("Clave nueva", "nuevaClave1");
    expect(screen.queryByText("La clave necesita al menos 8 caracteres.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Guardar mi clave" }));
    expect(
      await screen.findByText("Listo, cambiaste tu clave. Ya puedes ingresar con la nueva."),
    ).toBeInTheDocument();
    expect(app.s.peticiones.find((p) => p.ruta === "/auth/restablecer")?.cuerpo).toEqual({
      token: "codigo-de-prueba-1234567",
      clave: "nuevaClave1",
    });
    expect(app.sesion.obtenerEstado().fase).toBe("anonima");
  });

  it("/restablecer sin código no muestra formulario", async () => {
    montarApp("/restablecer");
    expect(await screen.findByRole("heading", { name: "Crea una clave nueva" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Guardar mi clave" })).toBeNull();
  });
});

describe("proveedores", () => {
  it("en un navegador muestra solo los que tienen cliente, seguidos del separador", async () => {
    montarApp("/ingreso", PROVEEDORES);
    expect(await screen.findByRole("button", { name: "Continuar con Google" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Continuar con Apple" })).toBeNull();
    expect(screen.getByText("o con tu correo")).toBeInTheDocument();
  });

  it("la credencial sale de la identidad del contexto y abre la sesión con ella", async () => {
    const pedidas: string[] = [];
    const app = montarApp(
      "/ingreso",
      { ...PROVEEDORES, "POST /auth/oauth": () => token(7) },
      {
        identidad: {
          obtenerCredencial: async (proveedor, clienteId) => {
            pedidas.push(`${proveedor} ${clienteId}`);
            return { idToken: "credencial-google", nonce: "0123456789abcdef0123456789abcdef" };
          },
        },
      },
    );
    fireEvent.click(await screen.findByRole("button", { name: "Continuar con Google" }));
    await waitFor(() => expect(app.sesion.obtenerEstado().fase).toBe("activa"));
    expect(pedidas).toEqual(["google g-123"]);
    const oauth = app.s.peticiones.find((p) => p.ruta === "/auth/oauth");
    expect(oauth?.cuerpo).toMatchObject({ proveedor: "google", idToken: "credencial-google" });
  });

  it("dentro del cascarón nunca hay botones de proveedor", async () => {
    const app = montarApp("/ingreso", PROVEEDORES, { inyectado: { invocar: async () => null } });
    expect(await screen.findByRole("heading", { name: "Bienvenida de nuevo" })).toBeInTheDocument();
    expect(screen.queryByText(/Continuar con/)).toBeNull();
    expect(app.s.contar("GET /auth/proveedores")).toBe(0);
  });

  it("si la lista falla no se muestra nada", async () => {
    const app = montarApp("/registro", { "GET /auth/proveedores": () => "sin_red" });
    await waitFor(() => expect(app.s.contar("GET /auth/proveedores")).toBe(1));
    expect(screen.queryByText("o con tu correo")).toBeNull();
  });
});

describe("verificar correo", () => {
  it.each<[string, Record<string, () => { estado: number; cuerpo?: unknown }>, string, string | null]>([
    [
      "/verificar-correo",
      {},
      "No pudimos verificar tu correo",
      "El enlace está incompleto. Pide uno nuevo desde la aplicación.",
    ],
    [
      "/verificar-correo?token=abcdefghijklmnopqrstuvwxyz",
      { "POST /auth/verificar-correo": () => ({ estado: 200, cuerpo: { ok: true } }) },
      "Correo verificado",
      null,
    ],
    [
      "/verificar-correo?token=abcdefghijklmnopqrstuvwxyz",
      {
        "POST /auth/verificar-correo": () => ({
          estado: 400,
          cuerpo: { codigo: "token", mensaje: "El enlace venció." },
        }),
      },
      "No pudimos verificar tu correo",
      "El enlace venció.",
    ],
  ])("%s", async (camino, rutas, titulo, mensaje) => {
    montarApp(camino, rutas);
    expect(await screen.findByRole("heading", { name: titulo })).toBeInTheDocument();
    if (mensaje) expect(screen.getByRole("alert")).toHaveTextContent(mensaje);
    fireEvent.click(screen.getByRole("button", { name: "Continuar" }));
    await waitFor(() => expect(ubicacion()).toBe("/portada"));
  });
});
