// Lecturas de informes: la clave de caché lleva el camino y todos los filtros, se reusa 60 s y
// mientras llega una combinación nueva se sigue mostrando la anterior.
import { keepPreviousData } from "@tanstack/react-query";
import type { Rango } from "../nucleo/informes";
import type { ClienteApi, Esquema } from "../sync/api";

export const CACHE_INFORMES_MS = 60_000;

export interface Filtro extends Rango {
  vendedorId?: string;
}

export type Parametros = Record<string, string | number | undefined>;

// El servicio atiende pocos informes a la vez (con una cola corta, y más allá responde 503): la
// vista pide sus paneles de a dos, en vez de mandar los catorce juntos al cambiar el periodo.
const MAXIMO_EN_CURSO = 2;
let enCurso = 0;
const esperando: (() => void)[] = [];

async function enTurno<T>(pedir: () => Promise<T>): Promise<T> {
  // Quien termina le pasa su lugar al primero que espera, así nunca hay más de dos en curso.
  if (enCurso >= MAXIMO_EN_CURSO) await new Promise<void>((listo) => esperando.push(listo));
  else enCurso++;
  try {
    return await pedir();
  } finally {
    const siguiente = esperando.shift();
    if (siguiente) siguiente();
    else enCurso--;
  }
}

export function consultaInforme<T>(
  api: ClienteApi,
  ruta: string,
  parametros: Parametros,
  esquema: Esquema<T>,
) {
  return {
    queryKey: ["informes", ruta, parametros] as const,
    queryFn: () => enTurno(() => api.pedir(ruta, { consulta: parametros, esquema })),
    staleTime: CACHE_INFORMES_MS,
    placeholderData: keepPreviousData,
  };
}

/** Cada informe de tabla: camino del servicio, tamaño de página y mensaje sin filas. */
export const INFORMES = {
  "ventas-por": {
    ruta: "/informes/ventas/por-dimension",
    tamano: 10,
    vacio: "Aún no hay ventas en este periodo.",
  },
  "top-productos": {
    ruta: "/informes/productos/top",
    tamano: 10,
    vacio: "Aún no hay ventas en este periodo.",
  },
  margen: { ruta: "/informes/margen", tamano: 10, vacio: "Aún no hay ventas en este periodo." },
  "sin-rotacion": {
    ruta: "/informes/productos/sin-rotacion",
    tamano: 10,
    vacio: "Todo lo que tienes en bodega se ha vendido recientemente.",
  },
  "inventario-valorizado": {
    ruta: "/informes/inventario/valorizado",
    tamano: 10,
    vacio: "Aún no hay productos con existencias.",
  },
  "bajo-minimo": {
    ruta: "/informes/inventario/bajo-minimo",
    tamano: 10,
    vacio: "Ningún producto está por debajo de su mínimo.",
  },
  "cartera-antiguedad": {
    ruta: "/informes/cartera/antiguedad",
    tamano: 10,
    vacio: "No hay saldos pendientes.",
  },
  "cartera-por-cliente": {
    ruta: "/informes/cartera/por-cliente",
    tamano: 10,
    vacio: "No hay saldos pendientes.",
  },
  "pagar-antiguedad": { ruta: "/informes/pagar/antiguedad", tamano: 10, vacio: "No hay saldos pendientes." },
  "caja-turnos": {
    ruta: "/informes/caja/turnos",
    tamano: 10,
    vacio: "No hubo turnos de caja en este periodo.",
  },
  flujo: { ruta: "/informes/flujo", tamano: 31, vacio: "No hubo movimientos en este periodo." },
  "iva-tarifa": {
    ruta: "/informes/iva/por-tarifa",
    tamano: 10,
    vacio: "No hay ventas ni compras con IVA en este periodo.",
  },
  "libro-diario": {
    ruta: "/informes/contabilidad/diario",
    tamano: 20,
    vacio: "No hay movimientos contables en este periodo.",
  },
  "balanza-comprobacion": {
    ruta: "/informes/contabilidad/balanza",
    tamano: 40,
    vacio: "No hay movimientos contables en este periodo.",
  },
} as const;

export type ClaveInforme = keyof typeof INFORMES;
