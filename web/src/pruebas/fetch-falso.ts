// Un fetch guionado para pruebas: cada llamada toma la siguiente respuesta del guion y queda
// registrada con su dirección, método, encabezados y cuerpo.
export type Paso = Response | Error | (() => Response | Promise<Response>);

export interface Llamada {
  url: string;
  metodo: string;
  cabeceras: Record<string, string>;
  cuerpo: unknown;
}

export function json(cuerpo: unknown, estado = 200): Response {
  return new Response(JSON.stringify(cuerpo), {
    status: estado,
    headers: { "content-type": "application/json" },
  });
}

export function fetchFalso(guion: Paso[], repetirUltimo = false) {
  const llamadas: Llamada[] = [];
  const f = async (url: string | URL | Request, init?: RequestInit): Promise<Response> => {
    const h = (init?.headers ?? {}) as Record<string, string>;
    llamadas.push({
      url: String(url),
      metodo: init?.method ?? "GET",
      cabeceras: { ...h },
      cuerpo:
        typeof init?.body === "string"
          ? (JSON.parse(init.body) as unknown)
          : ArrayBuffer.isView(init?.body)
            ? (JSON.parse(new TextDecoder().decode(init.body)) as unknown)
            : undefined,
    });
    const paso = guion.length > 1 || !repetirUltimo ? guion.shift() : guion[0];
    if (paso === undefined) throw new Error("el guion se acabó");
    if (paso instanceof Error) throw paso;
    if (typeof paso === "function") return paso();
    return paso.clone();
  };
  return { fetch: f as typeof fetch, llamadas };
}

/** Una respuesta de flujo de eventos que la prueba alimenta a mano; se corta si se aborta la petición. */
export function flujoControlado(signal?: AbortSignal | null) {
  let control!: ReadableStreamDefaultController<Uint8Array>;
  let abierto = true;
  const cuerpo = new ReadableStream<Uint8Array>({
    start(c) {
      control = c;
    },
    cancel() {
      abierto = false;
    },
  });
  signal?.addEventListener("abort", () => {
    if (!abierto) return;
    abierto = false;
    control.error(new DOMException("abortado", "AbortError"));
  });
  const codificador = new TextEncoder();
  return {
    respuesta: new Response(cuerpo, { status: 200, headers: { "content-type": "text/event-stream" } }),
    enviar(texto: string) {
      if (abierto) control.enqueue(codificador.encode(texto));
    },
    cerrar() {
      if (abierto) control.close();
      abierto = false;
    },
    get abierto() {
      return abierto;
    },
  };
}
