import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  crearSesion,
  MARCA_SESION_PREVIA,
  MOTIVO_VENCIDA,
  SESION_DEL_DISPOSITIVO,
  type OpcionesSesion,
} from "./sesion";
import {
  almacenMemoria,
  EMPRESA,
  localMemoria,
  rutasBase,
  servicioFalso,
  token,
  ubicacionFalsa,
  USUARIO,
  type Manejador,
} from "./servicioFalso.test-util";

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-03-01T15:00:00Z"));
});
afterEach(() => vi.useRealTimers());

function montar(rutas: Record<string, Manejador>, extra: Partial<OpcionesSesion> = {}) {
  const s = servicioFalso({ ...rutasBase(), ...rutas });
  const local = localMemoria();
  const sesion = crearSesion({
    urlApi: "http://servicio/api/",
    fetch: s.fetch,
    almacenLocal: local,
    ubicacion: ubicacionFalsa(),
    ...extra,
  });
  return { s, sesion, local };
}

/** Deja correr las promesas pendientes sin avanzar el reloj. */
const vaciar = () => vi.advanceTimersByTimeAsync(0);

describe("renovación del token", () => {
  it("un token de 30 s se renueva a los 5 s, no antes", async () => {
    let n = 0;
    const { s, sesion } = montar({
      "POST /auth/login": () => token(++n, 30),
      "POST /auth/refrescar": () => token(++n, 30),
    });
    await sesion.iniciar("ana@ejemplo.co", "clave1234");
    expect(sesion.obtenerToken()).toBe("acceso-1");
    await vi.advanceTimersByTimeAsync(4_999);
    expect(s.contar("POST /auth/refrescar")).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(s.contar("POST /auth/refrescar")).toBe(1);
    expect(sesion.obtenerToken()).toBe("acceso-2");
  });

  it("un token de una hora se renueva 60 s antes de vencer", async () => {
    let n = 0;
    const { s, sesion } = montar({
      "POST /auth/login": () => token(++n),
      "POST /auth/refrescar": () => token(++n),
    });
    await sesion.iniciar("ana@ejemplo.co", "clave1234");
    await vi.advanceTimersByTimeAsync(3_540_000 - 1);
    expect(s.contar("POST /auth/refrescar")).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(s.contar("POST /auth/refrescar")).toBe(1);
  });

  it("el temporizador, tokenVigente y un 401 comparten una sola renovación", async () => {
    let n = 0;
    let soltar!: () => void;
    const pendiente = new Promise<void>((r) => (soltar = r));
    const { s, sesion } = montar({
      "POST /auth/login": () => token(++n, 70),
      "POST /auth/refrescar": async () => {
        await pendiente;
        return token(++n, 3600);
      },
    });
    await sesion.iniciar("ana@ejemplo.co", "clave1234");
    await vi.advanceTimersByTimeAsync(10_000); // dispara el temporizador (70 s − 60 s)
    const vigente = sesion.tokenVigente();
    const por401 = sesion.renovarSesion();
    const directa = sesion.renovar();
    soltar();
    expect(await Promise.all([vigente, por401, directa])).toEqual(["acceso-2", true, true]);
    expect(s.contar("POST /auth/refrescar")).toBe(1);
    // un token fresco no se renueva
    expect(await sesion.tokenVigente()).toBe("acceso-2");
    expect(s.contar("POST /auth/refrescar")).toBe(1);
  });

  it("la renovación conserva la empresa y solo cambia el usuario", async () => {
    let n = 0;
    const { s, sesion } = montar({
      "POST /auth/login": () => token(++n),
      "POST /auth/refrescar": () => token(++n, 3600, { usuario: { ...USUARIO, nombre: "Ana María" } }),
    });
    await sesion.iniciar("ana@ejemplo.co", "clave1234");
    const empresasAntes = s.contar("GET /empresas/actual");
    expect(await sesion.renovar()).toBe(true);
    expect(sesion.obtenerEstado().usuario?.nombre).toBe("Ana María");
    expect(sesion.obtenerEstado().empresa?.nombre).toBe(EMPRESA.nombre);
    expect(s.contar("GET /empresas/actual")).toBe(empresasAntes);
  });

  it("sin red la sesión sigue activa y reintenta a los 60 s; otro rechazo la vence y borra la credencial", async () => {
    let n = 0;
    let respuesta: "sin_red" | "rechazo" = "sin_red";
    const almacen = almacenMemoria();
    const { s, sesion, local } = montar(
      {
        "POST /auth/login": () => token(++n, 3600, { refresco: "r-1" }),
        "POST /auth/refrescar": () =>
          respuesta === "sin_red"
            ? "sin_red"
            : { estado: 401, cuerpo: { codigo: "no_autorizado", mensaje: "x" } },
      },
      { almacen, tipoCliente: "escritorio" },
    );
    await sesion.iniciar("ana@ejemplo.co", "clave1234");
    expect(almacen.valor).toBe("r-1");
    expect(await sesion.renovar()).toBe(false);
    expect(sesion.obtenerEstado().fase).toBe("activa");
    expect(sesion.obtenerToken()).toBe("acceso-1");
    respuesta = "rechazo";
    await vi.advanceTimersByTimeAsync(59_999);
    expect(s.contar("POST /auth/refrescar")).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(s.contar("POST /auth/refrescar")).toBe(2);
    expect(sesion.obtenerEstado()).toMatchObject({
      fase: "expirada",
      motivo: "Tu sesión venció. Ingresa de nuevo para continuar.",
      usuario: null,
    });
    expect(sesion.obtenerToken()).toBeNull();
    expect(almacen.valor).toBeNull();
    expect(local.getItem(MARCA_SESION_PREVIA)).toBeNull();
    const refrescos = s.peticiones.filter((p) => p.ruta === "/auth/refrescar");
    expect(refrescos.map((p) => p.cabeceras["x-tolvena-refresh"])).toEqual(["r-1", "r-1"]);
    expect(refrescos.every((p) => p.cabeceras["x-tolvena-cliente"] === "escritorio")).toBe(true);
  });
});

