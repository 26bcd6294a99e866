// La ficha "Por cobrar": total, barra de 26 bloques por tramo, leyenda y las tres más vencidas.
import { render, screen, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { describe, expect, it } from "vitest";
import type { CuentaVista } from "./consultas";
import { FichaPorCobrar } from "./FichaPorCobrar";

const cuenta = (id: string, cliente: string, monto: string, dias: number): CuentaVista => ({
  id,
  cliente,
  terceroId: id,
  monto,
  diasParaVencer: dias,
  tono: 1,
  ventaId: "",
  telefono: "",
  enCola: "0",
  excedioCupo: false,
  autorizadoPor: null,
});

describe("FichaPorCobrar", () => {
  it("reparte los bloques por tramo y muestra las tres más vencidas", () => {
    const { container } = render(
      <MemoryRouter>
        <FichaPorCobrar
          negocio="Tienda"
          cuentas={[
            cuenta("a", "Ana", "98000", 3),
            cuenta("b", "Beto", "1000", -2),
            cuenta("c", "Carla", "1000", -30),
            cuenta("d", "Dora", "0.5", 0),
          ]}
        />
      </MemoryRouter>,
    );
    const ficha = screen.getByRole("region", { name: "Por cobrar" });
    expect(within(ficha).getByText("4 facturas")).toBeInTheDocument();
    expect(within(ficha).getByText("$100.001")).toBeInTheDocument();
    const barra = within(ficha).getByRole("img", { name: "Antigüedad de la cartera" });
    const clases = [...barra.querySelectorAll("span")].map((s) => s.className);
    // 98 % al día, 1 % en cada tramo vencido: cada tramo con algo lleva al menos un bloque.
    expect(clases.filter((c) => c === "al-dia")).toHaveLength(25);
    expect(clases.filter((c) => c === "uno-a-siete")).toHaveLength(1);
    expect(clases.filter((c) => c === "mas-de-siete")).toHaveLength(1);
    expect(within(ficha).getByText("Al día $98.001")).toBeInTheDocument();
    const filas = container.querySelectorAll("li");
    expect([...filas].map((f) => f.querySelector("strong")?.textContent)).toEqual(["Carla", "Beto", "Dora"]);
    expect(within(filas[0] as HTMLElement).getByText("Vencida hace 30 días")).toBeInTheDocument();
    expect(within(ficha).getByRole("button", { name: "Recordar por WhatsApp a Carla" })).toBeInTheDocument();
    expect(within(ficha).getByRole("link", { name: "Ver todo" })).toHaveAttribute("href", "/cobrar");
  });
});
