// El cliente del trabajador de importación (`clienteImportacion`), uno por asistente abierto. El
// trabajador arranca con el primer pedido; cada pedido toma el siguiente número de un contador que
// empieza en 1 y queda anotado con su promesa y su aviso de progreso. `terminar` detiene el
// trabajador y falla lo pendiente con "Importación cancelada". Donde no se puede crear un
// trabajador, un cliente en el mismo hilo hace lo mismo (y su terminar no hace nada).
import {
  ErrorImportacion,
  leer,
  procesar,
  type AlProgresar,
  type EntradaProcesamiento,
  type ResultadoLectura,
  type ResultadoProcesamiento,
} from "../../nucleo/importar";
import {
  MENSAJE_ARCHIVO_CORRUPTO,
  MENSAJE_CANCELADA,
  type PedidoTrabajador,
  type RespuestaTrabajador,
} from "./mensajes";

export interface ClienteImportacion {
  leer(bytes: Uint8Array, progreso?: AlProgresar): Promise<ResultadoLectura>;
  procesar(entrada: EntradaProcesamiento, progreso?: AlProgresar): Promise<ResultadoProcesamiento>;
  terminar(): void;
}

/** Lo que el cliente necesita de un trabajador (el del navegador, o uno falso en las pruebas). */
export interface TrabajadorMinimo {
  postMessage(m: PedidoTrabajador, transferir?: Transferable[]): void;
  terminate(): void;
  onmessage: ((e: MessageEvent<RespuestaTrabajador>) => void) | null;
  onerror: ((e: ErrorEvent) => void) | null;
}

interface Pendiente {
  resolver(v: unknown): void;
  rechazar(e: unknown): void;
  progreso: AlProgresar | undefined;
}

export function crearClienteTrabajador(
  crear: () => TrabajadorMinimo,
  respaldo?: ClienteImportacion,
): ClienteImportacion {
  let trabajador: TrabajadorMinimo | null = null;
  let contador = 0;
  const pendientes = new Map<number, Pendiente>();
  // La última lectura que respondió el trabajador vivo: sus hojas se procesan por referencia.
  let lectura: { trabajador: TrabajadorMinimo; id: number; resultado: ResultadoLectura } | null = null;

  const fallarTodo = (error: ErrorImportacion) => {
    const lista = [...pendientes.values()];
    pendientes.clear();
    for (const p of lista) p.rechazar(error);
  };

  const obtener = (): TrabajadorMinimo => {
    if (trabajador) return trabajador;
    const t = crear();
    t.onmessage = (e) => {
      const r = e.data;
      const p = pendientes.get(r.id);
      if (!p) return;
      if (r.tipo === "progreso") {
        p.progreso?.(r.progreso);
        return;
      }
      pendientes.delete(r.id);
      if (r.tipo === "leido") lectura = { trabajador: t, id: r.id, resultado: r.resultado };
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

  function pedir<T>(armar: (id: number) => PedidoTrabajador, progreso?: AlProgresar): Promise<T> {
    let t: TrabajadorMinimo;
    try {
      t = obtener();
    } catch (falla) {
      // Sin trabajador posible (política del sitio, navegador viejo): el mismo trabajo en este hilo.
      if (!respaldo) return Promise.reject(falla);
      const pedido = armar(0);
      if (pedido.tipo === "leer") return respaldo.leer(pedido.bytes, progreso) as Promise<T>;
      if (pedido.tipo === "procesar") return respaldo.procesar(pedido.entrada, progreso) as Promise<T>;
      return Promise.reject(falla);
    }
    const id = ++contador;
    return new Promise<T>((resolver, rechazar) => {
      pendientes.set(id, { resolver: resolver as (v: unknown) => void, rechazar, progreso });
      t.postMessage(armar(id));
    });
  }

  return {
    leer: (bytes, progreso) => pedir<ResultadoLectura>((id) => ({ id, tipo: "leer", bytes }), progreso),
    procesar: (entrada, progreso) => {
      // Filas que son las de una hoja de la última lectura de este trabajador: él ya las tiene.
      const l = lectura && lectura.trabajador === trabajador ? lectura : null;
      const hoja = l ? l.resultado.hojas.findIndex((h) => h.filas === entrada.filas) : -1;
      if (l && hoja >= 0 && l.resultado.hojas[hoja]!.filasOriginales === entrada.filasOriginales) {
        const { filas: _f, filasOriginales: _o, ...resto } = entrada;
        return pedir<ResultadoProcesamiento>(
          (id) => ({ id, tipo: "procesarLeida", lectura: l.id, hoja, entrada: resto }),
          progreso,
        );
      }
      return pedir<ResultadoProcesamiento>((id) => ({ id, tipo: "procesar", entrada }), progreso);
    },
    terminar() {
      const t = trabajador;
      trabajador = null;
      lectura = null;
      t?.terminate();
      fallarTodo(new ErrorImportacion("cancelado", MENSAJE_CANCELADA));
    },
  };
}

/** El respaldo en el mismo hilo: las mismas operaciones, con las mismas fallas. */
export function crearClienteEnProceso(): ClienteImportacion {
  const correr = async <T>(f: () => T): Promise<T> => {
    try {
      return f();
    } catch (falla) {
      if (falla instanceof ErrorImportacion) throw falla;
      throw new ErrorImportacion("archivo_corrupto", MENSAJE_ARCHIVO_CORRUPTO);
    }
  };
  return {
    leer: (bytes, progreso) => correr(() => leer(bytes, progreso)),
    procesar: (entrada, progreso) => correr(() => procesar(entrada, progreso)),
    terminar() {},
  };
}

/** El cliente de un asistente: con trabajador si el navegador puede crearlo, si no en el mismo hilo. */
export function crearClienteImportacion(): ClienteImportacion {
  if (typeof Worker === "undefined") return crearClienteEnProceso();
  return crearClienteTrabajador(
    () =>
      new Worker(new URL("./trabajadorImportacion.ts", import.meta.url), {
        type: "module",
      }) as unknown as TrabajadorMinimo,
    crearClienteEnProceso(),
  );
}
