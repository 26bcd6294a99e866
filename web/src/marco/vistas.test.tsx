import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LimiteErrores } from "./LimiteErrores";
import { VistaSinConexion } from "./VistaSinConexion";
import { trasFallaDeVista, vistaPerezosa } from "./vistas";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const sinRed = () => vi.spyOn(navigator, "onLine", "get").mockReturnValue(false);
const falta = (archivo: string) => new TypeError(`Failed to fetch dynamically imported module: ${archivo}`);

describe("qué hacer cuando el código de una vista no llega", () => {
  const almacen = () => {
    const m = new Map<string, string>();
    return { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v) };
  };

  it.each([
    ["sin red, un archivo que no llegó", falta("/assets/PaginaCaja-a.js"), false, false, "sin_conexion"],
    [
      "sin red, los estilos de la vista que no llegaron",
      new Error("Unable to preload CSS for /assets/PaginaCaja-a.css"),
      false,
      false,
      "sin_conexion",
    ],
    ["sin red, un error dentro del código", new Error("x is not a function"), false, false, "mostrar"],
    ["sin red y el documento de salida", falta("/assets/PaginaCaja-a.js"), false, true, "esperar"],
    ["con red, un archivo que ya no existe", falta("/assets/PaginaCaja-a.js"), true, false, "recargar"],
  ] as const)("%s: %s", (_caso, error, enLinea, saliendo, esperado) => {
    expect(trasFallaDeVista(error, almacen(), saliendo, enLinea)).toBe(esperado);
  });

  it("sin red no gasta la recarga de esa falla: con red vuelve a poder recargar una vez", () => {
    const a = almacen();
    const e = falta("/assets/PaginaMas-b.js");
    expect(trasFallaDeVista(e, a, false, false)).toBe("sin_conexion");
    expect(trasFallaDeVista(e, a, false, false)).toBe("sin_conexion");
    expect(trasFallaDeVista(e, a, false, true)).toBe("recargar");
    expect(trasFallaDeVista(e, a, false, true)).toBe("mostrar");
  });
});

describe("una vista perezosa sin conexión", () => {
  it("muestra Sin conexión con Reintentar (no el límite de errores) y con Reintentar carga la vista", async () => {
    const red = sinRed();
    let llega = false;
    const cargar = vi.fn(async () => {
      if (!llega) throw falta("/assets/PaginaCaja-c.js");
      return { default: () => <h1>Caja</h1> };
    });
    const vista = vistaPerezosa(cargar);
    render(
      <LimiteErrores>
        <vista.Componente />
      </LimiteErrores>,
    );
    expect(await screen.findByRole("heading", { name: "Sin conexión" })).toBeInTheDocument();
    expect(screen.queryByRole("heading", { name: "Algo salió mal" })).toBeNull();

    // Reintentar todavía sin red vuelve a intentar y sigue diciendo lo mismo.
    await userEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByRole("heading", { name: "Sin conexión" })).toBeInTheDocument();
    expect(cargar).toHaveBeenCalledTimes(2);

    llega = true;
    red.mockReturnValue(true);
    await userEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByRole("heading", { name: "Caja" })).toBeInTheDocument();
    expect(cargar).toHaveBeenCalledTimes(3);
  });

  it("al volver la red reintenta sola", async () => {
    const red = sinRed();
    let llega = false;
    const vista = vistaPerezosa(async () => {
      if (!llega) throw falta("/assets/PaginaMas-d.js");
      return { default: () => <h1>Más</h1> };
    });
    render(<vista.Componente />);
    expect(await screen.findByRole("heading", { name: "Sin conexión" })).toBeInTheDocument();
    llega = true;
    red.mockReturnValue(true);
    act(() => void window.dispatchEvent(new Event("online")));
    expect(await screen.findByRole("heading", { name: "Más" })).toBeInTheDocument();
  });

  it("si la red volvió antes de escuchar el evento, reintenta al montarse", () => {
    vi.spyOn(navigator, "onLine", "get").mockReturnValue(true);
    const reintentar = vi.fn();
    render(<VistaSinConexion alReintentar={reintentar} />);
    expect(reintentar).toHaveBeenCalledTimes(1);
  });

  it("un error dentro del código de la vista sigue hasta el límite global", async () => {
    sinRed();
    const silencio = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const vista = vistaPerezosa(async () => {
      throw new Error("x is not a function");
    });
    render(
      <LimiteErrores>
        <vista.Componente />
      </LimiteErrores>,
    );
    expect(await screen.findByRole("heading", { name: "Algo salió mal" })).toBeInTheDocument();
    expect(screen.queryByRole("heading", { name: "Sin conexión" })).toBeNull();
    silencio.mockRestore();
  });
});
