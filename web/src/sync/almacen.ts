// Base de datos local del dispositivo (IndexedDB a través de idb), una por empresa.
//
// Versión 1: cola (clave comando.id; índices seq y estado), contadores (clave), meta (clave),
// productos (id; índices sku y codigoBarras) y terceros (id).
// Versión 2: busquedaProductos y busquedaTerceros (id; índice termino, de varias entradas): las
// palabras de búsqueda de cada registro. Al subir de la 1 a la 2 se arman los términos de lo que ya
// estaba guardado, en la misma transacción de la subida; la cola, los contadores y la meta no se
// tocan.
//
// Las operaciones que leen y luego escriben corren en una sola transacción de lectura y escritura,
// de modo que el enviador y las vistas nunca ven dos seq iguales ni dos números repetidos.
import { openDB, type DBSchema, type IDBPDatabase, type IDBPTransaction, type StoreNames } from "idb";
import type { Command, ConteoCola, EntradaCola, EstadoEntrada, RegistroCatalogo } from "./tipos";
import { cargarNucleo } from "../nucleo/modulo";
import { normalizarBusqueda as normalizarTexto } from "../nucleo/texto";

interface EsquemaTolvena extends DBSchema {
  cola: { key: string; value: EntradaCola; indexes: { seq: number; estado: EstadoEntrada } };
  contadores: { key: string; value: { clave: string; valor: number } };
  meta: { key: string; value: { clave: string; valor: string } };
  productos: { key: string; value: RegistroCatalogo; indexes: { sku: string; codigoBarras: string } };
  terceros: { key: string; value: RegistroCatalogo };
  busquedaProductos: { key: string; value: TerminosBusqueda; indexes: { termino: string } };
  busquedaTerceros: { key: string; value: TerminosBusqueda; indexes: { termino: string } };
}

/** Los términos de un registro: las palabras normalizadas de sus campos de búsqueda (ver terminosDe). */
interface TerminosBusqueda {
  id: string;
  terminos: string[];
}

export const VERSION_BASE = 2;

/** Cambios a una entrada: error null quita el campo; sin error lo deja como estaba. */
export interface CambiosEntrada {
  estado?: EstadoEntrada;
  intentos?: number;
  error?: string | null;
}

export interface AlmacenLocal {
  agregarComando(comando: Command): Promise<EntradaCola>;
  listarCola(estado?: EstadoEntrada): Promise<EntradaCola[]>;
  actualizarEntrada(id: string, cambios: CambiosEntrada): Promise<void>;
  eliminarEntrada(id: string): Promise<void>;
  contarPorEstado(): Promise<ConteoCola>;
  siguienteContador(clave: string): Promise<number>;
  /** Sube el contador hasta `minimo` cuando está por debajo; nunca lo baja. */
  alcanzarContador(clave: string, minimo: number): Promise<void>;
  leerMeta(clave: string): Promise<string | null>;
  escribirMeta(clave: string, valor: string): Promise<void>;
  borrarMeta(clave: string): Promise<void>;
  guardarProductos(productos: readonly RegistroCatalogo[]): Promise<void>;
  guardarTerceros(terceros: readonly RegistroCatalogo[]): Promise<void>;
  eliminarProductos(ids: readonly string[]): Promise<void>;
  eliminarTerceros(ids: readonly string[]): Promise<void>;
  obtenerProducto(id: string): Promise<RegistroCatalogo | undefined>;
  productoPorSku(sku: string): Promise<RegistroCatalogo | undefined>;
  productoPorCodigoBarras(codigo: string): Promise<RegistroCatalogo | undefined>;
  buscarProductos(texto: string, limite: number): Promise<RegistroCatalogo[]>;
  buscarTerceros(texto: string, limite: number): Promise<RegistroCatalogo[]>;
  obtenerTercero(id: string): Promise<RegistroCatalogo | undefined>;
}

/** "tolvena-{empresaId}", o "tolvena-sin-empresa" para una cuenta sin empresa todavía. */
export function nombreBaseDatos(empresaId: string | null | undefined): string {
  return `tolvena-${empresaId ? empresaId : "sin-empresa"}`;
}

