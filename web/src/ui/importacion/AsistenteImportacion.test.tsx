import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import { AsistenteImportacion } from "./AsistenteImportacion";
import { crearClienteEnProceso } from "./clienteImportacion";
import { ErrorDestino, type DestinoImportacion, type Politica } from "./destinoImportacion";
import type { Item } from "../../nucleo/importar";

const CSV = "Código;Nombre;Precio\nA-1;Jabón;1000\nA-2;Champú;2000\nA-3;;3000\n";

/** Un destino cuyo simulacro dice que A-1 ya existe; anota cada simulacro con su política. */
function destinoFalso(falla?: ErrorDestino) {
  const simulacros: Politica[] = [];
  const destino = {
    async simular(_e: string, politica: Politica, bytes: Uint8Array) {
      simulacros.push(politica);
      if (falla) throw falla;
      const items = JSON.parse(new TextDecoder().decode(bytes)) as Item[];
      const existe = items.some((i) => i.sku === "A-1");
      return {
        indice: 0,
        creados: items.length - (existe ? 1 : 0),
        actualizados: existe && politica === "actualizar" ? 1 : 0,
        omitidos: existe && politica === "omitir" ? 1 : 0,
        rechazados: 0,
        detalle:
          existe && politica === "omitir"
            ? [{ id: "x", accion: "omitido" as const, motivo: "Ya existe A-1" }]
            : [],
      };
    },
  } as unknown as DestinoImportacion;
  return { destino, simulacros };
}

async function hastaConfirmar(destino: DestinoImportacion) {
  const u = userEvent.setup();
  render(<AsistenteImportacion cliente={crearClienteEnProceso()} destino={destino} />);
  await u.upload(
    screen.getByLabelText("Elige un archivo de Excel (.xlsx, .xls) o CSV", { selector: "input" }),
    new File([CSV], "productos.csv", { type: "text/csv" }),
  );
  await waitFor(() => expect(screen.queryByRole("alert")?.textContent ?? "listo").toBe("listo"));
  await u.click(await screen.findByRole("button", { name: "Revisar datos" }));
  expect(await screen.findByText("con error")).toBeInTheDocument();
  await u.click(screen.getByRole("button", { name: "Continuar" }));
  return u;
}

afterEach(cleanup);

describe("AsistenteImportacion", () => {
  it("comprueba solo al llegar, pregunta qué hacer con lo que existe y vuelve a comprobar con la política elegida", async () => {
    const { destino, simulacros } = destinoFalso();
    const u = await hastaConfirmar(destino);
    expect(
      screen.getByText("2 filas listas para importar; 1 con error se quedan fuera."),
    ).toBeInTheDocument();
    expect(
      await screen.findByText("Algunos productos ya existen en tu cuenta. ¿Qué hacemos con ellos?"),
    ).toBeInTheDocument();
    expect(screen.getByText("Elige una opción para poder importar.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Importar ahora" })).toBeDisabled();
    expect(simulacros).toEqual(["omitir"]);

    await u.click(screen.getByLabelText("Actualizarlos"));
    await waitFor(() => expect(simulacros).toEqual(["omitir", "actualizar"]));
    expect(await screen.findByText("se actualizarán")).toBeInTheDocument();
    await waitFor(() => expect(screen.getByRole("button", { name: "Importar ahora" })).toBeEnabled());
  });

  it("una comprobación que falla deja su mensaje y no se repite hasta volver un paso", async () => {
    const { destino, simulacros } = destinoFalso(new ErrorDestino("Hay datos que no son válidos.", false));
    const u = await hastaConfirmar(destino);
    expect(await screen.findByRole("alert")).toHaveTextContent("Hay datos que no son válidos.");
    expect(simulacros).toHaveLength(1);
    await u.click(screen.getByRole("button", { name: "Volver" }));
    await u.click(screen.getByRole("button", { name: "Continuar" }));
    await waitFor(() => expect(simulacros).toHaveLength(2));
  });

  it("rechaza un archivo que no es hoja de cálculo sin leerlo", async () => {
    const u = userEvent.setup({ applyAccept: false });
    render(<AsistenteImportacion cliente={crearClienteEnProceso()} destino={destinoFalso().destino} />);
    await u.upload(
      screen.getByLabelText("Elige un archivo de Excel (.xlsx, .xls) o CSV", { selector: "input" }),
      new File(["hola"], "notas.txt", { type: "text/plain" }),
    );
    expect(await screen.findByRole("alert")).toHaveTextContent("Este tipo de archivo no está permitido.");
  });
});
