// La corrida de una importación: los ítems aceptados van al servicio en bloques de 500, uno a la
// vez y en orden. El simulacro no guarda nada; la corrida real se reconoce por su clave (el mismo
// archivo con la misma política), salta los bloques ya aplicados y, si la conexión se cae, queda
// interrumpida con lo guardado a salvo. Una importación de productos con cantidades carga después
// sus existencias iniciales como una segunda importación enlazada.
import {
  claveImportacion,
  idLote,
  type DetalleImportacion,
  type Entidad,
  type EnvioImportacion,
  type Item,
  type Progreso,
} from "../../nucleo/importar";
import { MENSAJE_CANCELADA } from "./mensajes";
import { ErrorDestino, type DestinoImportacion, type Importacion, type Politica } from "./destinoImportacion";

export const TAMANO_BLOQUE = 500;
/** Esperas antes del segundo, tercer y cuarto intento. */
export const ESPERAS_REINTENTO_MS = [600, 2_000, 5_000] as const;

export interface InformeImportacion {
  simulado: boolean;
  importacion: Importacion | null;
  repetida: boolean;
  total: number;
  creados: number;
  actualizados: number;
  omitidos: number;
  rechazados: number;
  detalle: DetalleImportacion[];
  bloquesFallidos: { indice: number; motivo: string }[];
  interrumpida: boolean;
  existencias: InformeImportacion | null;
  /** La clave ya estaba terminada (o deshecha): esta corrida no envió nada. */
  yaImportada: boolean;
}

export interface OpcionesCorrida {
  /** Cómo se espera entre reintentos (las pruebas la inyectan). */
  esperar?: (ms: number) => Promise<void>;
  /** Se consulta antes de cada intento; nadie la pone hoy. */
  cancelado?: () => boolean;
  alProgresar?: (p: Progreso) => void;
}

const esperarDeVerdad = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));

/** Hasta tres reintentos después del primer intento, con 600, 2 000 y 5 000 ms de espera. */
export async function conReintentos<T>(
  f: () => Promise<T>,
  esperar: (ms: number) => Promise<void> = esperarDeVerdad,
  cancelado: () => boolean = () => false,
): Promise<T> {
  for (let intento = 0; ; intento++) {
    if (cancelado()) throw new ErrorDestino(MENSAJE_CANCELADA, false);
    try {
      return await f();
    } catch (falla) {
      const reintentable = falla instanceof ErrorDestino && falla.reintentable;
      if (!reintentable || intento >= ESPERAS_REINTENTO_MS.length) throw falla;
      await esperar(ESPERAS_REINTENTO_MS[intento]!);
    }
  }
}

/**
 * La clave y los bloques de unos ítems, como los arma el trabajador sobre su procesamiento guardado
 * (cada bloque con el texto JSON de su lista de ítems, en bytes).
 */
export function armarEnvio(
  entidad: Entidad,
  politica: string,
  salida: Item[],
  tamano = TAMANO_BLOQUE,
): EnvioImportacion {
  const codificador = new TextEncoder();
  const bloques: EnvioImportacion["bloques"] = [];
  for (let i = 0; i * tamano < salida.length; i++) {
    const items = salida.slice(i * tamano, (i + 1) * tamano);
    bloques.push({
      id: idLote(
        entidad,
        items.map((x) => x.id),
      ),
      indice: i,
      cantidad: items.length,
      items: codificador.encode(JSON.stringify(items)),
    });
  }
  const ids = salida.map((x) => x.id);
  return { entidad, clave: claveImportacion(entidad, politica, ids), total: salida.length, bloques };
}

function informeVacio(simulado: boolean, total: number): InformeImportacion {
  return {
    simulado,
    importacion: null,
    repetida: false,
    total,
    creados: 0,
    actualizados: 0,
    omitidos: 0,
    rechazados: 0,
    detalle: [],
    bloquesFallidos: [],
    interrumpida: false,
    existencias: null,
    yaImportada: false,
  };
}

