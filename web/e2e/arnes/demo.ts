// Lo común de las pruebas de punta a punta sobre la empresa de demostración: el servicio real con
// --demo (uno por proceso de pruebas), las cuentas que imprime al sembrar, un cliente directo de la
// API para preparar y verificar, y los gestos del cajero en la vista de vender.
import { test as base, expect as expectBase, type Page, type Request } from "@playwright/test";
import { arrancarServicio, vigilar, type Servicio } from "../servicio";
import { visitaConocidaEn } from "./visita";

export interface CuentaDemo {
  correo: string;
  clave: string;
}

/** Las cuentas que el servicio imprime al sembrar la demostración, por rol. */
export function cuentasDemo(salida: string): Map<string, CuentaDemo> {
  const m = new Map<string, CuentaDemo>();
  for (const l of salida.matchAll(/^\s+(\w+): (\S+@\S+)\s+clave: (\S+)$/gm))
    m.set(l[1]!, { correo: l[2]!, clave: l[3]! });
  return m;
}

// Margen amplio para las esperas por condición: la máquina de pruebas puede estar cargada.
export const expect = expectBase.configure({ timeout: 20_000 });

/** Fallas esperadas mientras el navegador está sin conexión, y las peticiones que corta una recarga. */
export const esperada = (p: string) =>
  p.includes("ERR_INTERNET_DISCONNECTED") || p.endsWith("net::ERR_ABORTED") || p.includes("Failed to fetch");

export type ServicioDemo = Servicio & { cuentas: Map<string, CuentaDemo> };

export async function arrancarDemo(): Promise<ServicioDemo & { parar: () => Promise<void> }> {
  const s = await arrancarServicio(["--demo"]);
  await expect.poll(() => cuentasDemo(s.salida()).size, { timeout: 10_000 }).toBe(6);
  return { ...s, cuentas: cuentasDemo(s.salida()) };
}

// Un servicio con datos propios por prueba: las pruebas de archivos distintos corren en el mismo
// proceso y no deben ver las ventas ni los turnos de las otras.
export const test = base.extend<{
  problemas: string[];
  servicio: ServicioDemo;
  primeraVisita: boolean;
  visita: void;
}>({
  primeraVisita: [false, { option: true }],
  visita: [
    async ({ browser, context, primeraVisita }, usar) => {
      const dejar = primeraVisita ? () => undefined : await visitaConocidaEn(browser, context);
      await usar();
      dejar();
    },
    { auto: true },
  ],
  // eslint-disable-next-line no-empty-pattern
  servicio: async ({}, usar) => {
    const s = await arrancarDemo();
    await usar(s);
    await s.parar();
  },
  // Depende del servicio para que este se apague después de revisar la página y de cerrarla: si
  // se apagara antes, las peticiones que la página aún tiene en curso fallarían como problemas.
  problemas: [
    // eslint-disable-next-line @typescript-eslint/no-unused-vars
    async ({ page, servicio }, usar) => {
      const problemas = vigilar(page);
      await usar(problemas);
      const sinConexion = problemas.some((p) => p.includes("ERR_INTERNET_DISCONNECTED"));
      const restantes = problemas.filter(
        (p) => !esperada(p) && !(sinConexion && p.startsWith("consola: Failed to load resource")),
      );
      expect(restantes, "errores de consola o peticiones fallidas").toEqual([]);
    },
    { auto: true },
  ],
});