describe("abrir la sesión", () => {
  it("guarda la credencial nueva (refresco gana a refreshToken), pone la marca y recuerda la bodega", async () => {
    const almacen = almacenMemoria();
    const { s, sesion, local } = montar(
      { "POST /auth/login": () => token(1, 3600, { refresco: "nuevo", refreshToken: "viejo" }) },
      { almacen },
    );
    await sesion.iniciar("ana@ejemplo.co", "clave1234");
    expect(almacen.valor).toBe("nuevo");
    expect(local.getItem(MARCA_SESION_PREVIA)).toBe("1");
    expect(local.getItem(`tolvena.bodega-principal.${EMPRESA.id}`)).toBe('"bodega-1"');
    expect(sesion.obtenerEstado()).toMatchObject({
      fase: "activa",
      debeCambiarClave: false,
      cuenta: { onboardingCompleto: true, correoVerificado: true },
      empresa: { id: EMPRESA.id, modosVenta: ["mostrador"], redondeoEfectivo: { paso: 50, modo: "cercano" } },
    });
    const login = s.peticiones.find((p) => p.ruta === "/auth/login")!;
    expect(login.cuerpo).toEqual({ correo: "ana@ejemplo.co", clave: "clave1234" });
    expect(login.cabeceras["x-tolvena-cliente"]).toBeUndefined();
    const empresa = s.peticiones.find((p) => p.ruta === "/empresas/actual")!;
    expect(empresa.cabeceras.authorization).toBe("Bearer acceso-1");
    expect(empresa.cabeceras["x-dispositivo-id"]).toBeUndefined();
  });

  it.each<[string, Record<string, Manejador>, Record<string, unknown>]>([
    [
      "el correo sin verificar se refleja en la cuenta",
      { "GET /auth/yo": () => ({ estado: 200, cuerpo: { ...USUARIO, correoVerificado: false } }) },
      { correoVerificado: false, onboardingCompleto: true },
    ],
    [
      "si falla leer la verificación queda en sí",
      { "GET /auth/yo": () => ({ estado: 500 }) },
      { correoVerificado: true },
    ],
    [
      "una empresa sin asistente completo lo refleja",
      { "GET /empresas/actual": () => ({ estado: 200, cuerpo: { ...EMPRESA, onboardingCompleto: false } }) },
      { onboardingCompleto: false },
    ],
    [
      "si falla leer las bodegas no pasa nada",
      { "GET /bodegas": () => "sin_red" },
      { correoVerificado: true },
    ],
  ])("%s", async (_n, rutas, cuenta) => {
    const { sesion } = montar({ "POST /auth/login": () => token(1), ...rutas });
    await sesion.iniciar("ana@ejemplo.co", "clave1234");
    expect(sesion.obtenerEstado().fase).toBe("activa");
    expect(sesion.obtenerEstado().cuenta).toMatchObject(cuenta);
  });

  it("credenciales malas: el error llega con el mensaje del servicio y el estado no cambia", async () => {
    const { sesion } = montar({
      "POST /auth/login": () => ({
        estado: 401,
        cuerpo: { codigo: "credenciales", mensaje: "Correo o clave incorrectos." },
      }),
    });
    await sesion.restaurar();
    const antes = sesion.obtenerEstado();
    await expect(sesion.iniciar("ana@ejemplo.co", "mala1234")).rejects.toMatchObject({
      message: "Correo o clave incorrectos.",
      estado: 401,
    });
    expect(sesion.obtenerEstado()).toBe(antes);
  });

  it("si leer la empresa falla, la sesión se descarta y el error pasa a quien llamó", async () => {
    const { sesion } = montar({
      "POST /auth/login": () => token(1),
      "GET /empresas/actual": () => ({ estado: 500 }),
    });
    await expect(sesion.iniciar("ana@ejemplo.co", "clave1234")).rejects.toMatchObject({
      message: "El servidor no está disponible ahora. Inténtalo en un momento.",
    });
    expect(sesion.obtenerEstado()).toMatchObject({ fase: "anonima", motivo: null });
    expect(sesion.obtenerToken()).toBeNull();
    await vi.advanceTimersByTimeAsync(10 * 3600_000);
  });

  it("una respuesta de token que no encaja es respuesta_invalida", async () => {
    const { sesion } = montar({
      "POST /auth/login": () => ({ estado: 200, cuerpo: { accessToken: "", expiraEnSegundos: 0 } }),
    });
    await expect(sesion.iniciar("ana@ejemplo.co", "clave1234")).rejects.toMatchObject({
      estado: 502,
      codigo: "respuesta_invalida",
      message: "El servidor respondió algo que no entendemos. Inténtalo en un momento.",
    });
  });

  it("con clave temporal queda activa sin empresa y cambiarClave abre la sesión de nuevo", async () => {
    const { s, sesion } = montar({
      "POST /auth/login": () => token(1, 3600, { debeCambiarClave: true }),
      "POST /auth/cambiar-clave": () => token(2),
    });
    await sesion.iniciar("ana@ejemplo.co", "temporal1");
    expect(sesion.obtenerEstado()).toMatchObject({ fase: "activa", empresa: null, debeCambiarClave: true });
    expect(s.contar("GET /empresas/actual")).toBe(0);
    await sesion.cambiarClave("temporal1", "MiClave2026");
    expect(s.peticiones.find((p) => p.ruta === "/auth/cambiar-clave")!.cuerpo).toEqual({
      claveActual: "temporal1",
      claveNueva: "MiClave2026",
    });
    expect(sesion.obtenerEstado()).toMatchObject({
      fase: "activa",
      debeCambiarClave: false,
      empresa: { id: EMPRESA.id },
    });
  });

  it("registrar envía aceptaTerminos y abre la sesión", async () => {
    const { s, sesion } = montar({ "POST /auth/registro": () => token(1, 3600, { nuevaCuenta: true }) });
    await sesion.registrar({ nombre: "Ana", correo: "ana@ejemplo.co", clave: "clave1234" });
    expect(s.peticiones.find((p) => p.ruta === "/auth/registro")!.cuerpo).toEqual({
      nombre: "Ana",
      correo: "ana@ejemplo.co",
      clave: "clave1234",
      aceptaTerminos: true,
    });
    expect(sesion.estaActiva()).toBe(true);
  });
});

