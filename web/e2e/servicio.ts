// Arranca el tolvena-servicio real en un puerto libre de loopback con datos temporales,
// y vigila la página: cualquier error de consola o petición fallida hace fallar la prueba.
import { visitaConocidaEn } from "./arnes/visita";
import { test as base, expect, type Page } from "@playwright/test";
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

// El paquete es un módulo ES: no hay __dirname.
const aqui = dirname(fileURLToPath(import.meta.url));

export interface Servicio {
  url: string;
  datos: string;
  salida: () => string;
}

function puertoLibre(): Promise<number> {
  return new Promise((ok, mal) => {
    const s = createServer();
    s.once("error", mal);
    s.listen(0, "127.0.0.1", () => {
      const dir = s.address();
      const puerto = typeof dir === "object" && dir ? dir.port : 0;
      s.close(() => ok(puerto));
    });
  });
}

async function esperarSalud(url: string, proceso: ChildProcess): Promise<void> {
  for (;;) {
    if (proceso.exitCode !== null) throw new Error(`tolvena-servicio terminó con ${proceso.exitCode}`);
    try {
      const r = await fetch(`${url}/api/salud`);
      if (r.ok) return;
    } catch {
      // todavía no escucha
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}

export async function arrancarServicio(
  extra: string[] = [],
): Promise<Servicio & { parar: () => Promise<void> }> {
  const binario =
    process.env.TOLVENA_SERVICIO ?? resolve(aqui, "../../build/nativo/servicio/tolvena-servicio");
  const datos = mkdtempSync(join(tmpdir(), "tolvena-e2e-"));
  const puerto = await puertoLibre();
  const url = `http://127.0.0.1:${puerto}`;
  const args = ["--puerto", String(puerto), "--datos", datos, "--web", resolve(aqui, "../dist"), ...extra];
  const proceso = spawn(binario, args, { stdio: ["ignore", "pipe", "pipe"] });
  let salida = "";
  proceso.stdout?.on("data", (d: Buffer) => (salida += d.toString()));
  proceso.stderr?.on("data", (d: Buffer) => (salida += d.toString()));
  await esperarSalud(url, proceso);
  return {
    url,
    datos,
    salida: () => salida,
    parar: async () => {
      if (proceso.exitCode === null) {
        const fin = new Promise((r) => proceso.once("exit", r));
        proceso.kill("SIGTERM");
        await fin;
      }
      rmSync(datos, { recursive: true, force: true });
    },
  };
}

/** Registra errores de consola y peticiones fallidas de la página para revisarlos al final. */
export function vigilar(pagina: Page): string[] {
  const problemas: string[] = [];
  pagina.on("console", (m) => {
    if (m.type() === "error") problemas.push(`consola: ${m.text()}`);
  });
  pagina.on("pageerror", (e) => problemas.push(`excepción: ${e.message}`));
  pagina.on("requestfailed", (r) =>
    problemas.push(`petición fallida: ${r.url()} ${r.failure()?.errorText ?? ""}`),
  );
  pagina.on("response", (r) => {
    if (r.status() >= 500) problemas.push(`respuesta ${r.status()}: ${r.url()}`);
  });
  return problemas;
}

export const test = base.extend<{ problemas: string[]; visita: void }, { servicio: Servicio }>({
  visita: [
    async ({ browser, context }, usar) => {
      const dejar = await visitaConocidaEn(browser, context);
      await usar();
      dejar();
    },
    { auto: true },
  ],
  servicio: [
    // eslint-disable-next-line no-empty-pattern
    async ({}, usar) => {
      const s = await arrancarServicio();
      await usar(s);
      await s.parar();
    },
    { scope: "worker" },
  ],
  problemas: async ({ page }, usar) => {
    const problemas = vigilar(page);
    await usar(problemas);
    expect(problemas, "errores de consola o peticiones fallidas").toEqual([]);
  },
});
export { expect };
