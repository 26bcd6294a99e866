// Tabla única de rutas: ruta, título y quién puede abrirla (por rol y por módulos de la empresa).
import type { Rol } from "../sesion/tipos";
import accesos from "./accesos.json";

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

// Quién abre cada vista viene de la tabla de accesos del servicio, la misma con que autoriza la
// API (se escribe con `tolvena-servicio accesos`; una prueba del servicio falla si difieren).
const ACCESOS = new Map(accesos.map((a) => [a.id, a]));

function acceso(id: IdRuta): Pick<DefinicionRuta, "roles" | "modulos"> {
  const a = ACCESOS.get(id);
  if (!a) throw new Error(`La vista ${id} no está en la tabla de accesos.`);
  return { roles: a.roles as Rol[] | null, modulos: a.modulos };
}

export const RUTAS: readonly DefinicionRuta[] = [
  { id: "hoy", ruta: "/", titulo: "Hoy", ...acceso("hoy") },
  { id: "vender", ruta: "/vender", titulo: "Vender", ...acceso("vender") },
  { id: "bodega", ruta: "/bodega", titulo: "Bodega", ...acceso("bodega") },
  { id: "cobrar", ruta: "/cobrar", titulo: "Cobrar", ...acceso("cobrar") },
  { id: "caja", ruta: "/caja", titulo: "Caja", ...acceso("caja") },
  { id: "clientes", ruta: "/clientes", titulo: "Clientes", ...acceso("clientes") },
  { id: "productos", ruta: "/productos", titulo: "Productos", ...acceso("productos") },
  { id: "etiquetas", ruta: "/productos/etiquetas", titulo: "Etiquetas", ...acceso("etiquetas") },
  { id: "ajustes", ruta: "/ajustes", titulo: "Ajustes", ...acceso("ajustes") },
  { id: "importar", ruta: "/importar", titulo: "Importar", ...acceso("importar") },
  { id: "sincronizacion", ruta: "/sincronizacion", titulo: "Sincronización", ...acceso("sincronizacion") },
  { id: "informes", ruta: "/informes", titulo: "Informes", ...acceso("informes") },
  { id: "compras", ruta: "/compras", titulo: "Compras", ...acceso("compras") },
  { id: "proveedores", ruta: "/proveedores", titulo: "Proveedores", ...acceso("proveedores") },
  { id: "pagar", ruta: "/pagar", titulo: "Pagar", ...acceso("pagar") },
  { id: "devoluciones", ruta: "/devoluciones", titulo: "Devoluciones", ...acceso("devoluciones") },
  { id: "anular", ruta: "/anular", titulo: "Anular venta", ...acceso("anular") },
  { id: "mas", ruta: "/mas", titulo: "Más", ...acceso("mas") },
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
