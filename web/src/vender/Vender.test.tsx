import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { digitoVerificador } from "../nucleo/codigos";
import { avisos } from "../ui/avisos";
import { CLAVE_CUENTAS } from "./cuentas";
import { CLAVE_MODO } from "./reglas";
import { localStorageNuevo, montarVender, producto } from "./montarVender.test-util";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  for (const a of avisos.obtener()) avisos.quitar(a.id);
});

const ficha = (nombre: string) => screen.findByRole("button", { name: new RegExp(`^${nombre}(,|$)`) });
const unidades = (nombre: string) =>
  (screen.getByLabelText(`Unidades de ${nombre}`) as HTMLInputElement).value;
const panel = () => within(document.getElementById("panel-venta")!);

const PAN = producto(1, { nombre: "Pan", precio: "1000.0000", existencias: "5.0000", stockMinimo: "1" });
const GASEOSA = producto(2, { nombre: "Gaseosa", precio: "2500.0000", existencias: "10.0000" });

describe("venta por teclado", () => {
  const buscar = () => screen.getByLabelText("Buscar un producto");
  const escribir = (t: string) => fireEvent.change(buscar(), { target: { value: t } });
  const enter = () => fireEvent.keyDown(buscar(), { key: "Enter" });
  const CATALOGO = [
    PAN,
    GASEOSA,
    producto(3, { nombre: "Pan integral", precio: "3000.0000", existencias: "9" }),
  ];

  it("Enter suma el único resultado y limpia la búsqueda; con varios no suma nada", async () => {
    montarVender({ catalogo: CATALOGO });
    await ficha("Pan");
    escribir("pan");
    await waitFor(() => expect(screen.queryByRole("button", { name: /^Gaseosa/ })).toBeNull());
    enter();
    expect(screen.getByText("Todavía no hay nada. Toca un producto para empezar.")).toBeInTheDocument();
    expect(buscar()).toHaveValue("pan");
    escribir("gaseo");
    await waitFor(() => expect(screen.queryByRole("button", { name: /^Pan/ })).toBeNull());
    enter();
    expect(unidades("Gaseosa")).toBe("1");
    expect(buscar()).toHaveValue("");
  });

  it("las flechas resaltan un resultado y Enter suma el resaltado", async () => {
    montarVender({ catalogo: CATALOGO });
    await ficha("Pan");
    escribir("pan");
    await waitFor(() => expect(screen.queryByRole("button", { name: /^Gaseosa/ })).toBeNull());
    fireEvent.keyDown(buscar(), { key: "ArrowDown" });
    fireEvent.keyDown(buscar(), { key: "ArrowDown" });
    fireEvent.keyDown(buscar(), { key: "ArrowDown" });
    expect(await ficha("Pan integral")).toHaveAttribute("aria-current", "true");
    fireEvent.keyDown(buscar(), { key: "ArrowUp" });
    expect(await ficha("Pan")).toHaveAttribute("aria-current", "true");
    fireEvent.keyDown(buscar(), { key: "ArrowDown" });
    enter();
    expect(unidades("Pan integral")).toBe("1");
    expect(screen.queryByLabelText("Unidades de Pan")).toBeNull();
  });

  it.each([
    ["3*gaseosa", "3"],
    ["3 × gaseosa", "3"],
    ["12*gaseo", "12"],
  ])("una cantidad antes del texto multiplica: %j suma %s", async (escrito, esperadas) => {
    montarVender({ catalogo: CATALOGO });
    await ficha("Pan");
    escribir(escrito);
    await waitFor(() => expect(screen.queryByRole("button", { name: /^Pan/ })).toBeNull());
    enter();
    // Gaseosa tiene 10 en existencias: pasar de ahí pide confirmar y "Vender igual" suma todas.
    const aviso = screen.queryByRole("dialog", { name: "Aviso de existencias" });
    if (aviso) fireEvent.click(within(aviso).getByRole("button", { name: "Vender igual" }));
    expect(unidades("Gaseosa")).toBe(esperadas);
  });

  it("una cantidad antes de un código lo suma esas veces", async () => {
    const codigo = `770123456789${digitoVerificador("770123456789")}`;
    montarVender({ catalogo: [producto(1, { nombre: "Pan", codigoBarras: codigo, existencias: "9" })] });
    await ficha("Pan");
    escribir(`4*${codigo}`);
    enter();
    expect(await screen.findByText("Agregado: Pan")).toBeInTheDocument();
    expect(unidades("Pan")).toBe("4");
  });

  it("las unidades de una línea se escriben: Enter las fija y 0 quita la línea", async () => {
    montarVender({ catalogo: CATALOGO });
    fireEvent.click(await ficha("Gaseosa"));
    const campo = screen.getByLabelText("Unidades de Gaseosa");
    act(() => campo.focus());
    fireEvent.change(campo, { target: { value: "7" } });
    fireEvent.keyDown(campo, { key: "Enter" });
    expect(unidades("Gaseosa")).toBe("7");
    expect(screen.getByRole("button", { name: "Cobrar $17.500" })).toBeEnabled();
    act(() => campo.focus());
    fireEvent.change(campo, { target: { value: "2,5" } });
    expect(screen.getByRole("alert")).toHaveTextContent("Escribe un número entero, sin decimales");
    fireEvent.change(campo, { target: { value: "0" } });
    fireEvent.keyDown(campo, { key: "Enter" });
    expect(screen.queryByLabelText("Unidades de Gaseosa")).toBeNull();
  });
});

