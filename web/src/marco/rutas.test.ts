import { describe, expect, it } from "vitest";
import { ROLES, type Rol } from "../sesion/tipos";
import { puedeAbrir, rutaDeAterrizaje, RUTAS, type IdRuta } from "./rutas";

const TODOS = ["ventas", "inventario", "cartera", "caja", "compras"];

// Tabla de acceso esperada, escrita a mano: rol → rutas que abre con todos los módulos habilitados.
const CON_TODO: Record<Rol, IdRuta[]> = {
  dueno: RUTAS.map((r) => r.id),
  administrador: RUTAS.map((r) => r.id),
  vendedor: [
    "hoy",
    "vender",
    "bodega",
    "cobrar",
    "clientes",
    "productos",
    "etiquetas",
    "sincronizacion",
    "proveedores",
    "mas",
  ],
  cajero: [
    "hoy",
    "vender",
    "bodega",
    "cobrar",
    "caja",
    "clientes",
    "productos",
    "etiquetas",
    "sincronizacion",
    "proveedores",
    "devoluciones",
    "mas",
  ],
  contador: [
    "hoy",
    "bodega",
    "cobrar",
    "clientes",
    "productos",
    "etiquetas",
    "informes",
    "compras",
    "proveedores",
    "pagar",
    "mas",
  ],
  bodega: ["bodega", "clientes", "productos", "etiquetas", "sincronizacion", "compras", "proveedores", "mas"],
};

// Sin ningún módulo, solo quedan las rutas sin requisito de módulo.
const SIN_MODULOS: Record<Rol, IdRuta[]> = {
  dueno: ["hoy", "clientes", "ajustes", "sincronizacion", "informes", "proveedores", "mas"],
  administrador: ["hoy", "clientes", "ajustes", "sincronizacion", "informes", "proveedores", "mas"],
  vendedor: ["hoy", "clientes", "sincronizacion", "proveedores", "mas"],
  cajero: ["hoy", "clientes", "sincronizacion", "proveedores", "mas"],
  contador: ["hoy", "clientes", "informes", "proveedores", "mas"],
  bodega: ["clientes", "sincronizacion", "proveedores", "mas"],
};

describe("acceso por rol y módulo", () => {
  it.each(ROLES.flatMap((rol) => RUTAS.map((r) => [rol, r.id] as const)))(
    "%s abre %s con todos los módulos",
    (rol, id) => {
      expect(puedeAbrir(id, { rol, modulos: TODOS })).toBe(CON_TODO[rol].includes(id));
    },
  );

  it.each(ROLES.flatMap((rol) => RUTAS.map((r) => [rol, r.id] as const)))(
    "%s abre %s sin módulos",
    (rol, id) => {
      expect(puedeAbrir(id, { rol, modulos: [] })).toBe(SIN_MODULOS[rol].includes(id));
    },
  );

  it.each<[string, Rol, string[], IdRuta, boolean]>([
    ["caja basta con el módulo caja", "cajero", ["caja"], "caja", true],
    ["caja basta con el módulo ventas", "cajero", ["ventas"], "caja", true],
    ["cajero sin caja ni ventas no abre caja", "cajero", ["inventario", "cartera"], "caja", false],
    ["vender exige ventas", "dueno", ["caja"], "vender", false],
    ["bodega abre productos con inventario", "bodega", ["inventario"], "productos", true],
    ["importar exige inventario aun para el dueño", "dueno", ["ventas"], "importar", false],
  ])("%s", (_n, rol, modulos, id, esperado) => {
    expect(puedeAbrir(id, { rol, modulos })).toBe(esperado);
  });
});

describe("orden de aterrizaje", () => {
  it.each<[string, Rol, string[], IdRuta]>([
    ["el dueño aterriza en hoy", "dueno", TODOS, "hoy"],
    ["un cajero sin caja ni ventas aterriza en hoy", "cajero", ["inventario"], "hoy"],
    ["bodega con inventario aterriza en bodega", "bodega", ["inventario"], "bodega"],
    ["bodega con solo cartera aterriza en clientes", "bodega", ["cartera"], "clientes"],
    ["bodega sin módulos aterriza en clientes", "bodega", [], "clientes"],
    ["contador con todo aterriza en hoy", "contador", TODOS, "hoy"],
  ])("%s", (_n, rol, modulos, esperado) => {
    expect(rutaDeAterrizaje({ rol, modulos })).toBe(esperado);
  });

  it("un rol que no puede abrir ninguna ruta del orden aterriza en mas", () => {
    // Ningún rol conocido cae aquí (todos abren clientes); se prueba con un rol que no está en la tabla.
    expect(rutaDeAterrizaje({ rol: "invitado" as Rol, modulos: [] })).toBe("mas");
  });
});
