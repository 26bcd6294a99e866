// Servicio de cuentas en memoria para las pruebas: responde por "MÉTODO /ruta" y anota cada petición.
export interface PeticionAnotada {
  metodo: string;
  ruta: string;
  cabeceras: Record<string, string>;
  cuerpo: unknown;
}
export type Respuesta = { estado: number; cuerpo?: unknown } | "sin_red";
export type Manejador = (p: PeticionAnotada) => Respuesta | Promise<Respuesta>;

export const EMPRESA = {
  id: "0190a0b0-0000-7000-8000-000000000001",
  nombre: "Tienda La Esquina",
  modulos: ["ventas", "inventario", "caja", "cartera", "compras"],
};
export const USUARIO = {
  id: "0190a0b0-0000-7000-8000-0000000000aa",
  empresaId: EMPRESA.id,
  nombre: "Ana Dueña",
  correo: "ana@ejemplo.co",
  rol: "dueno",
};
export const token = (n: number, segundos = 3600, extra: Record<string, unknown> = {}) => ({
  estado: 200,
  cuerpo: { accessToken: `acceso-${n}`, expiraEnSegundos: segundos, usuario: USUARIO, ...extra },
});

export function servicioFalso(rutas: Record<string, Manejador>) {
  const peticiones: PeticionAnotada[] = [];
  const fetchFalso: typeof fetch = async (url, init) => {
    const u = new URL(String(url), "http://local");
    const cabeceras: Record<string, string> = {};
    new Headers(init?.headers).forEach((v, k) => (cabeceras[k] = v));
    const p: PeticionAnotada = {
      metodo: init?.method ?? "GET",
      ruta: u.pathname.replace(/^\/api/, ""),
      cabeceras,
      // El cuerpo va como texto o, ya escrito, como bytes UTF-8.
      cuerpo: init?.body
        ? JSON.parse(ArrayBuffer.isView(init.body) ? new TextDecoder().decode(init.body) : String(init.body))
        : undefined,
    };
    peticiones.push(p);
    const m = rutas[`${p.metodo} ${p.ruta}`];
    const r: Respuesta = m
      ? await m(p)
      : { estado: 404, cuerpo: { codigo: "no_encontrado", mensaje: "No existe." } };
    if (r === "sin_red") throw new TypeError("Failed to fetch");
    return new Response(r.cuerpo === undefined ? null : JSON.stringify(r.cuerpo), { status: r.estado });
  };
  const contar = (clave: string) => peticiones.filter((p) => `${p.metodo} ${p.ruta}` === clave).length;
  return { fetch: fetchFalso, peticiones, rutas, contar };
}

/** Rutas de una cuenta sana: empresa, yo verificado y una bodega. */
export const rutasBase = (): Record<string, Manejador> => ({
  "GET /empresas/actual": () => ({ estado: 200, cuerpo: EMPRESA }),
  "GET /auth/yo": () => ({ estado: 200, cuerpo: { ...USUARIO, correoVerificado: true } }),
  "GET /bodegas": () => ({ estado: 200, cuerpo: [{ id: "bodega-1" }] }),
  "POST /auth/salir": () => ({ estado: 200, cuerpo: { ok: true } }),
});

export function almacenMemoria(inicial: string | null = null) {
  const a = {
    valor: inicial,
    borrados: 0,
    leer: async () => a.valor,
    guardar: async (v: string) => {
      a.valor = v;
    },
    borrar: async () => {
      a.borrados++;
      a.valor = null;
    },
  };
  return a;
}

export function localMemoria() {
  const m = new Map<string, string>();
  return {
    mapa: m,
    getItem: (k: string) => m.get(k) ?? null,
    setItem: (k: string, v: string) => void m.set(k, v),
    removeItem: (k: string) => void m.delete(k),
  };
}

export function ubicacionFalsa(hash = "") {
  const u = {
    hash,
    quitada: false,
    fragmento: () => u.hash,
    quitarFragmento: () => ((u.hash = ""), (u.quitada = true)),
  };
  return u;
}
