import { describe, expect, it } from "vitest";
import { claveCarrito, conservarCarrito, leerCarrito } from "./carritoGuardado";
import { crearVenta, type Venta } from "./estadoVenta";

function dispositivo() {
  const m = new Map<string, string>();
  return {
    mapa: m,
    getItem: (k: string) => m.get(k) ?? null,
    setItem: (k: string, v: string) => void m.set(k, v),
    removeItem: (k: string) => void m.delete(k),
  };
}

const EMPRESA = "empresa-1";
/** Lo que importa de la venta para compararla después de reponerla. */
const carrito = (v: Venta) => {
  const { cantidades, extras, modo, contexto } = v.obtener();
  return { cantidades, extras, modo, contexto };
};

/** Una venta de restaurante con tres líneas, cliente, descuentos, propina, nota, ítem libre y mesa. */
function editar(v: Venta) {
  v.elegirModo("restaurante");
  v.sumar("p-cafe");
  v.sumar("p-cafe");
  v.sumar("p-pan");
  v.cambiarExtras((x) => ({
    ...x,
    clienteId: "cliente-7",
    descuentos: { "p-cafe": "10" },
    descuentoGlobal: "5",
    propinaPorcentaje: "8",
    notas: { "p-pan": "sin azúcar" },
    libres: [{ id: "libre-1", descripcion: "Domicilio", precio: "3000", ivaPorcentaje: "0" }],
  }));
  v.sumar("libre-1");
  v.fijarContexto("mesa", "4");
}

describe("carrito guardado en el dispositivo", () => {
  it("cada cambio queda guardado y una aplicación nueva repone el mismo carrito", () => {
    const kv = dispositivo();
    const antes = crearVenta(kv);
    const dejar = conservarCarrito(antes, EMPRESA, kv);
    editar(antes);
    dejar();

    const despues = crearVenta(dispositivo());
    conservarCarrito(despues, EMPRESA, kv);
    expect(carrito(despues)).toEqual(carrito(antes));
    expect(carrito(despues)).toMatchObject({
      cantidades: { "p-cafe": 2, "p-pan": 1, "libre-1": 1 },
      modo: "restaurante",
      contexto: { mesa: "4" },
      extras: { clienteId: "cliente-7", propinaPorcentaje: "8" },
    });
  });

  it.each([
    ["vaciar el carrito", (v: Venta) => v.limpiarTodo()],
    [
      "quitar la última línea",
      (v: Venta) => {
        v.limpiarTodo();
        v.sumar("p-te");
        v.quitar("p-te");
      },
    ],
  ])("%s lo borra del dispositivo y no vuelve al recargar", (_caso, accion) => {
    const kv = dispositivo();
    const v = crearVenta(kv);
    conservarCarrito(v, EMPRESA, kv);
    editar(v);
    expect(kv.getItem(claveCarrito(EMPRESA))).not.toBeNull();
    accion(v);
    expect(kv.getItem(claveCarrito(EMPRESA))).toBeNull();
    const otra = crearVenta(kv);
    conservarCarrito(otra, EMPRESA, kv);
    expect(otra.obtener().cantidades).toEqual({});
  });

  it("el carrito de una empresa no aparece en otra", () => {
    const kv = dispositivo();
    const a = crearVenta(kv);
    conservarCarrito(a, EMPRESA, kv);
    editar(a);
    const b = crearVenta(kv);
    conservarCarrito(b, "empresa-2", kv);
    expect(b.obtener().cantidades).toEqual({});
    expect(kv.getItem(claveCarrito("empresa-2"))).toBeNull();
  });

  it("no pisa una venta que ya tiene líneas en memoria", () => {
    const kv = dispositivo();
    const a = crearVenta(kv);
    conservarCarrito(a, EMPRESA, kv);
    editar(a);
    const b = crearVenta(kv);
    b.sumar("p-agua");
    conservarCarrito(b, EMPRESA, kv);
    expect(b.obtener().cantidades).toEqual({ "p-agua": 1 });
    expect(leerCarrito(kv.getItem(claveCarrito(EMPRESA)))?.cantidades).toEqual({ "p-agua": 1 });
  });

  const valido = {
    cantidades: { p: 1 },
    extras: {
      descuentos: {},
      notas: {},
      libres: [],
      descuentoGlobal: "0",
      propinaPorcentaje: null,
      propinaValor: null,
      propinaQuitada: false,
      clienteId: null,
    },
    modo: "mostrador",
    contexto: {},
  };
  it.each([
    ["un texto que no es JSON", "{roto"],
    ["una cantidad que no es positiva", JSON.stringify({ ...valido, cantidades: { p: -0.5 } })],
    ["una cantidad que no es número", JSON.stringify({ ...valido, cantidades: { p: "2" } })],
    ["un modo que no existe", JSON.stringify({ ...valido, modo: "bar" })],
    ["extras sin sus campos", JSON.stringify({ ...valido, extras: { descuentos: {} } })],
    ["un contexto con números", JSON.stringify({ ...valido, contexto: { mesa: 4 } })],
    ["null", "null"],
  ])("lo guardado con %s se ignora y la venta arranca vacía", (_caso, crudo) => {
    expect(leerCarrito(JSON.stringify(valido))).not.toBeNull();
    const kv = dispositivo();
    kv.setItem(claveCarrito(EMPRESA), crudo);
    const v = crearVenta(kv);
    conservarCarrito(v, EMPRESA, kv);
    expect(v.obtener().cantidades).toEqual({});
    expect(kv.getItem(claveCarrito(EMPRESA))).toBeNull();
  });

  it("una línea por peso vuelve con sus decimales", () => {
    const crudo = JSON.stringify({ ...valido, cantidades: { p: 1, arroz: 2.5 } });
    expect(leerCarrito(crudo)?.cantidades).toEqual({ p: 1, arroz: 2.5 });
  });

  it("un almacenamiento que rechaza escribir no rompe la venta", () => {
    const kv = {
      ...dispositivo(),
      setItem: () => {
        throw new DOMException("lleno", "QuotaExceededError");
      },
    };
    const v = crearVenta(kv);
    conservarCarrito(v, EMPRESA, kv);
    expect(() => editar(v)).not.toThrow();
    expect(v.obtener().cantidades["p-cafe"]).toBe(2);
  });
});
