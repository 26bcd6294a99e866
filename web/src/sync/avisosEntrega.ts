// Lo que el servicio avisa al aplicar un comando de la cola (hoy: una venta fechada antes de que
// existiera la empresa, que guarda marcada para revisar). El comando sale de la cola como cualquier
// aplicado; su aviso queda en la base local del dispositivo hasta que el usuario lo da por visto.
import type { AlmacenLocal } from "./almacen";
import type { Command } from "./tipos";

/** Clave de meta con la lista de avisos, en texto JSON. */
export const CLAVE_AVISOS_ENTREGA = "entrega.avisos";

export interface AvisoEntrega {
  /** El comando tal como se envió (para decir de qué venta se trata). */
  comando: Command;
  aviso: string;
}

function leerLista(texto: string | null): AvisoEntrega[] {
  if (!texto) return [];
  try {
    const v = JSON.parse(texto) as unknown;
    if (!Array.isArray(v)) return [];
    return v.filter(
      (a): a is AvisoEntrega =>
        typeof a === "object" &&
        a !== null &&
        typeof (a as AvisoEntrega).aviso === "string" &&
        typeof (a as AvisoEntrega).comando?.id === "string" &&
        typeof (a as AvisoEntrega).comando?.tipo === "string",
    );
  } catch {
    return [];
  }
}

export class AvisosEntrega {
  private lista: AvisoEntrega[] = [];
  private cambios = 0;
  private readonly oyentes = new Set<() => void>();
  private readonly oyentesNuevo = new Set<(a: AvisoEntrega) => void>();
  // Leer, cambiar y escribir la lista va de a uno: un aviso que llega mientras otro se descarta no
  // pisa al otro.
  private turno: Promise<unknown> = Promise.resolve();

  constructor(private readonly almacen: AlmacenLocal) {}

  /** Los avisos leídos hasta ahora (vacío antes de `cargar`). */
  obtener(): readonly AvisoEntrega[] {
    return this.lista;
  }
  /** Cuenta los cambios de la lista: la instantánea para useSyncExternalStore. */
  version(): number {
    return this.cambios;
  }
  suscribir(oyente: () => void): () => void {
    this.oyentes.add(oyente);
    return () => this.oyentes.delete(oyente);
  }
  /** Oyente de cada aviso recién llegado del servicio (no de los ya guardados). */
  alLlegar(oyente: (a: AvisoEntrega) => void): () => void {
    this.oyentesNuevo.add(oyente);
    return () => this.oyentesNuevo.delete(oyente);
  }

  /** Lee la lista guardada en el dispositivo. */
  cargar(): Promise<readonly AvisoEntrega[]> {
    return this.cambiar((l) => l).then(() => this.lista);
  }

  /** Guarda el aviso de un comando aplicado (una vez por comando) y avisa a quien escucha. */
  async agregar(comando: Command, aviso: string): Promise<void> {
    const nuevo = { comando, aviso };
    let agregado = false;
    await this.cambiar((l) => {
      if (l.some((a) => a.comando.id === comando.id)) return l;
      agregado = true;
      return [...l, nuevo];
    });
    if (agregado) for (const o of [...this.oyentesNuevo]) o(nuevo);
  }

  /** Lo da por visto: sale de la lista. */
  descartar(comandoId: string): Promise<void> {
    return this.cambiar((l) => l.filter((a) => a.comando.id !== comandoId));
  }

  private cambiar(f: (l: AvisoEntrega[]) => AvisoEntrega[]): Promise<void> {
    const paso = this.turno.then(async () => {
      const antes = leerLista(await this.almacen.leerMeta(CLAVE_AVISOS_ENTREGA));
      const despues = f(antes);
      if (despues !== antes) {
        if (despues.length === 0) await this.almacen.borrarMeta(CLAVE_AVISOS_ENTREGA);
        else await this.almacen.escribirMeta(CLAVE_AVISOS_ENTREGA, JSON.stringify(despues));
      }
      this.lista = despues;
      this.cambios += 1;
      for (const o of [...this.oyentes]) o();
    });
    this.turno = paso.catch(() => undefined);
    return paso;
  }
}