describe("carrito", () => {
  it("un toque suma una unidad; las líneas van en orden de catálogo, no de llegada", async () => {
    montarVender({ catalogo: [PAN, GASEOSA] });
    fireEvent.click(await ficha("Gaseosa"));
    fireEvent.click(await ficha("Pan"));
    fireEvent.click(await ficha("Pan"));
    expect(panel().getByText("3 productos")).toBeInTheDocument();
    const nombres = panel()
      .getAllByRole("listitem")
      .map((li) => li.querySelector(".linea-venta__nombre")?.textContent);
    expect(nombres).toEqual(["Pan", "Gaseosa"]);
    expect(screen.getByTestId("total-venta")).toHaveTextContent("$4.500");
    expect(screen.getByRole("button", { name: "Cobrar $4.500" })).toBeEnabled();
    fireEvent.click(screen.getByRole("button", { name: "Quitar uno de Pan" }));
    expect(unidades("Pan")).toBe("1");
    fireEvent.click(screen.getByRole("button", { name: "Vaciar" }));
    expect(screen.getByText("Todavía no hay nada. Toca un producto para empezar.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Cobrar $0" })).toBeDisabled();
  });

  it("la nota y el descuento de una línea se conservan aunque sus unidades lleguen a cero", async () => {
    montarVender({ catalogo: [PAN] });
    fireEvent.click(await ficha("Pan"));
    fireEvent.click(screen.getByRole("button", { name: "Nota o descuento" }));
    fireEvent.change(screen.getByPlaceholderText("Nota, por ejemplo sin cebolla"), {
      target: { value: "tostado" },
    });
    fireEvent.change(screen.getByLabelText("Descuento en pesos"), { target: { value: "$1.000" } });
    expect(screen.getByTestId("total-venta")).toHaveTextContent("$0");
    fireEvent.click(screen.getByRole("button", { name: "Listo" }));
    expect(panel().getByText("tostado · con descuento")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Quitar uno de Pan" }));
    fireEvent.click(await ficha("Pan"));
    expect(panel().getByText("tostado · con descuento")).toBeInTheDocument();
  });

  it("la búsqueda filtra por nombre sin tildes y los chips por categoría", async () => {
    montarVender({
      catalogo: [
        producto(1, { nombre: "Café Tostado", categoria: "Granos" }),
        producto(2, { nombre: "Arepa", categoria: "Panadería" }),
        producto(3, { nombre: "Servicio", categoria: "Servicios", campos: { servicio: true } }),
      ],
    });
    await ficha("Arepa");
    const chips = within(screen.getByRole("group", { name: "Categorías" }));
    expect(chips.getAllByRole("button").map((b) => b.textContent)).toEqual(["Todos", "Granos", "Panadería"]);
    expect(screen.queryByRole("button", { name: /^Servicio/ })).toBeNull();
    fireEvent.change(screen.getByLabelText("Buscar un producto"), { target: { value: "CAFE" } });
    await waitFor(() => expect(screen.queryByRole("button", { name: /^Arepa/ })).toBeNull());
    expect(await ficha("Café Tostado")).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText("Buscar un producto"), { target: { value: "" } });
    fireEvent.click(chips.getByRole("button", { name: "Panadería" }));
    expect(chips.getByRole("button", { name: "Panadería" })).toHaveAttribute("aria-pressed", "true");
    await waitFor(() => expect(screen.queryByRole("button", { name: /^Café/ })).toBeNull());
    fireEvent.change(screen.getByLabelText("Buscar un producto"), { target: { value: "zzz" } });
    expect(await screen.findByText("Nada con ese nombre")).toBeInTheDocument();
  });
});

