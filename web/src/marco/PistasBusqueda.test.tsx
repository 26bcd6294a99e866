import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PISTAS_RATON, PISTAS_TACTIL, PistasBusqueda } from "./PistasBusqueda";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const conPuntero = (tactil: boolean) =>
  vi.stubGlobal("matchMedia", (q: string) => ({ matches: tactil && q.includes("coarse"), media: q }));

describe("pistas del botón de búsqueda", () => {
  it.each([
    ["con ratón", false, PISTAS_RATON, true],
    ["táctil", true, PISTAS_TACTIL, false],
  ])("%s: una pista a la vez, cambia cada 6000 ms y da la vuelta", (_n, tactil, pistas, conTecla) => {
    conPuntero(tactil);
    const abrir = vi.fn();
    render(<PistasBusqueda alAbrir={abrir} alPrecargar={() => {}} />);
    const boton = screen.getByRole("button", { name: "Buscar o ir a cualquier parte" });
    for (const pista of [...pistas, pistas[0]!]) {
      expect(boton).toHaveTextContent(pista);
      act(() => void vi.advanceTimersByTime(6000));
    }
    expect(screen.queryByText("Ctrl K") !== null).toBe(conTecla);
    boton.click();
    expect(abrir).toHaveBeenCalledOnce();
  });

  it("no cambia antes de los 6000 ms", () => {
    conPuntero(false);
    render(<PistasBusqueda alAbrir={() => {}} alPrecargar={() => {}} />);
    act(() => void vi.advanceTimersByTime(5999));
    expect(screen.getByRole("button")).toHaveTextContent(PISTAS_RATON[0]!);
  });
});
