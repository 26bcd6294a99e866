// El cliente del trabajador de importación (`clienteImportacion`), uno por asistente abierto. El
// trabajador arranca con el primer pedido; cada pedido toma el siguiente número de un contador que
// empieza en 1 y queda anotado con su promesa y su aviso de progreso. La lectura y su limpieza se
// quedan en el trabajador: aquí llegan sus resúmenes, y las descargas y los bloques cuando se
// piden. `terminar` detiene el trabajador y falla lo pendiente con "Importación cancelada". Donde
// no se puede crear un trabajador, el mismo atendedor corre en este hilo (y su terminar no detiene
// nada).
import {
  ErrorImportacion,
  hayFlujosDeDescompresion,
  type AlProgresar,
  type DetalleImportacion,
  type EntradaGuardada,
  type Mapeo,
  type ResumenLectura,
  type ResumenProcesamiento,
} from "../../nucleo/importar";
import { crearAtencion } from "./atender";
import {
  MENSAJE_ARCHIVO_CORRUPTO,
  MENSAJE_CANCELADA,
  MENSAJE_LECTURA_PERDIDA,
  type EnvioCorrida,
  type PedidoTrabajador,
  type RespuestaTrabajador,
} from "./mensajes";

export interface ClienteImportacion {
  /** Arranca el trabajador (y la carga de su núcleo) sin esperar al primer pedido. */
  iniciar(): void;
  /** Lee el archivo; el trabajador lo guarda (en lugar del anterior). */
  leer(bytes: Uint8Array, progreso?: AlProgresar): Promise<ResumenLectura>;
  /** Limpia la hoja `hoja` de la última lectura; el trabajador guarda el resultado. */
  procesar(hoja: number, entrada: EntradaGuardada, progreso?: AlProgresar): Promise<ResumenProcesamiento>;
  /** filas-con-error.csv del último procesamiento. */
  csvErrores(encabezados: string[], mapeo: Mapeo): Promise<Uint8Array>;
  /** filas-con-error.xlsx del último procesamiento (las mismas filas, en un libro). */
  xlsxErrores(encabezados: string[], mapeo: Mapeo): Promise<Uint8Array>;
  /** no-importadas.csv del último procesamiento con el detalle de su importación. */
  csvReporte(detalle: DetalleImportacion[]): Promise<Uint8Array>;
  /** La clave y los bloques del último procesamiento para la política dada. */
  envio(politica: string, tamano: number): Promise<EnvioCorrida>;
  terminar(): void;
}

/** Lo que el cliente necesita de un trabajador (el del navegador, o uno en el mismo hilo). */
export interface TrabajadorMinimo {
  postMessage(m: PedidoTrabajador, transferir?: Transferable[]): void;
  terminate(): void;
  onmessage: ((e: MessageEvent<RespuestaTrabajador>) => void) | null;
  onerror: ((e: ErrorEvent) => void) | null;
}

interface Pendiente {
  tipo: PedidoTrabajador["tipo"];
  resolver(v: unknown): void;
  rechazar(e: unknown): void;
  progreso: AlProgresar | undefined;
}

/** El trabajador en este hilo: el mismo atendedor, con las respuestas en una tarea aparte. */
export function trabajadorEnProceso(): TrabajadorMinimo {
  const atender = crearAtencion({ conFlujos: hayFlujosDeDescompresion() });
  const t: TrabajadorMinimo = {
    onmessage: null,
    onerror: null,
    postMessage: (m) =>
      void Promise.resolve().then(() =>
        atender(m, (r) => t.onmessage?.({ data: r } as MessageEvent<RespuestaTrabajador>)),
      ),
    terminate() {},
  };
  return t;
}