/** Normaliza para buscar con la forma del núcleo: recortado, sin tildes y en minúsculas. */
export function normalizarBusqueda(texto: unknown): string {
  return normalizarTexto(typeof texto === "string" ? texto : "");
}

/** Si alguno de los campos contiene la búsqueda ya normalizada (vacía coincide con todo). */
export function coincide(
  busquedaNormalizada: string,
  registro: RegistroCatalogo,
  campos: readonly string[],
): boolean {
  if (busquedaNormalizada === "") return true;
  return campos.some((c) => normalizarBusqueda(registro[c]).includes(busquedaNormalizada));
}

const CAMPOS_PRODUCTO = ["nombre", "sku", "codigoBarras"] as const;
const CAMPOS_TERCERO = ["nombre", "documento", "telefono"] as const;
const BLOQUE_BUSQUEDA = 500;

/**
 * Registros por tramo al guardar una lista: cada tramo arma sus términos y pide sus escrituras en una
 * sola tarea del hilo de la interfaz (clonar un registro para la base es lo que más cuesta); después
 * la tarea termina esperando que la base confirme el tramo anterior, que queda en vuelo mientras tanto
 * para no perder el ritmo de escritura. Entre tramos el navegador atiende clics y dibuja; una página
 * de 500 registros en una sola tarea la ocupaba entre 50 y 150 ms. Todo sigue en la misma transacción.
 */
export const TRAMO_GUARDADO = 100;
type Tabla = "productos" | "terceros";
const TABLA_BUSQUEDA = { productos: "busquedaProductos", terceros: "busquedaTerceros" } as const;
const CAMPOS_DE = { productos: CAMPOS_PRODUCTO, terceros: CAMPOS_TERCERO } as const;

/**
 * Los términos que encuentran un registro: cada palabra de sus campos ya normalizados y, en las que
 * llevan guiones, puntos u otros signos, también sus pedazos ("sku-12" da "sku-12", "sku" y "12").
 * El índice encuentra lo que empieza por lo buscado; una palabra por registro mantiene liviana la
 * escritura de un catálogo entero (los sufijos de cada palabra la hacían cuatro veces más lenta).
 */
export function terminosDe(registro: RegistroCatalogo, campos: readonly string[]): string[] {
  const t = new Set<string>();
  for (const c of campos)
    for (const palabra of normalizarBusqueda(registro[c]).split(/\s+/)) {
      if (!palabra) continue;
      t.add(palabra);
      for (const pedazo of palabra.split(/[^\p{L}\p{N}]+/u)) if (pedazo) t.add(pedazo);
    }
  return [...t];
}

const ignorar = () => undefined;

type TxSubida = IDBPTransaction<EsquemaTolvena, StoreNames<EsquemaTolvena>[], "versionchange">;

/** Versión 2: las tablas de términos, armadas con lo que ya había en productos y terceros. */
async function crearBusqueda(d: IDBPDatabase<EsquemaTolvena>, tx: TxSubida) {
  for (const tabla of ["productos", "terceros"] as const) {
    const busqueda = d.createObjectStore(TABLA_BUSQUEDA[tabla], { keyPath: "id" });
    busqueda.createIndex("termino", "terminos", { multiEntry: true });
    for (let c = await tx.objectStore(tabla).openCursor(); c; c = await c.continue())
      void tx
        .objectStore(TABLA_BUSQUEDA[tabla])
        .put({ id: c.value.id, terminos: terminosDe(c.value, CAMPOS_DE[tabla]) });
  }
}

export async function abrirAlmacen(nombre: string): Promise<AlmacenLocal> {
  // Los términos se normalizan con el núcleo: debe estar cargado antes de una subida de versión.
  await cargarNucleo();
  const db = await openDB<EsquemaTolvena>(nombre, VERSION_BASE, {
    async upgrade(d, anterior, _nueva, tx) {
      if (anterior < 1) {
        const cola = d.createObjectStore("cola", { keyPath: "comando.id" });
        cola.createIndex("seq", "seq");
        cola.createIndex("estado", "estado");
        d.createObjectStore("contadores", { keyPath: "clave" });
        d.createObjectStore("meta", { keyPath: "clave" });
        const productos = d.createObjectStore("productos", { keyPath: "id" });
        productos.createIndex("sku", "sku");
        productos.createIndex("codigoBarras", "codigoBarras");
        d.createObjectStore("terceros", { keyPath: "id" });
      }
      if (anterior < 2) await crearBusqueda(d, tx);
    },
    // Otra pestaña con una versión más nueva necesita subir la base: se le cede la conexión y la
    // próxima operación la vuelve a abrir (ver crearAlmacenPerezoso).
    blocking() {
      db.close();
    },
  });
  return new AlmacenIndexado(db);
}

