// El motor de formularios sobre el validador real del núcleo: visibilidad, cuándo se muestran los
// errores, la conversión de valores, el envío y el caché de validadores.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { camposDeEntidad } from "../nucleo/plantillas";
import type { DefinicionEntidadEntrada } from "../nucleo/registros.tipos";
import {
  CampoGestion,
  FormularioGestion,
  TEXTO_SELECCIONA,
  usarFormularioGestion,
  type ReglasFormulario,
} from "./FormularioGestion";
import { MAXIMO_VALIDADORES, validadorDe, validadoresEnCache } from "./validadores";

afterEach(cleanup);

const extra: DefinicionEntidadEntrada = {
  clave: "producto_extra",
  etiqueta: "Datos extra del producto",
  etiquetaPlural: "Datos extra de productos",
  campos: camposDeEntidad("producto_extra"),
};
const conNumeros: DefinicionEntidadEntrada = {
  clave: "prueba",
  etiqueta: "Prueba",
  etiquetaPlural: "Pruebas",
  campos: [
    { clave: "cantidad", etiqueta: "Cantidad", tipo: "numero", obligatorio: true },
    { clave: "valor", etiqueta: "Valor", tipo: "dinero" },
    { clave: "recibido", etiqueta: "Recibido", tipo: "si_no", ayuda: "Si ya llegó." },
  ],
};

const campo = (nombre: string) => screen.getByLabelText(new RegExp(`^${nombre}`));
const error = () => screen.queryAllByRole("alert").map((a) => a.textContent);