export function crearClienteTrabajador(
  crear: () => TrabajadorMinimo,
  respaldo?: () => TrabajadorMinimo,
): ClienteImportacion {
  let trabajador: TrabajadorMinimo | null = null;
  let contador = 0;
  const pendientes = new Map<number, Pendiente>();
  // El pedido cuya lectura guarda el trabajador vivo.
  let lectura: { trabajador: TrabajadorMinimo; id: number } | null = null;

  const fallarTodo = (error: ErrorImportacion) => {
    const lista = [...pendientes.values()];
    pendientes.clear();
    for (const p of lista) p.rechazar(error);
  };

  const obtener = (): TrabajadorMinimo => {
    if (trabajador) return trabajador;
    let t: TrabajadorMinimo;
    try {
      t = crear();
    } catch (falla) {
      // Sin trabajador posible (política del sitio, navegador viejo): el mismo trabajo en este hilo.
      if (!respaldo) throw falla;
      t = respaldo();
    }
    t.onmessage = (e) => {
      const r = e.data;
      const p = pendientes.get(r.id);
      if (!p) return;
      if (r.tipo === "progreso") {
        p.progreso?.(r.progreso);
        return;
      }
      pendientes.delete(r.id);
      if (p.tipo === "leer") lectura = r.tipo === "leido" ? { trabajador: t, id: r.id } : null;
      if (r.tipo === "error") p.rechazar(new ErrorImportacion(r.codigo, r.mensaje));
      else p.resolver(r.resultado);
    };
    // Un trabajador que se cae (o no carga) no deja pedidos colgados.
    t.onerror = () => {
      if (trabajador === t) {
        trabajador = null;
        t.terminate();
      }
      fallarTodo(new ErrorImportacion("archivo_corrupto", MENSAJE_ARCHIVO_CORRUPTO));
    };
    trabajador = t;
    return t;
  };

  function pedir<T>(
    armar: (id: number) => PedidoTrabajador,
    progreso?: AlProgresar,
    transferir?: Transferable[],
  ): Promise<T> {
    let t: TrabajadorMinimo;
    try {
      t = obtener();
    } catch (falla) {
      return Promise.reject(falla);
    }
    const id = ++contador;
    const pedido = armar(id);
    return new Promise<T>((resolver, rechazar) => {
      pendientes.set(id, {
        tipo: pedido.tipo,
        resolver: resolver as (v: unknown) => void,
        rechazar,
        progreso,
      });
      t.postMessage(pedido, transferir);
    });
  }

  /** Lo que depende de la lectura guardada solo se pide al trabajador que la tiene. */
  function conLectura<T>(armar: (id: number, lectura: number) => PedidoTrabajador, progreso?: AlProgresar) {
    const l = lectura && lectura.trabajador === trabajador ? lectura : null;
    if (!l) return Promise.reject(new ErrorImportacion("lectura_perdida", MENSAJE_LECTURA_PERDIDA));
    return pedir<T>((id) => armar(id, l.id), progreso);
  }

  return {
    iniciar() {
      try {
        obtener();
      } catch {
        // Sin trabajador ni respaldo: el primer pedido dará la falla.
      }
    },
    leer: (bytes, progreso) => {
      lectura = null;
      // Un arreglo dueño de todo su búfer pasa al trabajador sin copiarse (y aquí queda vacío).
      const entero = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
      return pedir<ResumenLectura>(
        (id) => ({ id, tipo: "leer", bytes }),
        progreso,
        entero ? [bytes.buffer as ArrayBuffer] : undefined,
      );
    },
    procesar: (hoja, entrada, progreso) =>
      conLectura<ResumenProcesamiento>(
        (id, l) => ({ id, tipo: "procesar", lectura: l, hoja, entrada }),
        progreso,
      ),
    csvErrores: (encabezados, mapeo) =>
      conLectura<Uint8Array>((id) => ({ id, tipo: "csvErrores", encabezados, mapeo })),
    xlsxErrores: (encabezados, mapeo) =>
      conLectura<Uint8Array>((id) => ({ id, tipo: "xlsxErrores", encabezados, mapeo })),
    csvReporte: (detalle) => conLectura<Uint8Array>((id) => ({ id, tipo: "csvReporte", detalle })),
    envio: (politica, tamano) => conLectura<EnvioCorrida>((id) => ({ id, tipo: "envio", politica, tamano })),
    terminar() {
      const t = trabajador;
      trabajador = null;
      lectura = null;
      t?.terminate();
      fallarTodo(new ErrorImportacion("cancelado", MENSAJE_CANCELADA));
    },
  };
}

/** El cliente en el mismo hilo: las mismas operaciones, con las mismas fallas. */
export function crearClienteEnProceso(): ClienteImportacion {
  return crearClienteTrabajador(trabajadorEnProceso);
}

/** El cliente de un asistente: con trabajador si el navegador puede crearlo, si no en el mismo hilo. */
export function crearClienteImportacion(): ClienteImportacion {
  if (typeof Worker === "undefined") return crearClienteEnProceso();
  return crearClienteTrabajador(
    () =>
      new Worker(new URL("./trabajadorImportacion.ts", import.meta.url), {
        type: "module",
      }) as unknown as TrabajadorMinimo,
    trabajadorEnProceso,
  );
}