class AlmacenIndexado implements AlmacenLocal {
  constructor(private readonly db: IDBPDatabase<EsquemaTolvena>) {}

  async agregarComando(comando: Command): Promise<EntradaCola> {
    const tx = this.db.transaction("cola", "readwrite");
    const existente = await tx.store.get(comando.id);
    if (existente) {
      await tx.done;
      return existente;
    }
    const ultimo = await tx.store.index("seq").openCursor(null, "prev");
    const entrada: EntradaCola = {
      seq: (ultimo?.value.seq ?? 0) + 1,
      comando,
      estado: "pendiente",
      intentos: 0,
    };
    await tx.store.add(entrada);
    await tx.done;
    return entrada;
  }

  async listarCola(estado?: EstadoEntrada): Promise<EntradaCola[]> {
    if (estado === undefined) return this.db.getAllFromIndex("cola", "seq");
    const entradas = await this.db.getAllFromIndex("cola", "estado", estado);
    return entradas.sort((a, b) => a.seq - b.seq);
  }

  async actualizarEntrada(id: string, cambios: CambiosEntrada): Promise<void> {
    const tx = this.db.transaction("cola", "readwrite");
    const entrada = await tx.store.get(id);
    if (entrada) {
      const { error, ...resto } = cambios;
      const nueva: EntradaCola = { ...entrada, ...resto };
      if (error === null) delete nueva.error;
      else if (typeof error === "string") nueva.error = error;
      await tx.store.put(nueva);
    }
    await tx.done;
  }

  async eliminarEntrada(id: string): Promise<void> {
    await this.db.delete("cola", id);
  }

  async contarPorEstado(): Promise<ConteoCola> {
    const conteo: ConteoCola = { pendiente: 0, aplicado: 0, duplicado: 0, rechazado: 0 };
    const tx = this.db.transaction("cola", "readonly");
    const indice = tx.store.index("estado");
    for (const estado of Object.keys(conteo) as EstadoEntrada[]) conteo[estado] = await indice.count(estado);
    await tx.done;
    return conteo;
  }

  async siguienteContador(clave: string): Promise<number> {
    const tx = this.db.transaction("contadores", "readwrite");
    const actual = await tx.store.get(clave);
    const valor = (actual?.valor ?? 0) + 1;
    await tx.store.put({ clave, valor });
    await tx.done;
    return valor;
  }

  async alcanzarContador(clave: string, minimo: number): Promise<void> {
    const tx = this.db.transaction("contadores", "readwrite");
    const actual = await tx.store.get(clave);
    if ((actual?.valor ?? 0) < minimo) await tx.store.put({ clave, valor: minimo });
    await tx.done;
  }

  async leerMeta(clave: string): Promise<string | null> {
    return (await this.db.get("meta", clave))?.valor ?? null;
  }

  async escribirMeta(clave: string, valor: string): Promise<void> {
    await this.db.put("meta", { clave, valor });
  }

  async borrarMeta(clave: string): Promise<void> {
    await this.db.delete("meta", clave);
  }

  guardarProductos(productos: readonly RegistroCatalogo[]): Promise<void> {
    return this.ponerTodos("productos", productos);
  }
  guardarTerceros(terceros: readonly RegistroCatalogo[]): Promise<void> {
    return this.ponerTodos("terceros", terceros);
  }
  eliminarProductos(ids: readonly string[]): Promise<void> {
    return this.borrarTodos("productos", ids);
  }
  eliminarTerceros(ids: readonly string[]): Promise<void> {
    return this.borrarTodos("terceros", ids);
  }

