import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { montarApp } from "../marco/montarPrueba.test-util";
import { EMPRESA, token, USUARIO, type Manejador } from "../sesion/servicioFalso.test-util";
import { claveCopia } from "./controlador";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  localStorage.clear();
});

/** Una dueña con sesión previa cuya empresa no ha terminado el asistente. */
function montar(rutas: Record<string, Manejador> = {}) {
  const app = montarApp(
    "/",
    {
      "POST /auth/refrescar": () => token(1),
      "GET /empresas/actual": () => ({ estado: 200, cuerpo: { ...EMPRESA, onboardingCompleto: false } }),
      "PUT /onboarding": () => ({ estado: 200, cuerpo: {} }),
      ...rutas,
    },
    { conSesionPrevia: true },
  );
  // El asistente habla con el servicio por su propio cliente, con el fetch global.
  vi.stubGlobal("fetch", app.s.fetch);
  return app;
}

const titulo = (t: string) => screen.findByRole("heading", { name: t, level: 1 });
const boton = (nombre: string) => screen.getByRole("button", { name: nombre });
const copiaDe = (paso: string, datos: object = {}) =>
  localStorage.setItem(claveCopia(USUARIO.empresaId), JSON.stringify({ paso, datos }));

describe("asistente", () => {
  it("Continuar se habilita cuando el paso se puede dejar", async () => {
    montar();
    await titulo("¿Qué tipo de negocio tienes?");
    expect(boton("Continuar")).toBeDisabled();
    expect(screen.queryByRole("button", { name: "Atrás" })).toBeNull();
    fireEvent.click(screen.getByRole("radio", { name: /Taller o servicios/ }));
    expect(boton("Continuar")).toBeEnabled();
    fireEvent.click(boton("Continuar"));

    await titulo("Los datos de tu empresa");
    expect(boton("Continuar")).toBeDisabled();
    fireEvent.change(screen.getByLabelText("Razón social o nombre del negocio"), {
      target: { value: "Taller Ruiz" },
    });
    const ciudad = screen.getByRole("combobox", { name: "Ciudad" });
    fireEvent.focus(ciudad);
    fireEvent.change(ciudad, { target: { value: "bogota" } });
    fireEvent.mouseDown(await screen.findByRole("option", { name: "Bogotá, D.C." }));
    expect(boton("Continuar")).toBeEnabled();
    // Un teléfono corto deshabilita, y su mensaje sale solo después de dejar el campo.
    const telefono = screen.getByLabelText("Teléfono");
    fireEvent.change(telefono, { target: { value: "31" } });
    expect(boton("Continuar")).toBeDisabled();
    expect(screen.queryByText("El teléfono parece incompleto.")).toBeNull();
    fireEvent.blur(telefono);
    expect(screen.getByText("El teléfono parece incompleto.")).toBeInTheDocument();
    fireEvent.change(telefono, { target: { value: "" } });
    // Letras y puntos en el NIT: quedan los dígitos y su dígito de verificación.
    fireEvent.change(screen.getByLabelText("NIT o cédula (solo números)"), {
      target: { value: "NIT 900.123.456" },
    });
    expect(screen.getByLabelText("NIT o cédula (solo números)")).toHaveValue("900123456");
    expect(screen.getByText("8")).toBeInTheDocument();
    fireEvent.click(boton("Continuar"));

    // Marca se puede saltar sin revisar nada; venta no se deja con la serie en blanco.
    await titulo("Ponle tu sello");
    fireEvent.click(boton("Saltar por ahora"));
    await titulo("¿Cómo vendes?");
    expect(screen.queryByRole("button", { name: "Saltar por ahora" })).toBeNull();
    expect(screen.queryByRole("switch", { name: "Propina sugerida" })).toBeNull();
    fireEvent.change(screen.getByLabelText("Serie de tus documentos"), { target: { value: "t-1 x" } });
    expect(screen.getByLabelText("Serie de tus documentos")).toHaveValue("T1X");
    fireEvent.change(screen.getByLabelText("Serie de tus documentos"), { target: { value: "" } });
    expect(boton("Continuar")).toBeDisabled();
    fireEvent.change(screen.getByLabelText("Serie de tus documentos"), { target: { value: "T1" } });
    fireEvent.click(boton("Continuar"));
    await titulo("Carga tus primeros productos");
    // La serie del dispositivo quedó fijada al dejar el paso.
    expect(JSON.parse(localStorage.getItem("tolvena.dispositivo")!)).toMatchObject({ serie: "T1" });
    // Los pasos hechos se pueden tocar para volver; el actual no.
    const pasos = screen.getByRole("navigation", { name: "Pasos del asistente" });
    expect(within(pasos).queryByRole("button", { name: "Productos" })).toBeNull();
    fireEvent.click(within(pasos).getByRole("button", { name: "Tu negocio" }));
    await titulo("¿Qué tipo de negocio tienes?");
    expect(screen.getByRole("radio", { name: /Taller o servicios/ })).toHaveAttribute("aria-checked", "true");
  });

  it("restaurante enciende la propina sugerida y comercio la apaga", async () => {
    copiaDe("tipo");
    montar();
    await titulo("¿Qué tipo de negocio tienes?");
    fireEvent.click(screen.getByRole("radio", { name: /Restaurante o cafetería/ }));
    fireEvent.keyDown(screen.getByRole("radio", { name: /Restaurante o cafetería/ }), { key: "ArrowUp" });
    expect(screen.getByRole("radio", { name: /Tienda o comercio/ })).toHaveAttribute("aria-checked", "true");
    fireEvent.keyDown(screen.getByRole("radio", { name: /Tienda o comercio/ }), { key: "ArrowUp" });
    expect(screen.getByRole("radio", { name: /Otro tipo de negocio/ })).toHaveAttribute(
      "aria-checked",
      "true",
    );
    fireEvent.keyDown(screen.getByRole("radio", { name: /Otro tipo de negocio/ }), { key: "ArrowDown" });
    fireEvent.keyDown(screen.getByRole("radio", { name: /Tienda o comercio/ }), { key: "ArrowRight" });
    await waitFor(() => {
      const copia = JSON.parse(localStorage.getItem(claveCopia(USUARIO.empresaId))!) as {
        datos: { tipo: string; venta: { propinaSugerida: boolean } };
      };
      expect(copia.datos).toMatchObject({ tipo: "restaurante", venta: { propinaSugerida: true } });
    });
    fireEvent.click(screen.getByRole("radio", { name: /Tienda o comercio/ }));
    await waitFor(() => {
      const copia = JSON.parse(localStorage.getItem(claveCopia(USUARIO.empresaId))!) as {
        datos: { tipo: string; venta: { propinaSugerida: boolean } };
      };
      expect(copia.datos).toMatchObject({ tipo: "comercio", venta: { propinaSugerida: false } });
    });
  });

  it("una copia que no se puede leer cuenta como ausente: retoma del servicio", async () => {
    localStorage.setItem(claveCopia(USUARIO.empresaId), "{paso: venta");
    const { s } = montar({
      "GET /onboarding": () => ({
        estado: 200,
        cuerpo: {
          completo: false,
          paso: 3,
          totalPasos: 7,
          datos: {
            tipoNegocio: "comercio-y-tienda",
            nombreNegocio: "Tienda Sol",
            cajas: ["Caja 1", "Caja 2"],
          },
        },
      }),
    });
    await titulo("¿Cómo vendes?");
    expect(screen.getByText("Paso 4 de 7")).toBeInTheDocument();
    expect(screen.getByLabelText("Cajas para cobrar")).toHaveValue(2);
    expect(screen.getByLabelText("Serie de tus documentos")).toHaveValue("C1");
    expect(s.contar("GET /onboarding")).toBe(1);
  });

  it("con una copia legible no pregunta al servicio, y el avance se guarda 700 ms después del último cambio", async () => {
    copiaDe("venta", { venta: { serie: "Z9", cajas: 4 } });
    const { s } = montar();
    await titulo("¿Cómo vendes?");
    expect(screen.getByLabelText("Serie de tus documentos")).toHaveValue("Z9");
    expect(s.contar("GET /onboarding")).toBe(0);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    fireEvent.click(boton("Una caja más"));
    fireEvent.click(boton("Una caja más"));
    expect(screen.getByText("Guardando…")).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(699));
    expect(s.contar("PUT /onboarding")).toBe(0);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(s.contar("PUT /onboarding")).toBe(1);
    const cuerpo = s.peticiones.find((p) => p.metodo === "PUT")!.cuerpo as {
      paso: number;
      datos: { cajas: string[] };
    };
    expect(cuerpo).toMatchObject({ paso: 3, completar: false });
    expect(cuerpo.datos.cajas).toHaveLength(6);
    vi.useRealTimers();
    expect(await screen.findByText("✓ Progreso guardado")).toBeInTheDocument();
    // Si el servicio no responde, el avance igual queda en el dispositivo y no bloquea.
    s.rutas["PUT /onboarding"] = () => "sin_red";
    fireEvent.click(boton("Una caja menos"));
    await waitFor(() => expect(s.contar("PUT /onboarding")).toBe(2));
    expect(await screen.findByText("✓ Progreso guardado")).toBeInTheDocument();
    expect(JSON.parse(localStorage.getItem(claveCopia(USUARIO.empresaId))!)).toMatchObject({
      datos: { venta: { cajas: 5 } },
    });
  });

  it("a mano van hasta 8 productos y quitarlos todos deja una fila en blanco", async () => {
    copiaDe("productos");
    montar();
    await titulo("Carga tus primeros productos");
    expect(screen.getByRole("radio", { name: /Importar desde Excel/ })).toHaveAttribute(
      "aria-checked",
      "false",
    );
    expect(screen.getByRole("radio", { name: /Crearlos a mano/ })).toHaveAttribute("aria-checked", "false");
    fireEvent.click(screen.getByRole("radio", { name: /Crearlos a mano/ }));
    for (let i = 1; i < 8; i++) fireEvent.click(await screen.findByRole("button", { name: "Agregar otro" }));
    expect(screen.getAllByRole("textbox", { name: /^Producto \d$/ })).toHaveLength(8);
    expect(screen.queryByRole("button", { name: "Agregar otro" })).toBeNull();
    fireEvent.change(screen.getAllByLabelText("Precio")[0]!, { target: { value: "$ 2.500" } });
    expect(screen.getAllByLabelText("Precio")[0]).toHaveValue("2500");
    for (let i = 8; i >= 1; i--) fireEvent.click(boton(`Quitar el producto ${i}`));
    expect(screen.getAllByRole("textbox", { name: /^Producto \d$/ })).toHaveLength(1);
    expect(screen.getByRole("textbox", { name: "Producto 1" })).toHaveValue("");
  });

  it("importar desde Excel abre el diálogo con la sesión del asistente y suma lo que cada importación deja", async () => {
    copiaDe("productos", { productos: { modo: "importar", manuales: [], importados: 3 } });
    const importacion = {
      id: "imp-1",
      entidad: "producto",
      archivo: "lista.csv",
      usuarioNombre: USUARIO.nombre,
      politica: "omitir",
      estado: "en_curso",
      totalFilas: 2,
      totalBloques: 1,
      bloquesAplicados: 0,
      resumen: {},
      padreId: null,
      creadaEn: "2026-12-20T10:00:00Z",
      completadaEn: null,
      deshechaEn: null,
      deshechaPor: null,
    };
    // El servicio crea uno de los dos y actualiza el que ya existía.
    const bloque = { indice: 0, creados: 1, actualizados: 1, omitidos: 0, rechazados: 0, detalle: [] };
    const { s } = montar({
      "POST /importaciones/simular": () => ({ estado: 200, cuerpo: bloque }),
      "POST /importaciones": () => ({
        estado: 200,
        cuerpo: { importacion, bloquesAplicados: [], repetida: false },
      }),
      "POST /importaciones/imp-1/bloques/0": () => ({ estado: 200, cuerpo: bloque }),
      "POST /importaciones/imp-1/finalizar": () => ({
        estado: 200,
        cuerpo: { ...importacion, estado: "completada", bloquesAplicados: 1 },
      }),
    });
    await titulo("Carga tus primeros productos");
    expect(screen.getByRole("radio", { name: /Importar desde Excel/ })).toHaveAttribute(
      "aria-checked",
      "true",
    );
    expect(
      screen.getByText(
        "Descarga la plantilla, llénala y súbela. Te mostramos cómo quedará antes de guardar.",
      ),
    ).toBeInTheDocument();
    expect(screen.getByText("Ya importaste 3 productos.")).toBeInTheDocument();
    const u = userEvent.setup();
    await u.click(boton("Elegir archivo"));
    const dialogo = await screen.findByRole("dialog", { name: "Importar tus productos" });
    await u.upload(
      within(dialogo).getByLabelText("Elige un archivo de Excel (.xlsx, .xls) o CSV", { selector: "input" }),
      new File(["Código;Nombre;Precio\nA-1;Jabón;1000\nA-2;Champú;2000\n"], "lista.csv", {
        type: "text/csv",
      }),
    );
    await u.click(await within(dialogo).findByRole("button", { name: "Revisar datos" }));
    await u.click(await within(dialogo).findByRole("button", { name: "Continuar" }));
    await u.click(await within(dialogo).findByLabelText("Actualizarlos"));
    const importar = within(dialogo).getByRole("button", { name: "Importar ahora" });
    await waitFor(() => expect(importar).toBeEnabled());
    await u.click(importar);
    expect(await within(dialogo).findByText("Importación terminada.")).toBeInTheDocument();
    // Las rutas de importación van con el token de la sesión del asistente.
    const inicio = s.peticiones.find((p) => p.metodo === "POST" && p.ruta === "/importaciones")!;
    expect(inicio.cabeceras.authorization).toBe("Bearer acceso-1");
    expect(inicio.cuerpo).toMatchObject({ entidad: "producto", archivo: "lista.csv", totalFilas: 2 });
    await u.click(within(dialogo).getByRole("button", { name: "Cerrar" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(screen.getByText("Ya importaste 5 productos.")).toBeInTheDocument();
    await waitFor(() =>
      expect(JSON.parse(localStorage.getItem(claveCopia(USUARIO.empresaId))!)).toMatchObject({
        paso: "productos",
        datos: { productos: { modo: "importar", importados: 5 } },
      }),
    );
  });

  it("equipo: los mensajes salen después del primer intento y agregar limpia el formulario", async () => {
    copiaDe("equipo");
    montar();
    await titulo("Invita a tu equipo");
    expect(screen.queryByText("Escribe el nombre.")).toBeNull();
    fireEvent.click(boton("Agregar persona"));
    expect(screen.getByText("Escribe el nombre.")).toBeInTheDocument();
    expect(screen.getByText("Escribe tu correo.")).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText("Nombre"), { target: { value: "  Luis Bodega " } });
    fireEvent.change(screen.getByLabelText("Correo"), { target: { value: "luis@" } });
    expect(screen.getByText("Ese correo no parece válido.")).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText("Correo"), { target: { value: "luis@tienda.co" } });
    fireEvent.change(screen.getByLabelText("Rol"), { target: { value: "bodega" } });
    fireEvent.click(boton("Agregar persona"));
    expect(screen.getByText("luis@tienda.co · Bodeguero")).toBeInTheDocument();
    expect(screen.getByText("Luis Bodega")).toBeInTheDocument();
    expect(screen.getByLabelText("Nombre")).toHaveValue("");
    expect(screen.getByLabelText("Rol")).toHaveValue("cajero");
    expect(screen.queryByText("Escribe el nombre.")).toBeNull();
    fireEvent.click(boton("Quitar a Luis Bodega"));
    expect(screen.queryByText("luis@tienda.co · Bodeguero")).toBeNull();
  });

  it("si el cierre falla, el mensaje sale bajo el paso y el botón vuelve a quedar disponible", async () => {
    copiaDe("resumen", {
      tipo: "comercio",
      empresa: { razonSocial: "Tienda Sol", ciudad: "Cali, Valle del Cauca" },
    });
    const { s } = montar({
      "GET /documentos/config": () => ({ estado: 200, cuerpo: {} }),
      "PUT /documentos/config": () => ({ estado: 200, cuerpo: {} }),
      "PUT /empresas/actual/modos-venta": () => ({ estado: 200, cuerpo: {} }),
      "PUT /onboarding": (p) =>
        (p.cuerpo as { completar: boolean }).completar ? "sin_red" : { estado: 200, cuerpo: {} },
    });
    await titulo("Todo listo para vender");
    expect(
      screen.getByText("Comercio y tienda: pos, ventas, inventario, compras, cartera, caja, reportes."),
    ).toBeInTheDocument();
    fireEvent.click(boton("Empezar a vender"));
    expect(boton("Preparando todo…")).toBeDisabled();
    expect(await screen.findByRole("alert")).toHaveTextContent("No hay conexión con el servidor.");
    expect(boton("Empezar a vender")).toBeEnabled();
    expect(localStorage.getItem(claveCopia(USUARIO.empresaId))).not.toBeNull();
    expect(s.contar("PUT /empresas/actual/modos-venta")).toBe(1);
  });
});
