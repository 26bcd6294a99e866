import { describe, expect, it } from "vitest";
import { Cancelado, conMicrosoft, nuevoNonce, type EntornoMicrosoft } from "./identidad";
import { leerRetorno } from "./PaginaRetornoProveedor";

/** Entorno de ventana emergente controlado a mano: mensajes, sondeos y esperas se disparan desde la prueba. */
function entorno(bloqueada = false) {
  const ventana = { closed: false };
  let oyente: ((e: MessageEvent) => void) | null = null;
  let sondeo: (() => void) | null = null;
  const esperas: (() => void)[] = [];
  const abiertas: { url: string; nombre: string }[] = [];
  const e: EntornoMicrosoft = {
    origen: "https://tolvena.local",
    abrir: (url, nombre) => (abiertas.push({ url, nombre }), bloqueada ? null : ventana),
    escuchar: (f) => ((oyente = f), () => (oyente = null)),
    cada: (f) => ((sondeo = f), () => (sondeo = null)),
    luego: (f) => void esperas.push(f),
  };
  return {
    e,
    ventana,
    abiertas,
    mensaje: (data: unknown, origin = "https://tolvena.local") => oyente?.({ data, origin } as MessageEvent),
    sondear: () => sondeo?.(),
    esperar: () => esperas.splice(0).forEach((f) => f()),
    escuchando: () => oyente !== null,
  };
}

describe("ingreso con Microsoft en ventana emergente", () => {
  it("abre la ventana con los parámetros del flujo", () => {
    const x = entorno();
    void conMicrosoft("cliente-1", "n".repeat(32), "s".repeat(32), x.e);
    const u = new URL(x.abiertas[0]!.url);
    expect(x.abiertas[0]!.nombre).toBe("tolvena-microsoft");
    expect(u.origin + u.pathname).toBe("https://login.microsoftonline.com/common/oauth2/v2.0/authorize");
    expect(Object.fromEntries(u.searchParams)).toEqual({
      client_id: "cliente-1",
      response_type: "id_token",
      response_mode: "fragment",
      redirect_uri: "https://tolvena.local/retorno-proveedor",
      scope: "openid profile email",
      nonce: "n".repeat(32),
      state: "s".repeat(32),
    });
  });

  it("cerrar la ventana justo después de mandar el mensaje igual ingresa", async () => {
    const x = entorno();
    const p = conMicrosoft("c", "nonce-1234", "estado-1", x.e);
    x.ventana.closed = true;
    x.sondear(); // se ve cerrada: espera 600 ms más
    x.mensaje({ tipo: "tolvena-retorno-proveedor", idToken: "id-token-largo", state: "estado-1" });
    x.esperar();
    await expect(p).resolves.toEqual({ idToken: "id-token-largo", nonce: "nonce-1234" });
    expect(x.escuchando()).toBe(false);
  });

  it("cerrada sin mensaje es una cancelación", async () => {
    const x = entorno();
    const p = conMicrosoft("c", "n", "e", x.e);
    x.ventana.closed = true;
    x.sondear();
    x.esperar();
    await expect(p).rejects.toBeInstanceOf(Cancelado);
  });

  it.each([
    [{ tipo: "tolvena-retorno-proveedor", idToken: "t", state: "otro" }],
    [{ tipo: "tolvena-retorno-proveedor", idToken: null, state: "e" }],
  ])("mensaje %j falla con el texto de Microsoft", async (data) => {
    const x = entorno();
    const p = conMicrosoft("c", "n", "e", x.e);
    x.mensaje(data);
    await expect(p).rejects.toThrow("Microsoft no completó el ingreso. Inténtalo de nuevo.");
  });

  it("ignora mensajes de otro origen o de otro tipo", async () => {
    const x = entorno();
    const p = conMicrosoft("c", "n", "e", x.e);
    x.mensaje({ tipo: "tolvena-retorno-proveedor", idToken: "malo", state: "e" }, "https://otro.sitio");
    x.mensaje({ tipo: "otra-cosa", idToken: "malo", state: "e" });
    x.mensaje({ tipo: "tolvena-retorno-proveedor", idToken: "bueno", state: "e" });
    await expect(p).resolves.toMatchObject({ idToken: "bueno" });
  });

  it("una ventana bloqueada falla con su mensaje", async () => {
    await expect(conMicrosoft("c", "n", "e", entorno(true).e)).rejects.toThrow(
      "El navegador bloqueó la ventana de Microsoft. Permítela e intenta.",
    );
  });

  it("el receptor lee id_token y state del fragmento", () => {
    expect(leerRetorno("#id_token=abc.def&state=123")).toEqual({ idToken: "abc.def", state: "123" });
    expect(leerRetorno("")).toEqual({ idToken: null, state: null });
  });

  it("el nonce son 32 dígitos hexadecimales en minúscula", () => {
    expect(nuevoNonce(() => new Uint8Array(16).fill(0xab))).toBe("ab".repeat(16));
    expect(nuevoNonce()).toMatch(/^[0-9a-f]{32}$/);
  });
});
