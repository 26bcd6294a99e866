import { defineConfig } from "@playwright/test";
import { execSync } from "node:child_process";

// Chromium de Debian (o el que indique TOLVENA_CHROMIUM); Playwright nunca descarga navegadores aquí.
function rutaChromium(): string {
  if (process.env.TOLVENA_CHROMIUM) return process.env.TOLVENA_CHROMIUM;
  for (const nombre of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execSync(`command -v ${nombre}`, { encoding: "utf8" }).trim();
    } catch {
      // se prueba el siguiente nombre
    }
  }
  throw new Error("No encontré Chromium en el PATH; instálalo o define TOLVENA_CHROMIUM.");
}

export default defineConfig({
  testDir: "./e2e",
  fullyParallel: true,
  workers: process.env.CI ? 2 : 4,
  reporter: [["list"]],
  timeout: 60_000,
  use: {
    launchOptions: {
      executablePath: rutaChromium(),
      args: [
        "--disable-gpu",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-quic",
      ],
    },
  },
});