describe("restaurar al arrancar", () => {
  it("sin marca ni credencial queda anónima sin pedir nada", async () => {
    const { s, sesion } = montar({});
    const a = sesion.restaurar();
    expect(sesion.restaurar()).toBe(a);
    await a;
    expect(sesion.obtenerEstado()).toMatchObject({ fase: "anonima", motivo: null });
    expect(s.peticiones).toEqual([]);
  });

  it("con la marca del navegador renueva con la cookie y queda activa", async () => {
    const { s, sesion, local } = montar({ "POST /auth/refrescar": () => token(5) });
    local.setItem(MARCA_SESION_PREVIA, "1");
    await sesion.restaurar();
    expect(sesion.obtenerEstado().fase).toBe("activa");
    expect(
      s.peticiones.find((p) => p.ruta === "/auth/refrescar")!.cabeceras["x-tolvena-refresh"],
    ).toBeUndefined();
  });

  it("arrancar sin red con credencial guardada queda anónima y la conserva; el siguiente arranque con red restaura", async () => {
    const almacen = almacenMemoria("r-guardada");
    const local = localMemoria();
    let conRed = false;
    const rutas = { "POST /auth/refrescar": (): ReturnType<Manejador> => (conRed ? token(7) : "sin_red") };
    const primera = montar(rutas, { almacen, almacenLocal: local });
    await primera.sesion.restaurar();
    expect(primera.sesion.obtenerEstado().fase).toBe("anonima");
    expect(almacen.valor).toBe("r-guardada");
    expect(almacen.borrados).toBe(0);

    conRed = true;
    const segunda = montar(rutas, { almacen, almacenLocal: local });
    await segunda.sesion.restaurar();
    expect(segunda.sesion.obtenerEstado()).toMatchObject({ fase: "activa", usuario: { id: USUARIO.id } });
    expect(segunda.s.peticiones[0]!.cabeceras["x-tolvena-refresh"]).toBe("r-guardada");
  });

  it("las respuestas se leen solo cuando el núcleo está listo, aunque la petición ya haya salido", async () => {
    let soltar!: () => void;
    const nucleo = new Promise<void>((r) => (soltar = r));
    const { s, sesion, local } = montar({ "POST /auth/refrescar": () => token(5) }, { antesDeLeer: nucleo });
    local.setItem(MARCA_SESION_PREVIA, "1");
    const restaurada = sesion.restaurar();
    await vaciar();
    expect(s.contar("POST /auth/refrescar")).toBe(1);
    expect(sesion.obtenerEstado().fase).toBe("iniciando");
    soltar();
    await restaurada;
    expect(sesion.obtenerEstado().fase).toBe("activa");
  });

  it("un rechazo al restaurar borra la credencial y queda anónima sin motivo", async () => {
    const almacen = almacenMemoria("r-vieja");
    const { sesion } = montar({ "POST /auth/refrescar": () => ({ estado: 401 }) }, { almacen });
    await sesion.restaurar();
    expect(sesion.obtenerEstado()).toMatchObject({ fase: "anonima", motivo: null });
    expect(almacen.valor).toBeNull();
  });

  it("si el llavero falla al leer, cuenta como nada guardado", async () => {
    const { s, sesion } = montar(
      {},
      {
        almacen: {
          leer: () => Promise.reject(new Error("llavero cerrado")),
          guardar: async () => {},
          borrar: async () => {},
        },
      },
    );
    await sesion.restaurar();
    expect(sesion.obtenerEstado().fase).toBe("anonima");
    expect(s.peticiones).toEqual([]);
  });
});

