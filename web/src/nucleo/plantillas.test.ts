// Plantillas y el validador de formularios genéricos a través de WebAssembly.
import { describe, expect, it } from "vitest";
import {
  camposDeEntidad,
  camposVisibles,
  plantillaPorClave,
  plantillas,
  reglaPlantilla,
  validarEntidad,
  valoresIniciales,
} from "./plantillas";
import type { DefinicionEntidadEntrada } from "./registros.tipos";

const productoExtra: DefinicionEntidadEntrada = {
  clave: "producto_extra",
  etiqueta: "Datos extra del producto",
  etiquetaPlural: "Datos extra de productos",
  campos: camposDeEntidad("producto_extra"),
};

describe("plantillas", () => {
  it("las cuatro con comercio-y-tienda primero, y la regla de elección", () => {
    expect(plantillas().map((p) => p.clave)).toEqual([
      "comercio-y-tienda",
      "servicios-y-taller",
      "distribucion",
      "restaurante-y-cafe",
    ]);
    expect(plantillaPorClave("distribucion")?.nombre).toBe("Distribución");
    expect(reglaPlantilla("ferreteria")).toBe("Elige una plantilla.");
    expect(reglaPlantilla("restaurante-y-cafe")).toBeNull();
    expect(camposDeEntidad("cliente_extra")).toEqual([]);
  });

  it("los campos de producto_extra con etiquetas, opciones y su condición", () => {
    const campos = camposDeEntidad("producto_extra");
    expect(campos.map((c) => [c.clave, c.etiqueta, c.tipo])).toEqual([
      ["marca", "Marca", "texto"],
      ["talla", "Talla", "seleccion"],
      ["color", "Color", "texto"],
      ["temporada", "Temporada", "texto"],
      ["se_vende_por_peso", "Se vende por peso", "si_no"],
      ["unidad_peso", "Unidad de peso", "seleccion"],
    ]);
    expect(campos[5]).toMatchObject({
      obligatorio: true,
      opciones: ["kg", "g", "lb"],
      visibleSi: { campo: "se_vende_por_peso", igualA: true },
    });
  });
});

describe("validarEntidad", () => {
  it("unidad_peso no se valida ni se guarda mientras no se venda por peso", () => {
    expect(validarEntidad(productoExtra, { unidad_peso: "kg" })).toEqual({
      datos: { se_vende_por_peso: false },
      errores: [],
    });
    expect(camposVisibles(productoExtra, {})).not.toContain("unidad_peso");
    expect(validarEntidad(productoExtra, { se_vende_por_peso: true, unidad_peso: "" }).errores).toEqual([
      { clave: "unidad_peso", mensaje: "Este campo es obligatorio" },
    ]);
  });

  it.each([
    ["numero", "3,5", { x: 3.5 }, []],
    ["numero", "abc", {}, [{ clave: "x", mensaje: "Debe ser un número" }]],
    ["dinero", "12500,5", { x: "12500.5" }, []],
    [
      "dinero",
      "1.234.567",
      {},
      [{ clave: "x", mensaje: "Debe ser un decimal de hasta 14 enteros y 4 decimales" }],
    ],
    ["si_no", undefined, { x: false }, []],
  ])("%s con %j", (tipo, entrada, datos, errores) => {
    const definicion: DefinicionEntidadEntrada = {
      clave: "e",
      etiqueta: "E",
      etiquetaPlural: "Es",
      campos: [{ clave: "x", etiqueta: "X", tipo: tipo as "numero" }],
    };
    expect(validarEntidad(definicion, entrada === undefined ? {} : { x: entrada })).toEqual({
      datos,
      errores,
    });
  });

  it("valores iniciales: false para si_no, texto vacío para los demás", () => {
    expect(valoresIniciales(productoExtra, { marca: "Acme" })).toEqual({
      marca: "Acme",
      talla: "",
      color: "",
      temporada: "",
      se_vende_por_peso: false,
      unidad_peso: "",
    });
  });
});
