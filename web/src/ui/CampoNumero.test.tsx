import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { CampoNumero, leerCampo, mostrarNumero, type OpcionesCampoNumero } from "./CampoNumero";

const NO_SE_LEE =
  "No se entiende el número. Usa punto para los miles y coma para los decimales, por ejemplo 4.200,50";

describe("lectura de dinero y cantidades escritas a la colombiana", () => {
  const pesos: OpcionesCampoNumero = {};
  const porPeso: OpcionesCampoNumero = { decimales: 4 };
  it.each<[string, OpcionesCampoNumero, string | null, string | null]>([
    ["4.200", pesos, "4200", null],
    ["$4.200", pesos, "4200", null],
    ["50000", pesos, "50000", null],
    ["4.200,00", pesos, "4200", null],
    ["", pesos, "0", null],
    ["2,5", porPeso, "2.5", null],
    ["1,25", porPeso, "1.25", null],
    ["4.200,50", porPeso, "4200.5", null],
    // "2.5" billetes no son 25 ni 2,5: se rechaza.
    ["2.5", pesos, null, NO_SE_LEE],
    ["2.5", porPeso, null, NO_SE_LEE],
    // "4,200.50" recibido no se vuelve $420.050.
    ["4,200.50", porPeso, null, NO_SE_LEE],
    ["4,200.50", pesos, null, NO_SE_LEE],
    // El signo menos nunca se descarta en silencio: "-5000" no es un retiro de $5.000.
    ["-5000", pesos, null, "No puede ser negativo"],
    ["−5000", pesos, null, "No puede ser negativo"],
    ["2,5", pesos, null, "Escribe un número entero, sin decimales"],
    ["1,23456", porPeso, null, "Usa hasta 4 decimales"],
    ["mil", pesos, null, NO_SE_LEE],
    ["10%", pesos, null, NO_SE_LEE],
  ])("%j → %j", (texto, opciones, valor, mensaje) => {
    expect(leerCampo(texto, opciones)).toEqual({ valor, mensaje });
  });
});

describe("reglas de los descuentos", () => {
  it.each<[string, OpcionesCampoNumero, string | null, string | null, string | undefined]>([
    // El descuento de una línea de $4.200: nunca más que la línea.
    ["999.999", { base: "4200.0000", maximo: "4200.0000" }, null, "No puede pasar de $4.200", undefined],
    ["4.200", { base: "4200.0000", maximo: "4200.0000" }, "4200", null, undefined],
    ["500", { base: "4200.0000", maximo: "4200.0000" }, "500", null, undefined],
    // "10%" es el diez por ciento de la base, redondeado al peso, y se muestra antes de aplicarlo.
    ["10%", { base: "11400.0000", maximo: "11400.0000" }, "1140", null, "10 % = $1.140"],
    ["12,5 %", { base: "4199.0000", maximo: "4199.0000" }, "525", null, "12,5 % = $525"],
    ["100%", { base: "4200.0000", maximo: "4200.0000" }, "4200", null, "100 % = $4.200"],
    ["150%", { base: "4200.0000" }, null, "El porcentaje debe estar entre 0 y 100", undefined],
    ["-10%", { base: "4200.0000" }, null, "No puede ser negativo", undefined],
    // Sin base, un porcentaje no se entiende: el campo es solo de pesos.
    ["10%", { maximo: "4200.0000" }, null, NO_SE_LEE, undefined],
  ])("%j con %j", (texto, opciones, valor, mensaje, vistaPrevia) => {
    const r = leerCampo(texto, opciones);
    expect({ valor: r.valor, mensaje: r.mensaje, vistaPrevia: r.vistaPrevia }).toEqual({
      valor,
      mensaje,
      vistaPrevia,
    });
  });

  it.each([
    ["4200", "4.200"],
    ["4200.0000", "4.200"],
    ["1234567.5", "1.234.567,5"],
    ["0", ""],
    ["0.0000", ""],
  ])("un valor guardado %j se muestra como %j", (valor, visible) => {
    expect(mostrarNumero(valor)).toBe(visible);
  });
});

function Campo(props: OpcionesCampoNumero) {
  const [valor, setValor] = useState("0");
  const [valido, setValido] = useState(true);
  return (
    <>
      <CampoNumero etiqueta="Monto" valor={valor} alCambiar={setValor} alValidez={setValido} {...props} />
      <output data-testid="guardado">{valor}</output>
      <output data-testid="valido">{String(valido)}</output>
    </>
  );
}

describe("el campo", () => {
  afterEach(cleanup);
  it("rechaza lo ilegible con su mensaje bajo el campo, sin cambiar el valor ni lo tecleado", () => {
    render(<Campo />);
    const campo = screen.getByLabelText("Monto");
    act(() => campo.focus());
    fireEvent.change(campo, { target: { value: "5000" } });
    expect(screen.getByTestId("guardado")).toHaveTextContent("5000");
    fireEvent.change(campo, { target: { value: "-5000" } });
    expect(screen.getByRole("alert")).toHaveTextContent("No puede ser negativo");
    expect(campo).toHaveAttribute("aria-invalid", "true");
    expect(campo).toHaveValue("-5000");
    expect(screen.getByTestId("guardado")).toHaveTextContent("5000");
    expect(screen.getByTestId("valido")).toHaveTextContent("false");
    // Al salir del campo el error sigue a la vista con lo que se escribió.
    fireEvent.blur(campo);
    expect(campo).toHaveValue("-5000");
    expect(screen.getByRole("alert")).toBeInTheDocument();
    act(() => campo.focus());
    fireEvent.change(campo, { target: { value: "4.200" } });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByTestId("valido")).toHaveTextContent("true");
    expect(screen.getByTestId("guardado")).toHaveTextContent("4200");
  });

  it("mientras se escribe no reformatea; al salir muestra los puntos de miles", () => {
    render(<Campo />);
    const campo = screen.getByLabelText("Monto");
    act(() => campo.focus());
    for (const t of ["1", "12", "125", "1250", "12500"]) {
      fireEvent.change(campo, { target: { value: t } });
      expect(campo).toHaveValue(t);
    }
    fireEvent.blur(campo);
    expect(campo).toHaveValue("12.500");
  });

  it("un porcentaje se muestra en pesos y se aplica al salir del campo", () => {
    render(<Campo base="11400.0000" maximo="11400.0000" />);
    const campo = screen.getByLabelText("Monto");
    act(() => campo.focus());
    fireEvent.change(campo, { target: { value: "10%" } });
    expect(screen.getByText(/^10 % = \$1\.140/)).toBeInTheDocument();
    // Todavía no se aplicó: "10%" no son $10.
    expect(screen.getByTestId("guardado")).toHaveTextContent("0");
    fireEvent.blur(campo);
    expect(screen.getByTestId("guardado")).toHaveTextContent("1140");
    expect(campo).toHaveValue("1.140");
  });

  it("Enter aplica el porcentaje sin salir del campo", () => {
    render(<Campo base="20000" />);
    const campo = screen.getByLabelText("Monto");
    act(() => campo.focus());
    fireEvent.change(campo, { target: { value: "5%" } });
    fireEvent.keyDown(campo, { key: "Enter" });
    expect(screen.getByTestId("guardado")).toHaveTextContent("1000");
    expect(campo).toHaveValue("1.000");
  });
});