const b64url = (o: unknown) =>
  btoa(JSON.stringify(o)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
const tokenSoporte = (carga: unknown) => `cabecera.${b64url(carga)}.firma`;

describe("acceso de soporte", () => {
  const ahoraS = () => Math.floor(Date.now() / 1000);

  it.each<[string, () => string, Record<string, Manejador>, () => Record<string, unknown>]>([
    [
      "vencido",
      () => tokenSoporte({ act: "Soporte Tolvena", exp: ahoraS() - 10 }),
      {},
      () => ({ fase: "expirada", motivo: "El acceso de soporte venció o no es válido." }),
    ],
    [
      "ilegible",
      () => "no-es-un-token",
      {},
      () => ({ fase: "expirada", motivo: "El acceso de soporte venció o no es válido." }),
    ],
    [
      "sin actor",
      () => tokenSoporte({ exp: ahoraS() + 600 }),
      {},
      () => ({ fase: "expirada", motivo: "El acceso de soporte venció o no es válido." }),
    ],
    [
      "revocado en el servicio",
      () => tokenSoporte({ act: "Soporte Tolvena", exp: ahoraS() + 600 }),
      { "GET /auth/yo": () => ({ estado: 401 }) },
      () => ({ fase: "expirada", motivo: "El acceso de soporte venció o fue revocado." }),
    ],
    [
      "válido de solo lectura",
      () => ` ${tokenSoporte({ act: "Soporte Tolvena", exp: ahoraS() + 600, ro: true })} `,
      {},
      () => ({
        fase: "activa",
        soporte: { actor: "Soporte Tolvena", soloLectura: true, venceEn: (ahoraS() + 600) * 1000 },
      }),
    ],
  ])("enlace %s", async (_n, hacer, rutas, esperado) => {
    const ubicacion = ubicacionFalsa(`#sesion-soporte=${hacer()}`);
    const { s, sesion } = montar(rutas, { ubicacion });
    await sesion.restaurar();
    expect(ubicacion.quitada).toBe(true);
    expect(sesion.obtenerEstado()).toMatchObject(esperado());
    expect(s.contar("POST /auth/refrescar")).toBe(0);
  });

  it("usa el token de soporte, termina a su hora y salir no envía nada ni toca la credencial", async () => {
    const crudo = tokenSoporte({ act: "Soporte Tolvena", exp: ahoraS() + 600 });
    const almacen = almacenMemoria("r-escritorio");
    const { s, sesion } = montar({}, { ubicacion: ubicacionFalsa(`#sesion-soporte=${crudo}`), almacen });
    await sesion.restaurar();
    expect(s.peticiones.every((p) => p.cabeceras.authorization === `Bearer ${crudo}`)).toBe(true);
    expect(sesion.obtenerEstado().soporte?.soloLectura).toBe(false);
    expect(await sesion.renovar()).toBe(false);
    expect(await sesion.tokenVigente()).toBe(crudo);
    await vi.advanceTimersByTimeAsync(600_000);
    expect(sesion.obtenerEstado()).toMatchObject({
      fase: "expirada",
      motivo: "Terminó el acceso de soporte.",
    });

    const otroCrudo = tokenSoporte({ act: "Soporte Tolvena", exp: ahoraS() + 600 });
    const otra = montar({}, { ubicacion: ubicacionFalsa(`#sesion-soporte=${otroCrudo}`), almacen });
    await otra.sesion.restaurar();
    expect(otra.sesion.obtenerEstado().soporte).toBeDefined();
    const antes = otra.s.peticiones.length;
    await otra.sesion.salir();
    expect(otra.s.peticiones.length).toBe(antes);
    expect(almacen.valor).toBe("r-escritorio");
    expect(otra.sesion.obtenerEstado().fase).toBe("anonima");
  });
});

describe("salir", () => {
  it("avisa al servicio con la credencial, la borra, quita la marca y detiene el temporizador", async () => {
    let n = 0;
    const almacen = almacenMemoria();
    const { s, sesion, local } = montar(
      {
        "POST /auth/login": () => token(++n, 3600, { refresco: "r-9" }),
        "POST /auth/salir": () => "sin_red",
      },
      { almacen },
    );
    await sesion.iniciar("ana@ejemplo.co", "clave1234");
    const estados: string[] = [];
    sesion.suscribir(() => estados.push(sesion.obtenerEstado().fase));
    await sesion.salir();
    expect(s.peticiones.find((p) => p.ruta === "/auth/salir")!.cabeceras["x-tolvena-refresh"]).toBe("r-9");
    expect(almacen.valor).toBeNull();
    expect(local.getItem(MARCA_SESION_PREVIA)).toBeNull();
    expect(estados).toEqual(["anonima"]);
    await vi.advanceTimersByTimeAsync(4 * 3600_000);
    expect(s.contar("POST /auth/refrescar")).toBe(0);
  });
});

describe("cuenta", () => {
  it("refrescarCuenta conserva la verificación previa si falla leerla", async () => {
    let yo: "no" | "falla" = "no";
    const { sesion } = montar({
      "POST /auth/login": () => token(1),
      "GET /auth/yo": () =>
        yo === "no" ? { estado: 200, cuerpo: { ...USUARIO, correoVerificado: false } } : { estado: 503 },
    });
    await sesion.iniciar("ana@ejemplo.co", "clave1234");
    yo = "falla";
    await sesion.refrescarCuenta();
    expect(sesion.obtenerEstado().cuenta.correoVerificado).toBe(false);
  });

  it("proveedores deja los que tienen clientId y da lista vacía si falla", async () => {
    const bien = montar({
      "GET /auth/proveedores": () => ({
        estado: 200,
        cuerpo: {
          proveedores: [
            { proveedor: "google", clientId: "g-1" },
            { proveedor: "apple", clientId: "" },
          ],
        },
      }),
    });
    expect(await bien.sesion.proveedores()).toEqual([
      { id: "google", clienteId: "g-1" },
      { id: "apple", clienteId: "" },
    ]);
    const mal = montar({ "GET /auth/proveedores": () => "sin_red" });
    expect(await mal.sesion.proveedores()).toEqual([]);
    await vaciar();
  });
});

describe("arranque sin red con una sesión previa en el dispositivo", () => {
  type Red = "sin_red" | "con_red" | "rechazo";
  /** Ingresa con red, y arma un segundo arranque sobre el mismo dispositivo con la red indicada. */
  async function dispositivoConSesion() {
    let red: Red = "con_red";
    let n = 0;
    const volverLaRed = new Set<() => void>();
    const local = localMemoria();
    const rutas: Record<string, Manejador> = {
      "POST /auth/login": () => token(++n),
      "POST /auth/refrescar": () =>
        red === "con_red"
          ? token(++n)
          : red === "sin_red"
            ? "sin_red"
            : { estado: 401, cuerpo: { codigo: "no_autorizado", mensaje: "x" } },
    };
    const primera = montar(rutas, { almacenLocal: local });
    await primera.sesion.iniciar("ana@ejemplo.co", "clave1234");
    const arrancar = (r: Red) => {
      red = r;
      return montar(rutas, {
        almacenLocal: local,
        alVolverLaRed: (f) => (volverLaRed.add(f), () => void volverLaRed.delete(f)),
      });
    };
    const fijarRed = (r: Red) => {
      red = r;
      for (const f of [...volverLaRed]) f();
    };
    const cambiarRed = (r: Red) => void (red = r);
    return { primera, arrancar, fijarRed, cambiarRed, local, volverLaRed };
  }

  it("abre la sesión guardada sin token, pide token al volver la red y vuelve a leer la empresa", async () => {
    const d = await dispositivoConSesion();
    const { s, sesion } = d.arrancar("sin_red");
    await sesion.restaurar();
    expect(sesion.obtenerEstado()).toMatchObject({
      fase: "activa",
      usuario: { id: USUARIO.id },
      empresa: { id: EMPRESA.id, nombre: EMPRESA.nombre },
      debeCambiarClave: false,
    });
    expect(sesion.obtenerToken()).toBeNull();
    // Sin red, pedir el token vuelve a intentar y sigue sin token, con la sesión abierta.
    expect(await sesion.tokenVigente()).toBeNull();
    expect(sesion.obtenerEstado().fase).toBe("activa");
    expect(s.contar("GET /empresas/actual")).toBe(0);

    d.fijarRed("con_red");
    await vaciar();
    expect(sesion.obtenerToken()).toMatch(/^acceso-/);
    expect(s.contar("GET /empresas/actual")).toBe(1);
    expect(d.volverLaRed.size).toBe(0);
    expect(sesion.obtenerEstado()).toMatchObject({ fase: "activa", usuario: { id: USUARIO.id } });
  });

  it("sin aviso de red, el reintento de los 60 s trae el token", async () => {
    const d = await dispositivoConSesion();
    const { s, sesion } = d.arrancar("sin_red");
    await sesion.restaurar();
    const antes = s.contar("POST /auth/refrescar");
    d.fijarRed("sin_red");
    await vaciar();
    expect(sesion.obtenerToken()).toBeNull();
    d.cambiarRed("con_red");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(s.contar("POST /auth/refrescar")).toBeGreaterThan(antes);
    expect(sesion.obtenerToken()).toMatch(/^acceso-/);
  });

  it("si al volver la red el servicio rechaza la credencial, la sesión vence y se olvida", async () => {
    const d = await dispositivoConSesion();
    const { sesion } = d.arrancar("sin_red");
    await sesion.restaurar();
    d.fijarRed("rechazo");
    await vaciar();
    expect(sesion.obtenerEstado()).toMatchObject({ fase: "expirada", motivo: MOTIVO_VENCIDA, usuario: null });
    expect(d.local.getItem(SESION_DEL_DISPOSITIVO)).toBeNull();
    const otra = d.arrancar("sin_red");
    await otra.sesion.restaurar();
    expect(otra.sesion.obtenerEstado().fase).toBe("anonima");
  });

  it.each([
    [
      "después de salir",
      async (d: Awaited<ReturnType<typeof dispositivoConSesion>>) => d.primera.sesion.salir(),
    ],
    [
      "con lo guardado dañado",
      async (d: Awaited<ReturnType<typeof dispositivoConSesion>>) =>
        void d.local.setItem(SESION_DEL_DISPOSITIVO, "{no es json"),
    ],
    [
      "con lo guardado de otra empresa",
      async (d: Awaited<ReturnType<typeof dispositivoConSesion>>) => {
        const g = JSON.parse(d.local.getItem(SESION_DEL_DISPOSITIVO)!) as { empresa: { id: string } };
        g.empresa.id = "otra";
        d.local.setItem(SESION_DEL_DISPOSITIVO, JSON.stringify(g));
      },
    ],
  ])("un arranque sin red %s queda anónimo", async (_caso, preparar) => {
    const d = await dispositivoConSesion();
    expect(d.local.getItem(SESION_DEL_DISPOSITIVO)).not.toBeNull();
    await preparar(d);
    const { sesion } = d.arrancar("sin_red");
    await sesion.restaurar();
    expect(sesion.obtenerEstado().fase).toBe("anonima");
    expect(sesion.obtenerToken()).toBeNull();
  });

  it("una sesión de soporte no se guarda para arrancar sin red", async () => {
    const local = localMemoria();
    const medio = btoa(JSON.stringify({ act: "Soporte", exp: Date.now() / 1000 + 3600, ro: true }));
    const { sesion } = montar(
      {},
      { almacenLocal: local, ubicacion: ubicacionFalsa(`#sesion-soporte=a.${medio}.b`) },
    );
    await sesion.restaurar();
    expect(sesion.obtenerEstado()).toMatchObject({ fase: "activa", soporte: { actor: "Soporte" } });
    expect(local.getItem(SESION_DEL_DISPOSITIVO)).toBeNull();
  });
});
