// Comandos de la paleta como datos, su filtro y las respuestas rápidas sobre el resumen del día.
import { formatearPesos } from "../../nucleo";
import { puedeAbrir, RUTAS, type Acceso, type IdRuta } from "../rutas";

export interface Comando {
  id: string;
  titulo: string;
  grupo: string;
  /** Navegar a esta ruta, o correr la acción. */
  ruta?: IdRuta;
  accion?: () => void;
}

export const COMANDOS_NAVEGACION: readonly Comando[] = [
  { id: "ir-hoy", titulo: "Ir a Hoy", grupo: "Navegar", ruta: "hoy" },
  { id: "nueva-venta", titulo: "Nueva venta", grupo: "Vender", ruta: "vender" },
  { id: "ver-bodega", titulo: "Ver la bodega", grupo: "Inventario", ruta: "bodega" },
  { id: "cobrar", titulo: "Cobrar a clientes", grupo: "Cartera", ruta: "cobrar" },
  { id: "compras", titulo: "Ver compras y órdenes", grupo: "Compras", ruta: "compras" },
  { id: "proveedores", titulo: "Ver proveedores", grupo: "Compras", ruta: "proveedores" },
  { id: "pagar", titulo: "Pagar a proveedores", grupo: "Compras", ruta: "pagar" },
  { id: "devolucion", titulo: "Hacer una devolución", grupo: "Vender", ruta: "devoluciones" },
  { id: "anular", titulo: "Anular una venta", grupo: "Vender", ruta: "anular" },
  { id: "mas", titulo: "Más módulos", grupo: "Navegar", ruta: "mas" },
];

/**
 * Los comandos de navegación que el usuario puede abrir, y un "Ir a …" por cada ruta permitida que
 * ninguno de ellos nombra ya con ese título.
 */
export function comandosDeNavegacion(acceso: Acceso): Comando[] {
  const permitidos = COMANDOS_NAVEGACION.filter((c) => !c.ruta || puedeAbrir(c.ruta, acceso));
  const titulos = new Set(permitidos.map((c) => c.titulo));
  const irA = RUTAS.filter((r) => puedeAbrir(r.id, acceso) && !titulos.has(`Ir a ${r.titulo}`)).map(
    (r): Comando => ({ id: `ir-${r.id}`, titulo: `Ir a ${r.titulo}`, grupo: "Navegar", ruta: r.id }),
  );
  return [...permitidos, ...irA];
}

/** Normalización de búsqueda: descomposición Unicode, sin marcas combinantes, minúsculas y recortado. */
export const normalizar = (t: string) =>
  t
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase()
    .trim();

export function filtrarComandos<C extends { titulo: string; grupo: string }>(
  comandos: readonly C[],
  consulta: string,
): C[] {
  const q = normalizar(consulta);
  if (!q) return [...comandos];
  return comandos.filter((c) => normalizar(`${c.titulo} ${c.grupo}`).includes(q));
}

/** Lo que las respuestas rápidas leen del resumen del día (los campos ausentes omiten su respuesta). */
export interface ResumenParaPaleta {
  ventasHoy?: string;
  porCobrar?: string;
  cantidadCuentas?: number;
  esperado?: string;
  productosPorAgotarse?: number;
}

export interface RespuestaRapida {
  id: "ventas" | "cobrar" | "caja" | "agotar";
  grupo: string;
  texto: string;
}

const RESPUESTAS: {
  id: RespuestaRapida["id"];
  claves: string[];
  grupo: string;
  texto: (r: ResumenParaPaleta) => string | null;
}[] = [
  {
    id: "ventas",
    claves: ["vendi", "ventas", "vendido"],
    grupo: "Hoy",
    texto: (r) => (r.ventasHoy != null ? `Hoy llevas ${formatearPesos(r.ventasHoy)} vendidos` : null),
  },
  {
    id: "cobrar",
    claves: ["deben", "cobrar", "cartera"],
    grupo: "Cartera",
    texto: (r) =>
      r.porCobrar != null && r.cantidadCuentas != null
        ? `Te deben ${formatearPesos(r.porCobrar)} en ${r.cantidadCuentas} cuentas`
        : null,
  },
  {
    id: "caja",
    claves: ["caja", "efectivo"],
    grupo: "Caja",
    texto: (r) => (r.esperado != null ? `En caja debe haber ${formatearPesos(r.esperado)}` : null),
  },
  {
    id: "agotar",
    claves: ["agota", "falta", "stock", "inventario"],
    grupo: "Bodega",
    texto: (r) =>
      r.productosPorAgotarse != null ? `Hay ${r.productosPorAgotarse} productos por agotarse` : null,
  },
];

/** Respuestas rápidas: con el resumen cargado y al menos 3 caracteres normalizados. */
export function respuestasRapidas(
  consulta: string,
  resumen: ResumenParaPaleta | undefined,
): RespuestaRapida[] {
  const q = normalizar(consulta);
  if (!resumen || q.length < 3) return [];
  const lista: RespuestaRapida[] = [];
  for (const r of RESPUESTAS) {
    if (!r.claves.some((c) => q.includes(c))) continue;
    const texto = r.texto(resumen);
    if (texto) lista.push({ id: r.id, grupo: r.grupo, texto });
  }
  return lista;
}
