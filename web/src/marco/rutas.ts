// Tabla única de rutas: ruta, título y quién puede abrirla (por rol y por módulos de la empresa).
import type { Rol } from "../sesion/tipos";

export type IdRuta =
  | "hoy"
  | "vender"
  | "bodega"
  | "cobrar"
  | "caja"
  | "clientes"
  | "productos"
  | "etiquetas"
  | "ajustes"
  | "importar"
  | "sincronizacion"
  | "informes"
  | "compras"
  | "proveedores"
  | "pagar"
  | "devoluciones"
  | "anular"
  | "mas";

export interface DefinicionRuta {
  id: IdRuta;
  ruta: string;
  titulo: string;
  /** Roles que pueden abrirla; `null` = cualquiera. */
  roles: readonly Rol[] | null;
  /** Basta uno de estos módulos habilitado; `null` = sin requisito. */
  modulos: readonly string[] | null;
}

const TODOS_MENOS_BODEGA: Rol[] = ["dueno", "administrador", "vendedor", "cajero", "contador"];

export const RUTAS: readonly DefinicionRuta[] = [
  { id: "hoy", ruta: "/", titulo: "Hoy", roles: TODOS_MENOS_BODEGA, modulos: null },
  {
    id: "vender",
    ruta: "/vender",
    titulo: "Vender",
    roles: ["dueno", "administrador", "vendedor", "cajero"],
    modulos: ["ventas"],
  },
  { id: "bodega", ruta: "/bodega", titulo: "Bodega", roles: null, modulos: ["inventario"] },
  { id: "cobrar", ruta: "/cobrar", titulo: "Cobrar", roles: TODOS_MENOS_BODEGA, modulos: ["cartera"] },
  {
    id: "caja",
    ruta: "/caja",
    titulo: "Caja",
    roles: ["dueno", "administrador", "cajero"],
    modulos: ["caja", "ventas"],
  },
  {
    id: "clientes",
    ruta: "/clientes",
    titulo: "Clientes",
    roles: ["dueno", "administrador", "vendedor", "cajero", "contador", "bodega"],
    modulos: null,
  },
  { id: "productos", ruta: "/productos", titulo: "Productos", roles: null, modulos: ["inventario"] },
  {
    id: "etiquetas",
    ruta: "/productos/etiquetas",
    titulo: "Etiquetas",
    roles: null,
    modulos: ["inventario"],
  },
  { id: "ajustes", ruta: "/ajustes", titulo: "Ajustes", roles: ["dueno", "administrador"], modulos: null },
  {
    id: "importar",
    ruta: "/importar",
    titulo: "Importar",
    roles: ["dueno", "administrador"],
    modulos: ["inventario"],
  },
  {
    id: "sincronizacion",
    ruta: "/sincronizacion",
    titulo: "Sincronización",
    roles: ["dueno", "administrador", "vendedor", "cajero", "bodega"],
    modulos: null,
  },
  {
    id: "informes",
    ruta: "/informes",
    titulo: "Informes",
    roles: ["dueno", "administrador", "contador"],
    modulos: null,
  },
  {
    id: "compras",
    ruta: "/compras",
    titulo: "Compras",
    roles: ["dueno", "administrador", "bodega", "contador"],
    modulos: ["compras"],
  },
  {
    id: "proveedores",
    ruta: "/proveedores",
    titulo: "Proveedores",
    roles: ["dueno", "administrador", "vendedor", "cajero", "contador", "bodega"],
    modulos: null,
  },
  {
    id: "pagar",
    ruta: "/pagar",
    titulo: "Pagar",
    roles: ["dueno", "administrador", "contador"],
    modulos: ["compras"],
  },
  {
    id: "devoluciones",
    ruta: "/devoluciones",
    titulo: "Devoluciones",
    roles: ["dueno", "administrador", "cajero"],
    modulos: ["ventas"],
  },
  {
    id: "anular",
    ruta: "/anular",
    titulo: "Anular venta",
    roles: ["dueno", "administrador"],
    modulos: ["ventas"],
  },
  { id: "mas", ruta: "/mas", titulo: "Más", roles: null, modulos: null },
];

export const RUTA: Record<IdRuta, DefinicionRuta> = Object.fromEntries(RUTAS.map((r) => [r.id, r])) as Record<
  IdRuta,
  DefinicionRuta
>;

/** Rutas públicas de acceso (fuera del diseño con sesión). */
export const RUTAS_ACCESO = ["/ingreso", "/registro", "/restablecer", "/portada"] as const;

export interface Acceso {
  rol: Rol;
  modulos: readonly string[];
}

export function puedeAbrir(id: IdRuta, acceso: Acceso): boolean {
  const r = RUTA[id];
  if (r.roles && !r.roles.includes(acceso.rol)) return false;
  if (r.modulos && !r.modulos.some((m) => acceso.modulos.includes(m))) return false;
  return true;
}

export const ORDEN_ATERRIZAJE: readonly IdRuta[] = [
  "hoy",
  "vender",
  "bodega",
  "cobrar",
  "caja",
  "clientes",
  "productos",
  "ajustes",
  "mas",
];

/** La primera ruta permitida en el orden de aterrizaje; `mas` cuando ninguna lo está. */
export const rutaDeAterrizaje = (acceso: Acceso): IdRuta =>
  ORDEN_ATERRIZAJE.find((id) => puedeAbrir(id, acceso)) ?? "mas";

/** La ruta de la tabla cuyo camino coincide exactamente. */
export function rutaPorCamino(camino: string): DefinicionRuta | undefined {
  const limpio = camino.length > 1 ? camino.replace(/\/+$/, "") : camino;
  return RUTAS.find((r) => r.ruta === limpio);
}

export const avisoSinPermiso = (titulo: string) => `Tu rol no tiene permiso para entrar a ${titulo}.`;
