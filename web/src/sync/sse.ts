// Lector incremental del formato de texto Server-Sent Events. Se alimenta con trozos de texto
// ya decodificados; una línea que quedó a medias espera al siguiente trozo.

export interface EventoSse {
  id: string | null;
  nombre: string;
  datos: string;
}

export class LectorSse {
  private resto = "";
  private crPendiente = false;
  private id: string | null = null;
  private nombre = "";
  private datos: string[] = [];

  constructor(private readonly alEvento: (e: EventoSse) => void) {}

  alimentar(trozo: string): void {
    let texto = trozo;
    // Un CR al final del trozo anterior ya cerró su línea: un LF al comienzo de este es su pareja.
    if (this.crPendiente && texto.startsWith("\n")) texto = texto.slice(1);
    this.crPendiente = false;
    let inicio = 0;
    for (let i = 0; i < texto.length; i++) {
      const c = texto[i];
      if (c !== "\n" && c !== "\r") continue;
      this.linea(this.resto + texto.slice(inicio, i));
      this.resto = "";
      if (c === "\r") {
        if (i + 1 < texto.length) {
          if (texto[i + 1] === "\n") i++;
        } else {
          this.crPendiente = true;
        }
      }
      inicio = i + 1;
    }
    this.resto += texto.slice(inicio);
  }

  private linea(l: string): void {
    if (l === "") {
      if (this.datos.length > 0)
        this.alEvento({ id: this.id, nombre: this.nombre || "message", datos: this.datos.join("\n") });
      this.nombre = "";
      this.datos = [];
      return;
    }
    if (l.startsWith(":")) return;
    const dos = l.indexOf(":");
    const campo = dos < 0 ? l : l.slice(0, dos);
    let valor = dos < 0 ? "" : l.slice(dos + 1);
    if (valor.startsWith(" ")) valor = valor.slice(1);
    if (campo === "id") {
      if (!valor.includes("\0")) this.id = valor;
    } else if (campo === "event") {
      this.nombre = valor;
    } else if (campo === "data") {
      this.datos.push(valor);
    }
  }
}