function sumar(
  informe: InformeImportacion,
  r: { creados: number; actualizados: number; omitidos: number; rechazados: number },
) {
  informe.creados += r.creados;
  informe.actualizados += r.actualizados;
  informe.omitidos += r.omitidos;
  informe.rechazados += r.rechazados;
}

export async function simularImportacion(
  destino: DestinoImportacion,
  envio: EnvioImportacion,
  politica: Politica,
  o: OpcionesCorrida = {},
): Promise<InformeImportacion> {
  const informe = informeVacio(true, envio.total);
  const { entidad, bloques } = envio;
  for (const b of bloques) {
    const r = await conReintentos(() => destino.simular(entidad, politica, b.items), o.esperar, o.cancelado);
    sumar(informe, r);
    informe.detalle.push(...r.detalle);
    o.alProgresar?.({ fase: "enviando", hecho: b.indice + 1, total: bloques.length });
  }
  return informe;
}

export interface PedidoCorrida {
  /** Los bloques y la clave, armados para `politica`. */
  envio: EnvioImportacion;
  politica: Politica;
  archivo?: string;
  padreId?: string;
  /** Para productos: las existencias iniciales derivadas (corrida enlazada, política omitir). */
  existencias?: EnvioImportacion | null;
}

export async function ejecutarImportacion(
  destino: DestinoImportacion,
  pedido: PedidoCorrida,
  o: OpcionesCorrida = {},
): Promise<InformeImportacion> {
  const { envio, politica } = pedido;
  const { entidad, bloques, clave } = envio;
  const informe = informeVacio(false, envio.total);
  const inicio = await conReintentos(
    () =>
      destino.iniciar({
        clave,
        entidad,
        archivo: pedido.archivo || "archivo",
        politica,
        totalFilas: envio.total,
        totalBloques: bloques.length,
        ...(pedido.padreId ? { padreId: pedido.padreId } : {}),
      }),
    o.esperar,
    o.cancelado,
  );
  informe.importacion = inicio.importacion;
  informe.repetida = inicio.repetida;

  if (inicio.importacion.estado === "en_curso") {
    const aplicados = new Set(inicio.bloquesAplicados);
    for (const b of bloques) {
      if (!aplicados.has(b.indice)) {
        try {
          const r = await conReintentos(
            () => destino.enviarBloque(inicio.importacion.id, b.indice, b.items),
            o.esperar,
            o.cancelado,
          );
          sumar(informe, r);
          for (const d of r.detalle) if (d.accion !== "creado") informe.detalle.push(d);
        } catch (falla) {
          const motivo = falla instanceof Error && falla.message ? falla.message : "Error desconocido";
          informe.bloquesFallidos.push({ indice: b.indice, motivo });
          if (falla instanceof ErrorDestino && falla.reintentable) {
            informe.interrumpida = true;
            return informe;
          }
        }
      }
      o.alProgresar?.({ fase: "enviando", hecho: b.indice + 1, total: bloques.length });
    }
    informe.importacion = await conReintentos(
      () => destino.finalizar(inicio.importacion.id, informe.bloquesFallidos.length > 0),
      o.esperar,
      o.cancelado,
    );
  } else {
    informe.yaImportada = true;
    const r = inicio.importacion.resumen;
    informe.creados = r.creados ?? 0;
    informe.actualizados = r.actualizados ?? 0;
    informe.omitidos = r.omitidos ?? 0;
    informe.rechazados = r.rechazados ?? 0;
  }

  // Las existencias iniciales de los productos: otra importación, colgada de esta.
  const derivadas = pedido.existencias;
  if (entidad === "producto" && informe.importacion && derivadas && derivadas.total > 0) {
    informe.existencias = await ejecutarImportacion(
      destino,
      {
        envio: derivadas,
        politica: "omitir",
        ...(pedido.archivo ? { archivo: pedido.archivo } : {}),
        padreId: informe.importacion.id,
      },
      { ...o, alProgresar: undefined },
    );
  }
  return informe;
}
