// @vitest-environment node
// Verificación de la construcción: todo lo que el enrutador puede cargar (el código de cada vista, la
// paleta, sus estilos y los trozos que importan), el núcleo WebAssembly y los íconos entran en la lista
// que el trabajador de servicio guarda al instalarse. Una vista nueva que quedara fuera no abriría sin
// conexión; esta prueba falla entonces.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { build, type Manifest } from "vite";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

const web = resolve(fileURLToPath(new URL(".", import.meta.url)), "..");
const carpetas: string[] = [];

async function construir(limiteBytes?: number) {
  const salida = mkdtempSync(join(tmpdir(), "tolvena-precache-"));
  carpetas.push(salida);
  const { opcionesTrabajador } = await import("./opciones.ts");
  const { VitePWA } = await import("vite-plugin-pwa");
  const plugins = [];
  if (limiteBytes !== undefined) {
    // La misma construcción con un límite de tamaño chico: los archivos grandes quedan fuera.
    plugins.push(
      VitePWA({
        ...opcionesTrabajador,
        injectManifest: { ...opcionesTrabajador.injectManifest, maximumFileSizeToCacheInBytes: limiteBytes },
      }),
    );
  }
  await build({
    root: web,
    configFile: limiteBytes === undefined ? join(web, "vite.config.ts") : false,
    logLevel: "silent",
    plugins: limiteBytes === undefined ? [] : [(await import("@vitejs/plugin-react")).default(), ...plugins],
    resolve: { alias: { "tolvena-nucleo-wasm": join(web, "src/nucleo/wasm/nucleo.mjs") } },
    define: { __VERSION_TOLVENA__: JSON.stringify("prueba") },
    build: { outDir: salida, emptyOutDir: true, manifest: true, sourcemap: false, target: "es2022" },
  });
  const manifiesto = JSON.parse(readFileSync(join(salida, ".vite/manifest.json"), "utf8")) as Manifest;
  const sw = readFileSync(join(salida, "sw.js"), "utf8");
  const precache = new Set([...sw.matchAll(/"url":"([^"]+)"/g)].map((m) => m[1]!.replace(/^\//, "")));
  return { salida, manifiesto, precache };
}

/** Lo que hace falta para abrir cada entrada que se carga a pedido: su código, sus estilos e importaciones. */
function necesariosPorEntrada(m: Manifest): Map<string, Set<string>> {
  const porEntrada = new Map<string, Set<string>>();
  for (const [clave, trozo] of Object.entries(m)) {
    if (!trozo.isDynamicEntry && !trozo.isEntry) continue;
    const necesarios = new Set<string>();
    const pendientes = [clave];
    while (pendientes.length) {
      const t = m[pendientes.pop()!];
      if (!t || necesarios.has(t.file)) continue;
      necesarios.add(t.file);
      for (const c of [...(t.css ?? []), ...(t.assets ?? [])]) necesarios.add(c);
      pendientes.push(...(t.imports ?? []));
    }
    porEntrada.set(clave, necesarios);
  }
  return porEntrada;
}

function faltantes(m: Manifest, precache: Set<string>): string[] {
  const f = new Set<string>();
  for (const necesarios of necesariosPorEntrada(m).values())
    for (const archivo of necesarios) if (!precache.has(archivo)) f.add(archivo);
  return [...f].sort();
}

/** Los módulos que el enrutador carga con import() (las vistas de vistas.ts), y la paleta. */
function cargadosAPedido(): string[] {
  const f = "src/marco/vistas.ts";
  const vistas = [...readFileSync(join(web, f), "utf8").matchAll(/import\("(\.{1,2}\/[^"]+)"\)/g)].map((m) =>
    relative(web, resolve(web, f, "..", m[1]!)),
  );
  return [...vistas, "src/marco/paleta/PaletaComandos"];
}

const claveDe = (m: Manifest, modulo: string) =>
  Object.keys(m).find((k) => k.replace(/\.tsx?$/, "") === modulo && m[k]!.isDynamicEntry);

let real: Awaited<ReturnType<typeof construir>>;
beforeAll(async () => {
  real = await construir();
}, 120_000);
afterAll(() => {
  for (const c of carpetas) rmSync(c, { recursive: true, force: true });
});

describe("lista del trabajador de servicio", () => {
  it("cada vista que carga el enrutador, y la paleta, es un trozo aparte de la construcción", () => {
    const vistas = cargadosAPedido();
    expect(vistas).toEqual(
      expect.arrayContaining([
        "src/vender/PaginaVender",
        "src/caja/PaginaCaja",
        "src/marco/PaginaMas",
        "src/marco/VistaSincronizacion",
        "src/marco/LayoutPrincipal",
        "src/marco/paleta/PaletaComandos",
      ]),
    );
    for (const v of vistas) expect(claveDe(real.manifiesto, v), v).toBeDefined();
  });

  it("todo lo que necesita cada trozo que se carga a pedido está en la lista", () => {
    const porEntrada = necesariosPorEntrada(real.manifiesto);
    for (const v of cargadosAPedido())
      expect(porEntrada.get(claveDe(real.manifiesto, v)!)?.size, v).toBeGreaterThan(0);
    expect(faltantes(real.manifiesto, real.precache)).toEqual([]);
  });

  it("también el cascarón, el núcleo WebAssembly, los íconos y el manifiesto de la aplicación", () => {
    const archivos = readdirSync(real.salida, { recursive: true, withFileTypes: true })
      .filter((e) => e.isFile())
      .map((e) => relative(real.salida, join(e.parentPath, e.name)))
      .filter((a) => !a.startsWith(".vite/") && !a.endsWith(".map") && a !== "sw.js");
    expect(archivos.filter((a) => !real.precache.has(a))).toEqual([]);
    // El núcleo y el lector de la cámara: los dos deben abrir sin conexión.
    const wasm = [...real.precache].filter((a) => a.endsWith(".wasm"));
    expect(wasm.filter((a) => /\/nucleo-[^/]*\.wasm$/.test(a))).toHaveLength(1);
    expect(wasm.filter((a) => /\/zxing_reader-[^/]*\.wasm$/.test(a))).toHaveLength(1);
    for (const a of ["index.html", "manifest.webmanifest", "icono.svg", "icono-192.png", "icono-512.png"])
      expect(real.precache).toContain(a);
  });

  it("la verificación atrapa el código o los estilos de una vista que faltan en la lista", () => {
    const caja = necesariosPorEntrada(real.manifiesto).get(claveDe(real.manifiesto, "src/caja/PaginaCaja")!)!;
    const propios = [...caja].filter((a) => /PaginaCaja-.*\.(js|css)$/.test(a));
    expect(propios.length).toBeGreaterThanOrEqual(2);
    for (const archivo of propios) {
      const sinEse = new Set([...real.precache].filter((a) => a !== archivo));
      expect(faltantes(real.manifiesto, sinEse)).toEqual([archivo]);
    }
  });

  it("un archivo que pasa el límite de tamaño de la lista hace fallar la construcción, no queda fuera callado", async () => {
    await expect(construir(64 * 1024)).rejects.toThrow(/nucleo-.*\.wasm .*won't be precached/);
  }, 120_000);
});