describe("aviso de existencias", () => {
  it("sin existencias pregunta; 'No volver a preguntar' vale hasta que el carrito queda vacío", async () => {
    montarVender({ catalogo: [producto(1, { nombre: "Pan", existencias: "1.0000" })] });
    fireEvent.click(await ficha("Pan"));
    fireEvent.click(await ficha("Pan"));
    const dialogo = await screen.findByRole("dialog", { name: "Aviso de existencias" });
    expect(within(dialogo).getByText("Solo quedan 1 unidad de Pan")).toBeInTheDocument();
    expect(unidades("Pan")).toBe("1");
    fireEvent.click(within(dialogo).getByLabelText("No volver a preguntar en esta venta"));
    fireEvent.click(within(dialogo).getByRole("button", { name: "Vender igual" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(unidades("Pan")).toBe("2");
    expect(panel().getByText("1 sin existencias")).toBeInTheDocument();
    fireEvent.click(await ficha("Pan"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(unidades("Pan")).toBe("3");
    fireEvent.click(screen.getByRole("button", { name: "Vaciar" }));
    fireEvent.click(await ficha("Pan"));
    fireEvent.click(await ficha("Pan"));
    expect(await screen.findByRole("dialog", { name: "Aviso de existencias" })).toBeInTheDocument();
  });

  it("'Cancelar' no suma nada", async () => {
    montarVender({ catalogo: [producto(1, { nombre: "Pan", existencias: "0.0000" })] });
    fireEvent.click(await ficha("Pan"));
    const dialogo = await screen.findByRole("dialog", { name: "Aviso de existencias" });
    expect(within(dialogo).getByText("No hay existencias de Pan")).toBeInTheDocument();
    fireEvent.click(within(dialogo).getByRole("button", { name: "Cancelar" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(screen.getByText("Todavía no hay nada. Toca un producto para empezar.")).toBeInTheDocument();
  });

  it("con la venta sin existencias prohibida: la tercera unidad de un stock de 2 se rechaza con 'Entendido'", async () => {
    montarVender({
      catalogo: [producto(1, { nombre: "Pan", existencias: "2.0000" })],
      empresa: { permitirVentaSinStock: false },
    });
    for (let i = 0; i < 3; i++) fireEvent.click(await ficha("Pan"));
    const dialogo = await screen.findByRole("dialog", { name: "Aviso de existencias" });
    expect(within(dialogo).getByText("Ya no hay más Pan")).toBeInTheDocument();
    expect(within(dialogo).queryByRole("button", { name: "Vender igual" })).toBeNull();
    expect(within(dialogo).queryByLabelText("No volver a preguntar en esta venta")).toBeNull();
    fireEvent.click(within(dialogo).getByRole("button", { name: "Entendido" }));
    expect(unidades("Pan")).toBe("2");
  });
});

describe("modos de venta", () => {
  it.each([
    { modos: ["mostrador"], guardado: "restaurante", selector: false, seccion: null },
    { modos: ["mostrador", "restaurante"], guardado: null, selector: true, seccion: "Datos de la cuenta" },
    { modos: ["mostrador", "restaurante"], guardado: "mostrador", selector: true, seccion: null },
    { modos: ["mostrador", "taller"], guardado: "restaurante", selector: true, seccion: "Datos de la orden" },
    {
      modos: ["mostrador", "taller"],
      guardado: "no-es-un-modo",
      selector: true,
      seccion: "Datos de la orden",
    },
  ] as const)("modos $modos con $guardado guardado", async ({ modos, guardado, selector, seccion }) => {
    const kv = localStorageNuevo();
    if (guardado) kv.setItem(CLAVE_MODO, JSON.stringify(guardado));
    montarVender({ catalogo: [PAN], empresa: { modosVenta: [...modos] }, kv });
    await ficha("Pan");
    expect(screen.queryByLabelText("Modo de venta") !== null).toBe(selector);
    for (const s of ["Datos de la cuenta", "Datos de la orden"])
      expect(screen.queryByRole("heading", { name: s }) !== null).toBe(s === seccion);
  });

  it("elegir un modo lo guarda en el dispositivo", async () => {
    const kv = localStorageNuevo();
    montarVender({ catalogo: [PAN], empresa: { modosVenta: ["mostrador", "taller"] }, kv });
    await ficha("Pan");
    fireEvent.change(screen.getByLabelText("Modo de venta"), { target: { value: "mostrador" } });
    expect(kv.getItem(CLAVE_MODO)).toBe('"mostrador"');
    expect(screen.queryByRole("heading", { name: "Datos de la orden" })).toBeNull();
    expect(screen.getByRole("button", { name: "Cliente, descuento y propina" })).toBeInTheDocument();
  });
});

describe("cuentas en espera", () => {
  it("poner en espera guarda la cuenta y retomarla reemplaza la venta actual, con la propina apagada", async () => {
    const kv = localStorageNuevo();
    montarVender({ catalogo: [PAN, GASEOSA], empresa: { modosVenta: ["restaurante"] }, kv });
    fireEvent.click(await ficha("Pan"));
    expect(screen.getByRole("switch", { name: "Propina voluntaria (10 % sugerido)" })).toHaveAttribute(
      "aria-checked",
      "true",
    );
    expect(screen.getByTestId("total-venta")).toHaveTextContent("$1.084");
    fireEvent.click(screen.getByRole("switch", { name: "Propina voluntaria (10 % sugerido)" }));
    expect(screen.getByText("Sin propina en esta cuenta.")).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText("Mesa"), { target: { value: "4" } });
    expect(screen.getByText("No hay cuentas en espera.")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Poner en espera" }));
    expect(screen.getByText("Todavía no hay nada. Toca un producto para empezar.")).toBeInTheDocument();
    expect(screen.getByLabelText("Mesa")).toHaveValue("");
    const guardadas = JSON.parse(kv.getItem(CLAVE_CUENTAS)!) as { etiqueta: string }[];
    expect(guardadas.map((c) => c.etiqueta)).toEqual(["Mesa 4"]);

    fireEvent.click(await ficha("Gaseosa"));
    fireEvent.click(screen.getByRole("button", { name: "Poner en espera" }));
    expect(JSON.parse(kv.getItem(CLAVE_CUENTAS)!).map((c: { etiqueta: string }) => c.etiqueta)).toEqual([
      "Mesa 4",
      "Cuenta 2",
    ]);
    fireEvent.click(await ficha("Gaseosa"));
    fireEvent.click(screen.getByRole("button", { name: "Retomar Mesa 4" }));
    expect(unidades("Pan")).toBe("1");
    expect(screen.queryByLabelText("Unidades de Gaseosa")).toBeNull();
    expect(screen.getByLabelText("Mesa")).toHaveValue("4");
    expect(screen.getByRole("switch", { name: /Propina voluntaria/ })).toHaveAttribute(
      "aria-checked",
      "false",
    );
    expect(screen.getByTestId("total-venta")).toHaveTextContent("$1.000");
    fireEvent.click(screen.getByRole("button", { name: "Descartar Cuenta 2" }));
    expect(screen.getByText("No hay cuentas en espera.")).toBeInTheDocument();
    expect(kv.getItem(CLAVE_CUENTAS)).toBe("[]");
  });

  it("una lista guardada que no se entiende se lee vacía", async () => {
    const kv = localStorageNuevo();
    kv.setItem(CLAVE_CUENTAS, JSON.stringify([{ id: "x", etiqueta: "Mesa 1" }]));
    montarVender({ catalogo: [PAN], empresa: { modosVenta: ["restaurante"] }, kv });
    await ficha("Pan");
    expect(screen.getByText("No hay cuentas en espera.")).toBeInTheDocument();
  });
});

describe("códigos de barras", () => {
  const ean = (doce: string) => doce + String(digitoVerificador(doce));
  const CODIGO = ean("770123456789");
  const UPC = "036000291452";

  /** Teclea `texto` y Enter en la ventana con `pausa` ms entre teclas (reloj del detector controlado). */
  function teclear(texto: string, pausa: number) {
    let t = 1000;
    vi.spyOn(performance, "now").mockImplementation(() => (t += pausa));
    for (const k of [...texto, "Enter"]) fireEvent.keyDown(document.body, { key: k });
  }

  it("un lector que teclea rápido suma el producto; las mismas teclas a mano no hacen nada", async () => {
    montarVender({ catalogo: [producto(1, { nombre: "Pan", codigoBarras: CODIGO, existencias: "5" })] });
    await ficha("Pan");
    teclear(CODIGO, 100);
    expect(screen.getByText("Todavía no hay nada. Toca un producto para empezar.")).toBeInTheDocument();
    teclear(CODIGO, 10);
    expect(await screen.findByText("Agregado: Pan")).toBeInTheDocument();
    expect(unidades("Pan")).toBe("1");
  });

  it("un código de 12 dígitos encuentra el producto guardado con 13", async () => {
    montarVender({ catalogo: [producto(1, { nombre: "Pan", codigoBarras: `0${UPC}`, existencias: "5" })] });
    await ficha("Pan");
    teclear(UPC, 5);
    await waitFor(() => expect(unidades("Pan")).toBe("1"));
  });

  it("Enter en la búsqueda con seis o más dígitos busca el código y vacía el campo", async () => {
    montarVender({ catalogo: [producto(1, { nombre: "Pan", codigoBarras: CODIGO, existencias: "5" })] });
    await ficha("Pan");
    const buscar = screen.getByLabelText("Buscar un producto");
    fireEvent.change(buscar, { target: { value: ` ${CODIGO} ` } });
    fireEvent.keyDown(buscar, { key: "Enter" });
    expect(unidades("Pan")).toBe("1");
    expect(buscar).toHaveValue("");
  });

  it("un código desconocido muestra la alerta con el código normalizado; 'Descartar' la quita", async () => {
    montarVender({ catalogo: [PAN] });
    await ficha("Pan");
    teclear(UPC, 5);
    const alerta = await screen.findByRole("alert");
    expect(alerta).toHaveTextContent(`El código ${UPC} no está en tu catálogo.`);
    expect(within(alerta).getByRole("button", { name: "Crear el producto" })).toBeInTheDocument();
    fireEvent.click(within(alerta).getByRole("button", { name: "Descartar" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("un código leído sin existencias abre el aviso y no suma", async () => {
    montarVender({
      catalogo: [producto(1, { nombre: "Pan", codigoBarras: CODIGO, existencias: "0" })],
      empresa: { permitirVentaSinStock: false },
    });
    await ficha("Pan");
    teclear(CODIGO, 5);
    expect(await screen.findByRole("dialog", { name: "Aviso de existencias" })).toBeInTheDocument();
    expect(screen.queryByText("Agregado: Pan")).toBeNull();
  });
});

describe("servicios", () => {
  it("sin producto de servicio se ofrece activarlo; con él, un servicio libre entra al carrito", async () => {
    montarVender({ catalogo: [PAN] });
    await ficha("Pan");
    fireEvent.click(screen.getByRole("button", { name: "Cliente, descuento y propina" }));
    expect(
      screen.getByText('Para cobrar servicios sin inventario activa el producto "Servicio".'),
    ).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Activar servicios" })).toBeInTheDocument();
    cleanup();

    montarVender({
      catalogo: [
        PAN,
        producto(2, { nombre: "Servicio", categoria: "Servicios", campos: { servicio: true } }),
      ],
    });
    await ficha("Pan");
    fireEvent.click(screen.getByRole("button", { name: "Cliente, descuento y propina" }));
    const agregar = screen.getByRole("button", { name: "Agregar servicio" });
    fireEvent.change(screen.getByLabelText("Descripción del servicio"), {
      target: { value: " Instalación " },
    });
    expect(agregar).toBeDisabled();
    fireEvent.change(screen.getByLabelText("Precio del servicio"), { target: { value: "15.000" } });
    fireEvent.click(agregar);
    expect(unidades("Instalación")).toBe("1");
    expect(screen.getByTestId("total-venta")).toHaveTextContent("$15.000");
    expect(screen.getByLabelText("Descripción del servicio")).toHaveValue("");
  });
});

describe("cliente de la venta", () => {
  const cliente = (n: number, nombre: string, extra: Record<string, unknown> = {}) => ({
    id: `00000000-0000-7000-8000-0000000c${String(n).padStart(4, "0")}`,
    empresaId: "00000000-0000-7000-8000-0000000000e1",
    tipos: ["cliente"],
    nombre,
    cupoCredito: "0",
    plazoDias: 0,
    campos: {},
    activo: true,
    ...extra,
  });

  it("sugiere a lo sumo cinco clientes por nombre, documento o teléfono; elegir uno deja las opciones abiertas", async () => {
    montarVender({
      catalogo: [PAN],
      terceros: [
        ...Array.from({ length: 7 }, (_, i) => cliente(i + 1, `Ana ${i + 1}`, { documento: `10${i}` })),
        cliente(9, "Bruno", { telefono: "3001234567" }),
      ],
    });
    await ficha("Pan");
    fireEvent.click(screen.getByRole("button", { name: "Cliente, descuento y propina" }));
    const campo = screen.getByPlaceholderText("Nombre, documento o teléfono");
    fireEvent.change(campo, { target: { value: "  ANA " } });
    const sugeridos = await screen.findAllByRole("button", { name: /^Ana \d · 10\d$/ });
    expect(sugeridos.map((b) => b.textContent)).toEqual([
      "Ana 1 · 100",
      "Ana 2 · 101",
      "Ana 3 · 102",
      "Ana 4 · 103",
      "Ana 5 · 104",
    ]);
    fireEvent.change(campo, { target: { value: "300123" } });
    fireEvent.click(await screen.findByRole("button", { name: "Bruno" }));
    expect(await screen.findByText("Cliente: Bruno")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Ocultar opciones" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Quitar cliente" }));
    expect(screen.getByPlaceholderText("Nombre, documento o teléfono")).toBeInTheDocument();
  });

  it.each([
    ["maria", "María Fernanda Rojas"],
    ["MARIA fernanda", "María Fernanda Rojas"],
    ["rios", "Lucía Ríos"],
    ["nunez", "Ñuñez Peña"],
  ])("el cliente se busca sin tildes ni mayúsculas: %j encuentra a %j", async (buscado, nombre) => {
    montarVender({
      catalogo: [PAN],
      terceros: [cliente(1, "María Fernanda Rojas"), cliente(2, "Lucía Ríos"), cliente(3, "Ñuñez Peña")],
    });
    await ficha("Pan");
    fireEvent.click(screen.getByRole("button", { name: "Cliente, descuento y propina" }));
    fireEvent.change(screen.getByPlaceholderText("Nombre, documento o teléfono"), {
      target: { value: buscado },
    });
    const sugeridos = await screen.findAllByRole("button", { name: /^(María|Lucía|Ñuñez)/ });
    expect(sugeridos.map((b) => b.textContent)).toEqual([nombre]);
  });

  it("el alta rápida crea el cliente sin los campos vacíos y lo elige", async () => {
    const m = montarVender({ catalogo: [PAN] });
    await ficha("Pan");
    fireEvent.click(screen.getByRole("button", { name: "Cliente, descuento y propina" }));
    fireEvent.click(screen.getByRole("button", { name: "Alta rápida de cliente" }));
    const form = within(screen.getByRole("form", { name: "Alta rápida" }));
    const crear = form.getByRole("button", { name: "Crear y elegir" });
    fireEvent.change(form.getByLabelText("Nombre del cliente"), { target: { value: " L " } });
    expect(crear).toBeDisabled();
    fireEvent.change(form.getByLabelText("Nombre del cliente"), { target: { value: " Lucía Ríos " } });
    fireEvent.change(form.getByLabelText("Teléfono (opcional)"), { target: { value: "3105550000" } });
    fireEvent.click(crear);
    expect(await screen.findByText("Cliente: Lucía Ríos")).toBeInTheDocument();
    expect(m.creados).toEqual([
      {
        nombre: "Lucía Ríos",
        telefono: "3105550000",
        cupoCredito: "0",
        plazoDias: 0,
        campos: {},
        tipos: ["cliente"],
      },
    ]);
  });
});

describe("ventana angosta", () => {
  it("con el carrito con unidades aparece la barra flotante con unidades, total y 'Ver la venta'", async () => {
    vi.stubGlobal(
      "matchMedia",
      (q: string) =>
        ({
          matches: q === "(max-width: 900px)",
          media: q,
          addEventListener: () => undefined,
          removeEventListener: () => undefined,
        }) as unknown as MediaQueryList,
    );
    montarVender({ catalogo: [PAN] });
    await ficha("Pan");
    expect(screen.queryByRole("button", { name: "Ver la venta" })).toBeNull();
    fireEvent.click(await ficha("Pan"));
    const barra = screen.getByRole("button", { name: "Ver la venta" }).parentElement!;
    expect(barra).toHaveTextContent("1 producto");
    expect(barra).toHaveTextContent("$1.000");
  });
});
