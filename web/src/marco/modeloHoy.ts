// El modelo del día: las cuatro lecturas del tablero hechas juntas (resumen del día, cuentas por
// cobrar abiertas, ventas confirmadas desde el inicio de la comparación y estado de caja) más los
// valores del dispositivo. Lo leen el tablero y las respuestas rápidas de la paleta; a los dos se
// les superponen las ventas que siguen en la cola al mostrarlo.
import type { QueryClient } from "@tanstack/react-query";
import { estadoCaja, type EstadoCaja } from "../nucleo/caja";
import { inicioComparacion, modeloHoy, type Ahora, type ModeloHoy } from "../nucleo/informes";
import { validarEstadoTurno, validarResumenVenta, type ResumenVenta } from "../nucleo/registros";
import { cualquiera, ErrorApi, esquemaPagina, LIMITE_PAGINA, listarTodo, type ClienteApi } from "../sync/api";
import type { Pendientes } from "../sync/pendientes";
import { consultaResumenHoy } from "./consultas";
import type { ResumenParaPaleta } from "./paleta/comandos";

export const CLAVE_MODELO_HOY = ["resumen", "hoy", "modelo"] as const;
export const CLAVE_META = "tolvena.meta";

/** Fecha (AAAA-MM-DD) y hora locales de un instante. */
export function ahoraLocal(instante: Date | number | string = new Date()): Ahora {
  const d = new Date(instante);
  const dos = (n: number) => String(n).padStart(2, "0");
  return { fecha: `${d.getFullYear()}-${dos(d.getMonth() + 1)}-${dos(d.getDate())}`, hora: d.getHours() };
}

/** La meta guardada en el dispositivo (pesos enteros en texto), "0" sin meta. */
export function leerMeta(almacen: Pick<Storage, "getItem"> | undefined = almacenLocal()): string {
  try {
    const crudo = almacen?.getItem(CLAVE_META);
    const v = crudo ? (JSON.parse(crudo) as { objetivo?: unknown }).objetivo : undefined;
    return typeof v === "string" && /^\d+$/.test(v) ? v : "0";
  } catch {
    return "0";
  }
}

/** Guarda la meta; falla (lanza) cuando el almacenamiento del dispositivo la rechaza. */
export function guardarMeta(digitos: string, almacen: Pick<Storage, "setItem"> | undefined = almacenLocal()) {
  if (!almacen) throw new Error("sin almacenamiento");
  almacen.setItem(CLAVE_META, JSON.stringify({ objetivo: digitos }));
}

function almacenLocal(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export interface DatosLocalesHoy {
  persona: string;
  negocio: string;
  /** Sin acceso a la cartera o a la caja esas lecturas no se hacen. */
  conCartera: boolean;
  conCaja: boolean;
}

/** Hasta 40 000 ventas confirmadas (200 páginas de 200): el mes de un negocio muy movido cabe entero. */
export const MAXIMO_PAGINAS_COMPARACION = 200;

/**
 * Las ventas confirmadas desde una fecha, página por página hasta la última. El listado general se
 * detiene en 5 000 ventas; un negocio con más en el mes vería una meta a medias, sin aviso.
 */
export async function ventasDesde(api: ClienteApi, desde: string): Promise<ResumenVenta[]> {
  const esquema = esquemaPagina(validarResumenVenta);
  const todas: ResumenVenta[] = [];
  for (let pagina = 1; pagina <= MAXIMO_PAGINAS_COMPARACION; pagina++) {
    const p = await api.pedir("/ventas", {
      consulta: { estado: "confirmado", desde, limite: LIMITE_PAGINA, pagina },
      esquema,
    });
    todas.push(...p.datos);
    if (!p.hayMas) return todas;
  }
  // Como falla de la lectura (no pasajera), para que el tablero muestre este mensaje y no uno genérico.
  throw new ErrorApi(
    "Hay demasiadas ventas este mes para armar el tablero en este dispositivo.",
    413,
    "demasiadas_ventas",
  );
}

function horaApertura(instante: string | undefined): string {
  const d = instante ? new Date(instante) : null;
  if (!d || Number.isNaN(d.getTime())) return "";
  return new Intl.DateTimeFormat("es-CO", { hour: "numeric", minute: "2-digit" }).format(d);
}

export const consultaModeloHoy = (api: ClienteApi, cache: QueryClient, local: DatosLocalesHoy) => ({
  queryKey: [...CLAVE_MODELO_HOY, local.persona, local.conCartera, local.conCaja] as const,
  queryFn: async (): Promise<ModeloHoy> => {
    const hoy = ahoraLocal();
    const [resumen, ventas, cuentas, caja] = await Promise.all([
      cache.fetchQuery(consultaResumenHoy(api)),
      ventasDesde(api, inicioComparacion(hoy.fecha)),
      local.conCartera
        ? // Aquí solo se cuentan; el registro completo de cada cuenta lo revisa la vista de cartera.
          listarTodo(api, "/cartera/cuentas", cualquiera, { estado: "abierta" })
        : Promise.resolve([]),
      local.conCaja
        ? api.pedir("/caja/turnos/actual", { esquema: validarEstadoTurno }).then((crudo) => {
            const t = crudo as { turno: { abiertoEn?: string } | null };
            return estadoCaja(crudo, local.persona, horaApertura(t.turno?.abiertoEn));
          })
        : Promise.resolve(null),
    ]);
    return modeloHoy({
      resumen,
      ventas: ventas.map((v) => ({ ...ahoraLocal(v.creadoEn), total: v.total })),
      hoy,
      objetivo: leerMeta(),
      caja,
      cantidadCuentas: cuentas.length,
      nombrePersona: local.persona,
      nombreNegocio: local.negocio,
    });
  },
});

/** Lo que las respuestas rápidas leen: el modelo del día con las ventas en cola, o solo el resumen. */
export function resumenParaPaleta(cache: QueryClient, pendientes: Pendientes): ResumenParaPaleta | undefined {
  const modelo = cache
    .getQueriesData<ModeloHoy>({ queryKey: CLAVE_MODELO_HOY })
    .map(([, datos]) => datos)
    .find((d) => d !== undefined);
  if (modelo) {
    const m = pendientes.proyectarResumenHoy(modelo);
    const caja = m.caja as EstadoCaja | null;
    return {
      ventasHoy: m.ventasHoy,
      porCobrar: m.porCobrar,
      cantidadCuentas: m.cantidadCuentas,
      esperado: caja?.abierta ? caja.esperado : undefined,
      productosPorAgotarse: m.productosPorAgotarse,
    };
  }
  const resumen = cache.getQueryData<ResumenParaPaleta>(["resumen", "hoy"]);
  return resumen ? pendientes.proyectarResumenHoy(resumen) : undefined;
}
