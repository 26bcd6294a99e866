// La llamada única al núcleo de cada pintada de la bodega con 40 estantes y 500 productos (cada uno
// en uno o dos estantes), con JSON de ida y vuelta; y la revisión del traslado de cada tecla.
import { bench, describe } from "vitest";
import { revisarTraslado, vistaBodega } from "./bodega";
import type { Distribucion } from "./registros.tipos";

const id = (n: number) => `0190a6f2-6b7e-7c3d-8e2f-${String(n).padStart(12, "0")}`;
const estantes = Array.from({ length: 40 }, (_, i) => ({
  id: id(10_000 + i),
  bodegaId: id(1),
  codigo: `${String.fromCharCode(65 + Math.floor(i / 10))}${(i % 10) + 1}`,
  fila: Math.floor(i / 10),
  columna: i % 10,
}));
const productos = Array.from({ length: 500 }, (_, i) => ({
  id: id(20_000 + i),
  nombre: `Producto ${i}`,
  stock: String(20 + (i % 9)),
  stockMinimo: String(i % 7),
}));
const distribucion = {
  bodega: {
    id: id(1),
    empresaId: id(2),
    nombre: "Depósito",
    activa: true,
    principal: true,
    filas: 4,
    columnas: 10,
  },
  estantes,
  ubicaciones: productos.flatMap((p, i) => [
    { productoId: p.id, bodegaId: id(1), estanteId: estantes[i % 40]!.id, cantidad: "12" },
    ...(i % 2
      ? [{ productoId: p.id, bodegaId: id(1), estanteId: estantes[(i + 7) % 40]!.id, cantidad: "4" }]
      : []),
  ]),
  existencias: productos.map((p) => ({ productoId: p.id, cantidad: "20" })),
} as Distribucion;

describe("bodega de 40 estantes × 500 productos", () => {
  bench("vistaBodega (una llamada por pintada)", () => {
    vistaBodega(distribucion, productos);
  });
  bench("revisarTraslado (una llamada por cambio del formulario)", () => {
    revisarTraslado(
      {
        productoId: productos[3]!.id,
        estanteOrigenId: estantes[3]!.id,
        cantidad: "5",
        bodegaDestinoId: id(1),
        estanteDestinoId: estantes[9]!.id,
      },
      distribucion,
      distribucion,
    );
  });
});
