import { describe, expect, it } from "vitest";
import type { Rol } from "../sesion/tipos";
import { puedeAbrir, type IdRuta } from "../marco/rutas";
import { claveTutorial, crearTutorial, derivar, leerAvance, operaciones, AVANCE_INICIAL } from "./tutorial";

const permisos = (rol: Rol, modulos: string[], sinVista: IdRuta[] = []) => ({
  rol,
  abre: (id: IdRuta) => !sinVista.includes(id) && puedeAbrir(id, { rol, modulos }),
});
const TODOS = ["ventas", "caja", "inventario", "cartera", "compras"];

describe("pasos permitidos de la bienvenida", () => {
  it.each([
    ["cajero", TODOS, [], ["inicio", "hoy", "menu", "vender", "caja", "sync", "ayuda"]],
    ["cajero", ["inventario", "cartera"], [], ["inicio", "hoy", "menu", "sync", "ayuda"]],
    ["contador", TODOS, ["cobrar"], ["inicio", "hoy", "menu", "paleta", "informes", "ayuda"]],
    ["bodega", TODOS, [], ["inicio", "menu", "bodega", "sync", "ayuda"]],
    ["bodega", ["ventas"], [], ["inicio", "menu", "sync", "ayuda"]],
  ] as const)("%s con %j (sin vista %j)", (rol, modulos, sinVista, pasos) => {
    const a = operaciones.iniciar(AVANCE_INICIAL, `bienvenida-${rol === "bodega" ? "bodega" : rol}`);
    const d = derivar(a, permisos(rol, [...modulos], [...sinVista]));
    expect(d.activo?.pasos.map((p) => p.id)).toEqual(pasos);
  });
});

describe("recorridos disponibles", () => {
  it("la bienvenida primero y luego los módulos cuya pantalla se abre y existe", () => {
    const d = derivar(
      AVANCE_INICIAL,
      permisos("cajero", TODOS, ["clientes", "bodega", "cobrar", "proveedores"]),
    );
    expect(d.disponibles.map((r) => r.id)).toEqual([
      "bienvenida-cajero",
      "hoy",
      "vender",
      "caja",
      "devoluciones",
      "productos",
      "sincronizacion",
    ]);
    expect(d.ofertaPendiente).toBe(true);
  });
});

describe("operaciones", () => {
  const p = permisos("cajero", ["inventario"]);
  it("siguiente hasta el final marca visto y termina; anterior no baja del primero", () => {
    let a = operaciones.iniciar(AVANCE_INICIAL, "bienvenida-cajero");
    const total = derivar(a, p).activo!.pasos.length;
    expect(total).toBe(5);
    a = operaciones.anterior(a, total);
    expect(a.activo?.paso).toBe(0);
    for (let i = 0; i < total - 1; i++) a = operaciones.siguiente(a, total);
    expect(derivar(a, p).activo?.indice).toBe(4);
    a = operaciones.siguiente(a, total);
    expect(a.activo).toBeNull();
    expect(a.vistos).toEqual(["bienvenida-cajero"]);
    expect(operaciones.siguiente(operaciones.iniciar(a, "bienvenida-cajero"), 1).vistos).toEqual([
      "bienvenida-cajero",
    ]);
  });

  it("salir deja el recorrido en pausa y continuar lo retoma en el mismo paso", () => {
    let a = operaciones.iniciar(AVANCE_INICIAL, "bienvenida-cajero");
    a = operaciones.siguiente(operaciones.siguiente(a, 5), 5);
    a = operaciones.salir(a, 5);
    expect(a).toMatchObject({ activo: null, pausado: { tour: "bienvenida-cajero", paso: 2 } });
    const d = derivar(a, p);
    expect(d.pausado?.titulo).toBe("Bienvenida para cajeros");
    expect(d.ofertaPendiente).toBe(false);
    a = operaciones.continuar(a);
    expect(a).toMatchObject({ activo: { tour: "bienvenida-cajero", paso: 2 }, pausado: null });
  });

  it("un paso guardado más allá de los permitidos se muestra como el último", () => {
    const a = { ...AVANCE_INICIAL, activo: { tour: "bienvenida-cajero", paso: 6 } };
    expect(derivar(a, p).activo).toMatchObject({ indice: 4 });
  });

  it("un recorrido sin pasos permitidos no corre ni queda en pausa", () => {
    const a = {
      ...AVANCE_INICIAL,
      activo: { tour: "ajustes", paso: 0 },
      pausado: { tour: "ajustes", paso: 0 },
    };
    const d = derivar(a, p);
    expect(d.activo).toBeNull();
    expect(d.pausado).toBeNull();
  });
});

describe("registro en el dispositivo", () => {
  it.each([
    [null, AVANCE_INICIAL],
    ["no es json", AVANCE_INICIAL],
    ["[1,2]", AVANCE_INICIAL],
    [
      '{"vistos":["hoy",3],"ofrecido":true,"activo":{"tour":"hoy","paso":-1},"pausado":{"tour":"caja","paso":1}}',
      { vistos: ["hoy"], ofrecido: true, activo: null, pausado: { tour: "caja", paso: 1 } },
    ],
  ])("%j", (texto, esperado) => {
    expect(leerAvance(texto)).toEqual(esperado);
  });

  it("se guarda por usuario en cada cambio", () => {
    const datos = new Map<string, string>();
    const almacen = {
      getItem: (k: string) => datos.get(k) ?? null,
      setItem: (k: string, v: string) => void datos.set(k, v),
    };
    const t = crearTutorial(almacen, "u-1");
    t.cambiar((a) => operaciones.iniciar(a, "hoy"));
    expect(JSON.parse(datos.get("tolvena.tutorial.u-1")!)).toMatchObject({
      ofrecido: true,
      activo: { tour: "hoy", paso: 0 },
    });
    expect(crearTutorial(almacen, "u-1").obtener().activo).toEqual({ tour: "hoy", paso: 0 });
    expect(crearTutorial(almacen, "u-2").obtener()).toEqual(AVANCE_INICIAL);
    expect(claveTutorial(undefined)).toBe("tolvena.tutorial.anonimo");
  });
});