  obtenerProducto(id: string) {
    return this.db.get("productos", id);
  }
  productoPorSku(sku: string) {
    return this.db.getFromIndex("productos", "sku", sku);
  }
  productoPorCodigoBarras(codigo: string) {
    return this.db.getFromIndex("productos", "codigoBarras", codigo);
  }
  obtenerTercero(id: string) {
    return this.db.get("terceros", id);
  }

  buscarProductos(texto: string, limite: number): Promise<RegistroCatalogo[]> {
    const q = normalizarBusqueda(texto);
    const acepta = (p: RegistroCatalogo) => p.activo === true && coincide(q, p, CAMPOS_PRODUCTO);
    return q === ""
      ? this.recorrer("productos", limite, acepta)
      : this.buscarEnIndice("productos", q, limite, acepta);
  }
  buscarTerceros(texto: string, limite: number): Promise<RegistroCatalogo[]> {
    const q = normalizarBusqueda(texto);
    const acepta = (t: RegistroCatalogo) => coincide(q, t, CAMPOS_TERCERO);
    return q === ""
      ? this.recorrer("terceros", limite, acepta)
      : this.buscarEnIndice("terceros", q, limite, acepta);
  }

  /**
   * Con texto: cada palabra buscada debe ser el comienzo de una palabra del registro. Los candidatos
   * salen del índice por la palabra buscada que menos registros trae (se cuentan antes); uno cuyas
   * palabras no empiezan por cada palabra buscada se descarta sin leer el registro, y el resto se
   * confirma con `coincide` sobre el texto entero. En el orden del índice, hasta llenar el límite.
   */
  private async buscarEnIndice(
    tabla: Tabla,
    q: string,
    limite: number,
    acepta: (r: RegistroCatalogo) => boolean,
  ): Promise<RegistroCatalogo[]> {
    const r: RegistroCatalogo[] = [];
    if (limite <= 0) return r;
    const palabras = [...new Set(q.split(/\s+/).filter(Boolean))];
    const tx = this.db.transaction([TABLA_BUSQUEDA[tabla], tabla], "readonly");
    const registros = tx.objectStore(tabla);
    const indice = tx.objectStore(TABLA_BUSQUEDA[tabla]).index("termino");
    const rangos = palabras.map((p) => IDBKeyRange.bound(p, `${p}\uffff`));
    const cuantos = await Promise.all(rangos.map((rango) => indice.count(rango)));
    const menor = cuantos.indexOf(Math.min(...cuantos));
    const vistos = new Set<string>();
    let c = await indice.openCursor(rangos[menor]);
    for (; c && r.length < limite; c = await c.continue()) {
      const id = c.primaryKey;
      if (vistos.has(id)) continue;
      vistos.add(id);
      const { terminos } = c.value;
      if (!palabras.every((p) => terminos.some((t) => t.startsWith(p)))) continue;
      const registro = await registros.get(id);
      if (registro && acepta(registro)) r.push(registro);
    }
    await tx.done.catch(() => undefined);
    return r;
  }

  // Sin texto: recorre la tabla en orden de clave por bloques y se detiene al llenar el límite.
  private async recorrer(
    tabla: "productos" | "terceros",
    limite: number,
    acepta: (r: RegistroCatalogo) => boolean,
  ): Promise<RegistroCatalogo[]> {
    const r: RegistroCatalogo[] = [];
    if (limite <= 0) return r;
    let desde: string | null = null;
    for (;;) {
      const rango: IDBKeyRange | null = desde === null ? null : IDBKeyRange.lowerBound(desde, true);
      const bloque: RegistroCatalogo[] = await this.db.getAll(tabla, rango, BLOQUE_BUSQUEDA);
      for (const registro of bloque) {
        if (acepta(registro)) {
          r.push(registro);
          if (r.length >= limite) return r;
        }
      }
      if (bloque.length < BLOQUE_BUSQUEDA) return r;
      desde = bloque[bloque.length - 1]!.id;
    }
  }

