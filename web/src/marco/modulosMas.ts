import { normalizar } from "./paleta/comandos";
import type { IdRuta } from "./rutas";

export interface ModuloMas {
  id: IdRuta;
  nombre: string;
  descripcion: string;
}

export const MODULOS_MAS: readonly ModuloMas[] = [
  { id: "vender", nombre: "Vender", descripcion: "Punto de venta" },
  { id: "bodega", nombre: "Bodega", descripcion: "Inventario y kardex" },
  { id: "cobrar", nombre: "Cobrar", descripcion: "Cartera por vencimiento" },
  { id: "caja", nombre: "Caja", descripcion: "Turno y cuadre" },
  { id: "compras", nombre: "Compras", descripcion: "Pedidos a proveedores" },
  { id: "proveedores", nombre: "Proveedores", descripcion: "A quién le compras" },
  { id: "pagar", nombre: "Pagar", descripcion: "Cuentas por pagar" },
  { id: "devoluciones", nombre: "Devoluciones", descripcion: "Devolver ventas" },
  { id: "anular", nombre: "Anular venta", descripcion: "Corregir una venta equivocada" },
  { id: "clientes", nombre: "Clientes", descripcion: "Personas y cuentas" },
  { id: "productos", nombre: "Productos", descripcion: "Catálogo y precios" },
  { id: "informes", nombre: "Informes", descripcion: "Ventas y márgenes" },
  { id: "importar", nombre: "Importar", descripcion: "Productos y clientes desde Excel" },
  { id: "ajustes", nombre: "Ajustes", descripcion: "Empresa y equipo" },
];

export function filtrarModulos(modulos: readonly ModuloMas[], consulta: string): ModuloMas[] {
  const q = normalizar(consulta);
  return q ? modulos.filter((m) => normalizar(`${m.nombre} ${m.descripcion}`).includes(q)) : [...modulos];
}