/** Cliente directo del servicio con la sesión de una cuenta (para preparar y verificar). */
export async function clienteApi(url: string, cuenta: CuentaDemo) {
  const r = await fetch(`${url}/api/auth/login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ correo: cuenta.correo, clave: cuenta.clave }),
  });
  const { accessToken } = (await r.json()) as { accessToken: string };
  const pedir = async <T>(ruta: string, init: RequestInit = {}): Promise<T> => {
    const res = await fetch(`${url}/api${ruta}`, {
      ...init,
      headers: {
        authorization: `Bearer ${accessToken}`,
        "content-type": "application/json",
        ...init.headers,
      },
    });
    if (!res.ok) throw new Error(`${ruta}: ${res.status} ${await res.text()}`);
    return (await res.json()) as T;
  };
  async function todo<T>(ruta: string): Promise<T[]> {
    const r: T[] = [];
    for (let pagina = 1; ; pagina++) {
      const sep = ruta.includes("?") ? "&" : "?";
      const p = await pedir<{ datos: T[]; hayMas: boolean }>(`${ruta}${sep}limite=200&pagina=${pagina}`);
      r.push(...p.datos);
      if (!p.hayMas) return r;
    }
  }
  return { pedir, todo };
}
export type ClienteApi = Awaited<ReturnType<typeof clienteApi>>;

export async function ingresar(page: Page, cuenta: CuentaDemo) {
  await page.getByLabel("Correo", { exact: true }).fill(cuenta.correo);
  await page.getByLabel("Contraseña", { exact: true }).fill(cuenta.clave);
  await page.getByRole("button", { name: "Ingresar", exact: true }).click();
}

export const ficha = (page: Page, nombre: string) =>
  page.getByRole("button", { name: new RegExp(`^${nombre.replace(/[()]/g, "\\$&")}(,|$)`) });

/** Busca el producto por nombre y toca su ficha (la cuadrícula solo dibuja las filas a la vista). */
export async function tocar(page: Page, nombre: string) {
  await page.getByLabel("Buscar un producto").fill(nombre);
  await ficha(page, nombre).click();
  await page.getByLabel("Buscar un producto").fill("");
}

/** Escribe el código como un lector de teclado: teclas seguidas y Enter, fuera de todo campo. */
export async function escanear(page: Page, codigo: string) {
  await page.locator("h1", { hasText: "Vender" }).click();
  await page.keyboard.type(codigo, { delay: 0 });
  await page.keyboard.press("Enter");
}

/** Abre la hoja de cobro; si la caja está cerrada, la abre en cero desde el diálogo del turno. */
export async function abrirCobro(page: Page) {
  await page.getByRole("button", { name: /^Cobrar \$/ }).click();
  const turno = page.getByRole("dialog", { name: "Abre la caja para cobrar" });
  const hoja = page.getByRole("dialog", { name: "Cobrar la venta" });
  await expect(turno.or(hoja)).toBeVisible();
  if (await turno.isVisible()) await turno.getByRole("button", { name: "Abrir con $0" }).click();
  await expect(hoja).toBeVisible();
  return hoja;
}

/**
 * Captura lo que la página manda a imprimir: en cada marco (también en el marco oculto de
 * impresión), `print` guarda el HTML del documento en la ventana de arriba en vez de abrir el
 * diálogo del sistema.
 */
export async function capturarImpresiones(page: Page) {
  await page.addInitScript(() => {
    const w = window as unknown as { __impresiones?: string[] };
    if (window === window.top) w.__impresiones = [];
    window.print = () => {
      const arriba = window.top as unknown as { __impresiones: string[] };
      arriba.__impresiones.push(document.documentElement.outerHTML);
    };
  });
  return () => page.evaluate(() => (window as unknown as { __impresiones: string[] }).__impresiones);
}

/** Los comandos que la página entrega al servicio, por id (una entrega repetida no cuenta dos veces). */
export function comandosEnviados(page: Page) {
  const porId = new Map<string, string>();
  page.on("request", (r: Request) => {
    if (r.method() !== "POST" || !r.url().endsWith("/sync/comandos")) return;
    const cuerpo = r.postDataJSON() as { comandos: { id: string; tipo: string }[] };
    for (const c of cuerpo.comandos) porId.set(c.id, c.tipo);
  });
  return (tipo: string) => [...porId.values()].filter((t) => t === tipo).length;
}

/** Los tres tamaños de pantalla en que se miran las vistas. */
export const TAMANOS_PANTALLA = [
  { ancho: 1280, alto: 800 },
  { ancho: 1024, alto: 640 },
  { ancho: 390, alto: 844 },
] as const;

/**
 * Guarda `{carpeta}/{nombre}-{ancho}x{alto}.png` en cada tamaño de pantalla y deja la página en
 * 1280×800. Las capturas se miran a mano, no se comparan.
 */
export async function capturarEnTamanos(
  page: Page,
  carpeta: string,
  nombre: string,
  opciones: { paginaEntera?: boolean } = {},
) {
  for (const t of TAMANOS_PANTALLA) {
    await page.setViewportSize({ width: t.ancho, height: t.alto });
    await page.screenshot({
      path: `${carpeta}/${nombre}-${t.ancho}x${t.alto}.png`,
      fullPage: opciones.paginaEntera ?? false,
    });
  }
  await page.setViewportSize({ width: 1280, height: 800 });
}
