// El motor de sincronización en Chromium contra el tolvena-servicio real: comandos encolados sin
// conexión sobreviven al cierre de la página y se entregan exactamente una vez al volver la red.
import { randomUUID } from "node:crypto";
import { readFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { Page } from "@playwright/test";
import { build, type Rollup } from "vite";
import { test, expect } from "./servicio";

const aqui = dirname(fileURLToPath(import.meta.url));
const PAGINA = `<!doctype html><meta charset="utf-8"><title>arnés</title><script type="module" src="/arnes/motor.js"></script>`;
let motor = "";
const wasm = readFileSync(resolve(aqui, "../src/nucleo/wasm/nucleo.wasm"));

type Arnes = {
  arrancar(u: string, w: string, c?: { correo: string; clave: string }): Promise<string>;
  encolar(tipo: string, payload: unknown, id: string): Promise<void>;
  estado(): { pendientes: number; rechazados: number; error: string | null; conexion: string };
  cola(): Promise<{ id: string; estado: string; intentos: number }[]>;
  token(): Promise<string | null>;
};
const arnes = (p: Page) => ({
  arrancar: (u: string, c?: { correo: string; clave: string }) =>
    p.evaluate(
      ([u, c]) =>
        (window as unknown as { tolvenaArnes: Arnes }).tolvenaArnes.arrancar(
          u!,
          "/arnes/nucleo.wasm",
          c as never,
        ),
      [u, c] as const,
    ),
  encolar: (tipo: string, payload: unknown, id: string) =>
    p.evaluate(
      ([t, pl, i]) => (window as unknown as { tolvenaArnes: Arnes }).tolvenaArnes.encolar(t, pl, i),
      [tipo, payload, id] as const,
    ),
  estado: () => p.evaluate(() => (window as unknown as { tolvenaArnes: Arnes }).tolvenaArnes.estado()),
  cola: () => p.evaluate(() => (window as unknown as { tolvenaArnes: Arnes }).tolvenaArnes.cola()),
  token: () => p.evaluate(() => (window as unknown as { tolvenaArnes: Arnes }).tolvenaArnes.token()),
});

test.beforeAll(async () => {
  const salida = (await build({
    configFile: false,
    logLevel: "silent",
    resolve: { alias: { "tolvena-nucleo-wasm": resolve(aqui, "../src/nucleo/wasm/nucleo.mjs") } },
    build: {
      write: false,
      minify: false,
      target: "es2022",
      lib: { entry: resolve(aqui, "arnes/motor.ts"), formats: ["es"], fileName: () => "motor.js" },
    },
  })) as Rollup.RollupOutput | Rollup.RollupOutput[];
  const salidas = Array.isArray(salida) ? salida : [salida];
  const trozo = salidas.flatMap((s) => s.output).find((o) => o.type === "chunk" && o.fileName === "motor.js");
  if (!trozo || trozo.type !== "chunk") throw new Error("no se construyó el arnés");
  motor = trozo.code;
});

async function abrirArnes(pagina: Page, url: string) {
  await pagina.route(`${url}/arnes/**`, (ruta) => {
    const camino = new URL(ruta.request().url()).pathname;
    if (camino === "/arnes/motor.js") return ruta.fulfill({ body: motor, contentType: "text/javascript" });
    if (camino === "/arnes/nucleo.wasm") return ruta.fulfill({ body: wasm, contentType: "application/wasm" });
    return ruta.fulfill({ body: PAGINA, contentType: "text/html" });
  });
  await pagina.goto(`${url}/arnes/`);
  await pagina.waitForFunction(() => "tolvenaArnes" in window);
}

test("lo encolado sin conexión se entrega exactamente una vez tras cerrar la página y volver", async ({
  browser,
  servicio,
}) => {
  const api = `${servicio.url}/api`;
  const cuenta = { correo: `caja-${randomUUID().slice(0, 8)}@ejemplo.co`, clave: "Mostrador-2026" };
  const registro = await fetch(`${api}/auth/registro`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ nombre: "Ana Caja", ...cuenta, aceptaTerminos: true }),
  });
  expect(registro.status, await registro.clone().text()).toBeLessThan(300);

  const contexto = await browser.newContext();
  const enviados: string[] = [];
  contexto.on("request", (r) => {
    if (r.method() === "POST" && r.url().endsWith("/sync/comandos"))
      enviados.push(
        ...(JSON.parse(r.postData() ?? "{}") as { comandos: { id: string }[] }).comandos.map((c) => c.id),
      );
  });

  let pagina = await contexto.newPage();
  await abrirArnes(pagina, servicio.url);
  await arnes(pagina).arrancar(api, cuenta);
  await contexto.setOffline(true);
  await expect.poll(async () => (await arnes(pagina).estado()).conexion).toBe("sin_conexion");

  const turno = randomUUID();
  const comandos: [string, unknown, string][] = [
    ["caja.abrir", { id: turno, caja: "Principal", baseEfectivo: "50000" }, turno],
    ...[1000, 2000, 3000].map((valor): [string, unknown, string] => {
      const id = randomUUID();
      return [
        "caja.movimiento",
        {
          id,
          turnoId: turno,
          tipo: "ingreso",
          valor: String(valor),
          motivo: "Aporte del dueño",
          motivoCodigo: "aporte_dueno",
        },
        id,
      ];
    }),
  ];
  for (const [tipo, payload, id] of comandos) await arnes(pagina).encolar(tipo, payload, id);
  // Encolar dos veces el mismo comando no guarda nada nuevo.
  await arnes(pagina).encolar(...comandos[1]!);
  expect((await arnes(pagina).estado()).pendientes).toBe(4);
  expect(enviados).toEqual([]);
  await pagina.close();

  await contexto.setOffline(false);
  pagina = await contexto.newPage();
  await abrirArnes(pagina, servicio.url);
  await arnes(pagina).arrancar(api); // sin credenciales: la sesión se restaura
  await expect.poll(async () => (await arnes(pagina).estado()).pendientes, { timeout: 20_000 }).toBe(0);
  const final = await arnes(pagina).estado();
  expect(final).toMatchObject({ rechazados: 0, error: null });
  expect(await arnes(pagina).cola()).toEqual([]);
  expect([...enviados].sort()).toEqual(comandos.map(([, , id]) => id).sort());

  // El servicio aplicó cada uno: repetirlos da duplicado, y el turno tiene tres movimientos.
  const token = await arnes(pagina).token();
  const cabeceras = {
    "content-type": "application/json",
    authorization: `Bearer ${token}`,
    "x-dispositivo-id": "web-prueba",
  };
  const repeticion = await fetch(`${api}/sync/comandos`, {
    method: "POST",
    headers: cabeceras,
    body: JSON.stringify({
      comandos: comandos.map(([tipo, payload, id]) => ({
        id,
        tipo,
        payload,
        dispositivoId: "web-prueba",
        creadoEn: new Date().toISOString(),
      })),
    }),
  });
  const { resultados } = (await repeticion.json()) as { resultados: { id: string; estado: string }[] };
  expect(resultados.map((r) => r.estado)).toEqual(["duplicado", "duplicado", "duplicado", "duplicado"]);
  const actual = await fetch(`${api}/caja/turnos/actual`, { headers: cabeceras });
  const caja = (await actual.json()) as { turno: { id: string } | null; movimientos: { id: string }[] };
  expect(caja.turno?.id).toBe(turno);
  expect(caja.movimientos.map((m) => m.id).sort()).toEqual(
    comandos
      .slice(1)
      .map(([, , id]) => id)
      .sort(),
  );
  await contexto.close();
});
