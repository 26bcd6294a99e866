// El visor de cámara en jsdom: sin acceso a la cámara, con el permiso negado y la entrada manual.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MENSAJES_FALLA } from "./camara";
import { VisorCamara } from "./VisorCamara";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  Reflect.deleteProperty(navigator, "mediaDevices");
});

function conCamara(getUserMedia: () => Promise<MediaStream>) {
  Object.defineProperty(navigator, "mediaDevices", { configurable: true, value: { getUserMedia } });
  // Un detector nativo con los formatos de códigos de barras, para no depender de zxing en jsdom.
  vi.stubGlobal(
    "BarcodeDetector",
    class {
      static getSupportedFormats = () => Promise.resolve(["ean_13", "qr_code"]);
      detect = () => Promise.resolve([]);
    },
  );
}

describe("VisorCamara", () => {
  it("sin acceso a la cámara dice que no se puede, sin reintentar, y la entrada manual entrega el código recortado", () => {
    const alLeer = vi.fn();
    render(<VisorCamara alLeer={alLeer} />);
    expect(screen.getByRole("alert")).toHaveTextContent(MENSAJES_FALLA.no_soportada.mensaje);
    expect(screen.queryByRole("button", { name: "Intentar de nuevo" })).toBeNull();
    const campo = screen.getByLabelText("Escribe el código");
    fireEvent.change(campo, { target: { value: "   " } });
    fireEvent.click(screen.getByRole("button", { name: "Usar código" }));
    expect(alLeer).not.toHaveBeenCalled();
    fireEvent.change(campo, { target: { value: "  7701234567897 " } });
    fireEvent.click(screen.getByRole("button", { name: "Usar código" }));
    expect(alLeer).toHaveBeenCalledWith("7701234567897");
    expect(campo).toHaveValue("");
  });

  it.each([
    ["NotAllowedError", "denegada", true],
    ["NotFoundError", "sin_camara", false],
    ["NotReadableError", "ocupada", true],
  ] as const)("un %s al pedir la cámara muestra la falla %s", async (nombre, falla, reintentar) => {
    const pedir = vi.fn(() => Promise.reject(new DOMException("x", nombre)));
    conCamara(pedir);
    render(<VisorCamara alLeer={() => undefined} />);
    expect(
      screen.getByText("Usamos la cámara solo para leer el código de barras. No guardamos fotos ni video."),
    ).toBeInTheDocument();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Permitir la cámara" })));
    expect(await screen.findByRole("alert")).toHaveTextContent(MENSAJES_FALLA[falla].mensaje);
    expect(screen.queryByRole("button", { name: "Intentar de nuevo" }) !== null).toBe(reintentar);
    if (reintentar) {
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Intentar de nuevo" })));
      expect(pedir).toHaveBeenCalledTimes(2);
    }
  });

  it("al desmontarse apaga la cámara", async () => {
    const parar = vi.fn();
    const flujo = { getTracks: () => [{ stop: parar }], getVideoTracks: () => [] } as unknown as MediaStream;
    conCamara(() => Promise.resolve(flujo));
    vi.spyOn(HTMLMediaElement.prototype, "play").mockResolvedValue(undefined);
    const { unmount } = render(<VisorCamara alLeer={() => undefined} />);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Permitir la cámara" })));
    expect(await screen.findByText("Apunta al código y mantenlo dentro del cuadro.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /linterna/ })).toBeNull();
    unmount();
    expect(parar).toHaveBeenCalled();
  });
});