describe("FormularioGestion", () => {
  it("un campo con visibleSi aparece, se marca obligatorio y se valida solo cuando su condición se cumple", async () => {
    const alEnviar = vi.fn();
    render(<FormularioGestion entidad={extra} alEnviar={alEnviar} />);
    expect(screen.queryByLabelText(/Unidad de peso/)).toBeNull();
    // La talla ofrece la opción vacía con su texto.
    expect(screen.getByRole("option", { name: TEXTO_SELECCIONA })).toBeInTheDocument();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Guardar" })));
    // Los textos vacíos opcionales no salen en los datos.
    expect(alEnviar.mock.calls[0]![0]).toEqual({ se_vende_por_peso: false });

    fireEvent.click(screen.getByRole("switch", { name: "Se vende por peso" }));
    const unidad = campo("Unidad de peso");
    expect(unidad.closest("div")?.querySelector(".campo-gestion__obligatorio")).not.toBeNull();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Guardar" })));
    expect(alEnviar).toHaveBeenCalledTimes(1);
    expect(error()).toEqual(["Este campo es obligatorio"]);
    fireEvent.change(unidad, { target: { value: "kg" } });
    expect(error()).toEqual([]);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Guardar" })));
    expect(alEnviar).toHaveBeenLastCalledWith({ se_vende_por_peso: true, unidad_peso: "kg" });
  });

  it("el error aparece al salir del campo y desde entonces cambia con cada tecla", () => {
    render(<FormularioGestion entidad={conNumeros} alEnviar={() => undefined} />);
    const cantidad = campo("Cantidad");
    fireEvent.change(cantidad, { target: { value: "" } });
    expect(error()).toEqual([]); // aún no lo ha dejado
    fireEvent.blur(cantidad);
    expect(error()).toEqual(["Este campo es obligatorio"]);
    fireEvent.change(cantidad, { target: { value: "3" } });
    expect(error()).toEqual([]);
    fireEvent.change(cantidad, { target: { value: "" } });
    expect(error()).toEqual(["Este campo es obligatorio"]);
    expect(screen.getByText("Si ya llegó.")).toBeInTheDocument();
  });

  it.each([
    ["3,5", "12500,5", { cantidad: 3.5, valor: "12500.5", recibido: false }, []],
    ["abc", "", null, ["Debe ser un número"]],
  ])("convierte %s y %s por tipo", async (cantidad, valor, datos, errores) => {
    const alEnviar = vi.fn();
    render(<FormularioGestion entidad={conNumeros} alEnviar={alEnviar} />);
    fireEvent.change(campo("Cantidad"), { target: { value: cantidad } });
    fireEvent.change(campo("Valor"), { target: { value: valor } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Guardar" })));
    if (datos) expect(alEnviar).toHaveBeenCalledWith(datos);
    else expect(alEnviar).not.toHaveBeenCalled();
    expect(error()).toEqual(errores);
  });

  it("el botón queda deshabilitado mientras el envío sigue pendiente y un segundo toque no reenvía", async () => {
    let terminar: () => void = () => undefined;
    const alEnviar = vi.fn(() => new Promise<void>((r) => (terminar = r)));
    render(<FormularioGestion entidad={extra} etiquetaEnviar="Guardar producto" alEnviar={alEnviar} />);
    const boton = screen.getByRole("button", { name: "Guardar producto" });
    await act(async () => fireEvent.click(boton));
    expect(boton).toBeDisabled();
    await act(async () => fireEvent.submit(boton.closest("form")!));
    expect(alEnviar).toHaveBeenCalledTimes(1);
    await act(async () => terminar());
    expect(boton).toBeEnabled();
  });

  it("guarda un validador por contenido y descarta el más viejo pasadas 64 definiciones", () => {
    const a = validadorDe(extra);
    expect(validadorDe({ ...extra, campos: [...extra.campos] })).toBe(a);
    for (let i = 0; i < MAXIMO_VALIDADORES + 5; i++) validadorDe({ ...conNumeros, clave: `e${i}` });
    expect(validadoresEnCache()).toBe(MAXIMO_VALIDADORES);
    expect(validadorDe(extra)).not.toBe(a); // salió por viejo y se compiló de nuevo
    const b = validadorDe({ ...conNumeros, clave: `e${MAXIMO_VALIDADORES + 4}` });
    expect(validadorDe({ ...conNumeros, clave: `e${MAXIMO_VALIDADORES + 4}` })).toBe(b);
  });
});

describe("revisiones propias de la vista", () => {
  const entidad: DefinicionEntidadEntrada = {
    clave: "con_reglas",
    etiqueta: "Con reglas",
    etiquetaPlural: "Con reglas",
    campos: [
      { clave: "plazo", etiqueta: "Plazo", tipo: "numero", ayuda: "En días." },
      { clave: "nota", etiqueta: "Nota", tipo: "texto" },
    ],
  };
  // Un plazo que no es entero de 0 a 365 falla con el mensaje de la vista, aunque sea un número.
  const reglas: ReglasFormulario = (v) =>
    /^\d+$/.test(String(v.plazo ?? "")) && Number(v.plazo) <= 365
      ? []
      : [{ clave: "plazo", mensaje: "El plazo va de 0 a 365 días." }];

  function Formulario({ alEnviar }: { alEnviar: (d: Record<string, unknown>) => void }) {
    const f = usarFormularioGestion(entidad, { plazo: 30 }, reglas);
    const plazo = typeof f.valores.plazo === "string" ? f.valores.plazo : "";
    return (
      <form
        onSubmit={(e) => {
          e.preventDefault();
          void f.enviar(alEnviar);
        }}
      >
        <CampoGestion
          campo={f.campos[0]!}
          formulario={f}
          ajuste={{ ayuda: plazo ? `Escribiste ${plazo}` : undefined }}
        />
        <CampoGestion campo={f.campos[1]!} formulario={f} ajuste={{ entrada: "email" }} />
        <button type="submit">Guardar</button>
      </form>
    );
  }

  it("su mensaje va antes que el del tipo, impide enviar y la ayuda puede cambiar con lo escrito", async () => {
    const alEnviar = vi.fn();
    render(<Formulario alEnviar={alEnviar} />);
    expect(screen.getByText("En días.")).toBeInTheDocument();
    expect(campo("Nota")).toHaveAttribute("type", "email");
    const plazo = campo("Plazo");
    // "abc" falla en las dos revisiones: se muestra la de la vista.
    fireEvent.change(plazo, { target: { value: "abc" } });
    fireEvent.blur(plazo);
    expect(error()).toEqual(["El plazo va de 0 a 365 días."]);
    expect(screen.getByText("Escribiste abc")).toBeInTheDocument();
    // "30.5" es un número para el tipo, pero la vista lo rechaza y no se envía.
    fireEvent.change(plazo, { target: { value: "30.5" } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Guardar" })));
    expect(error()).toEqual(["El plazo va de 0 a 365 días."]);
    expect(alEnviar).not.toHaveBeenCalled();
    fireEvent.change(plazo, { target: { value: "45" } });
    expect(error()).toEqual([]);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Guardar" })));
    expect(alEnviar).toHaveBeenCalledWith({ plazo: 45 });
  });
});