  // El registro y sus términos se escriben (y se borran) en la misma transacción, por tramos (ver
  // TRAMO_GUARDADO): la lista se guarda entera o nada.
  private async ponerTodos(tabla: Tabla, registros: readonly RegistroCatalogo[]) {
    if (registros.length === 0) return;
    const tx = this.db.transaction([tabla, TABLA_BUSQUEDA[tabla]], "readwrite");
    const datos = tx.objectStore(tabla);
    const busqueda = tx.objectStore(TABLA_BUSQUEDA[tabla]);
    const hecho = tx.done;
    // Si la transacción se cae, el tramo en espera recibe el mismo error.
    hecho.catch(() => undefined);
    try {
      // Antes del primer tramo, una lectura liviana: la tarea que trajo la lista (leerla y validarla)
      // termina sin cargar además con un tramo.
      await datos.getKey(registros[0]!.id);
      // Un tramo queda en vuelo mientras se pide el siguiente: cada tarea pide uno y espera el
      // anterior (la primera espera esta otra lectura, que la base confirma antes del primer tramo).
      let anterior: Promise<unknown> = datos.getKey(registros[0]!.id);
      for (let i = 0; i < registros.length; i += TRAMO_GUARDADO) {
        // Cada escritura se espera solo a través de la última de su tramo (o de la transacción).
        let ultima: Promise<unknown> = anterior;
        for (const r of registros.slice(i, i + TRAMO_GUARDADO)) {
          datos.put(r).catch(ignorar);
          ultima = busqueda.put({ id: r.id, terminos: terminosDe(r, CAMPOS_DE[tabla]) });
          ultima.catch(ignorar);
        }
        await anterior;
        anterior = ultima;
      }
      await anterior;
    } catch (e) {
      // Un registro que la base no acepta (sin id, por ejemplo) no deja guardados los tramos de antes.
      try {
        tx.abort();
      } catch {
        // ya se había caído
      }
      throw e;
    }
    await hecho;
  }

  private async borrarTodos(tabla: Tabla, ids: readonly string[]) {
    if (ids.length === 0) return;
    const tx = this.db.transaction([tabla, TABLA_BUSQUEDA[tabla]], "readwrite");
    for (const id of ids) {
      void tx.objectStore(tabla).delete(id);
      void tx.objectStore(TABLA_BUSQUEDA[tabla]).delete(id);
    }
    await tx.done;
  }
}

/**
 * Apertura perezosa: la base se abre en la primera operación y todas las que llegan mientras tanto
 * esperan la misma apertura. Si falla, se olvida y la siguiente operación vuelve a intentarlo.
 */
export function crearAlmacenPerezoso(abrir: () => Promise<AlmacenLocal>): AlmacenLocal {
  let apertura: Promise<AlmacenLocal> | null = null;
  const obtener = (): Promise<AlmacenLocal> => {
    if (!apertura) {
      const intento = abrir();
      apertura = intento;
      intento.catch(() => {
        if (apertura === intento) apertura = null;
      });
    }
    return apertura;
  };
  const operaciones: (keyof AlmacenLocal)[] = [
    "agregarComando",
    "listarCola",
    "actualizarEntrada",
    "eliminarEntrada",
    "contarPorEstado",
    "siguienteContador",
    "leerMeta",
    "escribirMeta",
    "borrarMeta",
    "guardarProductos",
    "guardarTerceros",
    "eliminarProductos",
    "eliminarTerceros",
    "obtenerProducto",
    "productoPorSku",
    "productoPorCodigoBarras",
    "buscarProductos",
    "buscarTerceros",
    "obtenerTercero",
  ];
  const perezoso: Record<string, unknown> = {};
  for (const op of operaciones) {
    perezoso[op] = async (...args: unknown[]) => {
      const almacen = await obtener();
      try {
        return await (almacen[op] as (...a: unknown[]) => unknown)(...args);
      } catch (e) {
        // La conexión se cerró (se la cedimos a una pestaña que sube la versión): se abre de nuevo.
        if (!(e instanceof DOMException && e.name === "InvalidStateError")) throw e;
        if (apertura && (await apertura.catch(() => null)) === almacen) apertura = null;
        return ((await obtener())[op] as (...a: unknown[]) => unknown)(...args);
      }
    };
  }
  return perezoso as unknown as AlmacenLocal;
}

/** Pide al navegador almacenamiento persistente para que la cola no se desaloje por falta de espacio. */
export async function pedirPersistencia(): Promise<boolean> {
  try {
    return (await globalThis.navigator?.storage?.persist?.()) ?? false;
  } catch {
    return false;
  }
}
