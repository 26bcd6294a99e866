// El formulario de producto sin servicio: lo que envía al guardar, la falla que lo deja abierto con
// sus valores y el aviso de éxito.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ErrorApi } from "../sync/api";
import { avisos } from "../ui/avisos";
import type { CuerpoProducto } from "./consultas";
import { FormularioProducto } from "./FormularioProducto";
import type { ProductoGestion } from "./lista";

afterEach(cleanup);

const campo = (nombre: string) => screen.getByLabelText(new RegExp(`^${nombre}`));

function abrir(guardar: (c: CuerpoProducto, id?: string) => Promise<ProductoGestion>, alCerrar = vi.fn()) {
  render(
    <FormularioProducto
      abierto
      producto={undefined}
      codigoInicial="770-1234 567897"
      enLinea
      alCerrar={alCerrar}
      guardar={guardar}
      reservar={() => Promise.reject(new Error("no"))}
    />,
  );
  fireEvent.change(campo("Nombre"), { target: { value: "Pan tajado" } });
  fireEvent.change(campo("Código \\(SKU\\)"), { target: { value: "PAN-1" } });
  fireEvent.change(campo("Categoría"), { target: { value: "Panadería" } });
  fireEvent.change(campo("Precio de venta"), { target: { value: "6500" } });
  return alCerrar;
}

describe("FormularioProducto", () => {
  it("envía el producto con la ficha sugerida y el código normalizado, avisa y se cierra", async () => {
    const guardar = vi.fn((c: CuerpoProducto) =>
      Promise.resolve({ ...c, id: "p1", stock: "0" } as ProductoGestion),
    );
    const alCerrar = abrir(guardar);
    expect(screen.getByText("Base sin IVA $5.462 más IVA $1.038.")).toBeInTheDocument();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Guardar producto" })));
    expect(guardar).toHaveBeenCalledTimes(1);
    const [cuerpo, id] = guardar.mock.calls[0]! as unknown as [CuerpoProducto, string | undefined];
    expect(id).toBeUndefined();
    expect(cuerpo).toMatchObject({
      sku: "PAN-1",
      nombre: "Pan tajado",
      precio: "6500",
      ivaPorcentaje: "19",
      codigoBarras: "7701234567897",
      campos: { se_vende_por_peso: false, ficha: { icono: "pan" } },
    });
    expect(avisos.obtener().map((a) => a.texto)).toContain("Pan tajado guardado");
    expect(alCerrar).toHaveBeenCalled();
  });

  it("una falla del servicio muestra su mensaje y deja el formulario abierto con sus valores", async () => {
    const guardar = vi.fn(() =>
      Promise.reject(new ErrorApi("Ya existe un producto con ese código.", 409, "conflicto")),
    );
    const alCerrar = abrir(guardar);
    const boton = screen.getByRole("button", { name: "Guardar producto" });
    await act(async () => fireEvent.click(boton));
    expect(avisos.obtener().map((a) => a.texto)).toContain("Ya existe un producto con ese código.");
    expect(alCerrar).not.toHaveBeenCalled();
    expect(campo("Nombre")).toHaveValue("Pan tajado");
    expect(boton).toBeEnabled();
  });

  it("un código de barras inválido no se envía y dice por qué", async () => {
    const guardar = vi.fn();
    abrir(guardar);
    fireEvent.change(screen.getByLabelText("Código de barras (opcional)"), {
      target: { value: "7701234567890" },
    });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Guardar producto" })));
    expect(guardar).not.toHaveBeenCalled();
    expect(screen.getAllByRole("alert").map((a) => a.textContent)).toContain(
      "El dígito verificador del EAN-13 no coincide; revisa el código.",
    );
  });
});
