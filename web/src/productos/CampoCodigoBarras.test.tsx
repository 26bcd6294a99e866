// El campo de código de barras: normaliza cada cambio, Enter no envía, la línea de estado sigue al
// texto y una reserva fallida avisa sin tocar el campo.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { avisos } from "../ui/avisos";
import { MENSAJE_NO_GENERADO } from "../ui/codigoInterno";
import { CampoCodigoBarras } from "./CampoCodigoBarras";

afterEach(cleanup);

function Formulario({ reservar, alEnviar }: { reservar: () => Promise<string>; alEnviar: () => void }) {
  const [v, setV] = useState("");
  return (
    <form
      onSubmit={(e) => {
        e.preventDefault();
        alEnviar();
      }}
    >
      <CampoCodigoBarras valor={v} alCambiar={setV} reservar={reservar} />
      <button type="submit">Guardar</button>
    </form>
  );
}

describe("CampoCodigoBarras", () => {
  it.each([
    ["", "Sin código: se puede escanear o generar uno interno."],
    [" 770-1234 5678 9-7 ", "EAN-13: formato válido"],
    ["2000000000008", "EAN-13: código interno de tu negocio"],
    ["abc-12", "Código: formato libre (no se puede imprimir como barras)"],
    ["7701234567890", "El dígito verificador del EAN-13 no coincide; revisa el código."],
  ])("%j", (escrito, linea) => {
    render(<Formulario reservar={() => Promise.resolve("")} alEnviar={() => undefined} />);
    const campo = screen.getByLabelText("Código de barras (opcional)");
    fireEvent.change(campo, { target: { value: escrito } });
    expect(campo).toHaveValue(escrito.replace(/[\s-]+/g, "").toUpperCase());
    expect(
      screen.getByText((_, el) => el?.classList.contains("campo-codigo__linea") ?? false),
    ).toHaveTextContent(linea);
  });

  it("Enter en el campo no envía el formulario", () => {
    const alEnviar = vi.fn();
    render(<Formulario reservar={() => Promise.resolve("")} alEnviar={alEnviar} />);
    const campo = screen.getByLabelText("Código de barras (opcional)");
    const evento = fireEvent.keyDown(campo, { key: "Enter" });
    expect(evento).toBe(false); // la acción por defecto (enviar) quedó cancelada
    expect(alEnviar).not.toHaveBeenCalled();
  });

  it("generar pone el código reservado; si la reserva falla avisa y deja el campo", async () => {
    const reservar = vi
      .fn()
      .mockResolvedValueOnce("2000000000015")
      .mockRejectedValueOnce(new Error("sin red"));
    render(<Formulario reservar={reservar} alEnviar={() => undefined} />);
    const campo = screen.getByLabelText("Código de barras (opcional)");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Generar código interno" })));
    expect(campo).toHaveValue("2000000000015");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Generar código interno" })));
    expect(campo).toHaveValue("2000000000015");
    expect(avisos.obtener().map((a) => a.texto)).toContain(MENSAJE_NO_GENERADO);
  });
});
