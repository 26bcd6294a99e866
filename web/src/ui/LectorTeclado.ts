// Detector de lectores de códigos que escriben como un teclado: se reconocen por la rapidez de sus
// pulsaciones. Lo que se escribe en un campo editable nunca se intercepta.

/** Pausa máxima entre dos teclas de una misma lectura, en ms. */
export const PAUSA_MAXIMA_MS = 60;
/** Largo mínimo de una lectura. */
export const LARGO_MINIMO = 4;

/** Lo que el detector necesita de un evento de teclado (un `KeyboardEvent` lo cumple). */
export interface TeclaLeida {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
  target: EventTarget | null;
  preventDefault(): void;
}

/** Verdadero cuando el foco está en un elemento donde se escribe: campo de texto, área, lista o contenido editable. */
export function esEditable(objetivo: EventTarget | null): boolean {
  if (!objetivo || typeof (objetivo as Element).tagName !== "string") return false;
  const el = objetivo as HTMLElement;
  const etiqueta = el.tagName.toLowerCase();
  if (etiqueta === "textarea" || etiqueta === "select") return true;
  if (etiqueta === "input") {
    const tipo = ((el as HTMLInputElement).type || "text").toLowerCase();
    return !["button", "submit", "reset", "checkbox", "radio", "range", "color", "file", "image"].includes(
      tipo,
    );
  }
  if (el.isContentEditable || el.getAttribute("contenteditable") === "true") return true;
  const rol = el.getAttribute("role");
  return rol === "textbox" || rol === "listbox" || rol === "combobox" || rol === "searchbox";
}

export class LectorTeclado {
  private bufer = "";
  private ultimaTecla = 0;

  /**
   * @param alLeer recibe cada código producido.
   * @param ahora reloj en ms (inyectable para las pruebas).
   */
  constructor(
    private readonly alLeer: (codigo: string) => void,
    private readonly ahora: () => number = () => performance.now(),
  ) {}

  /** Procesa una pulsación. Devuelve el código cuando esta tecla completó una lectura. */
  procesar(tecla: TeclaLeida): string | null {
    if (tecla.ctrlKey || tecla.altKey || tecla.metaKey) return null;
    if (esEditable(tecla.target)) {
      this.bufer = "";
      return null;
    }
    const t = this.ahora();
    if (t - this.ultimaTecla > PAUSA_MAXIMA_MS) this.bufer = "";
    this.ultimaTecla = t;
    if (tecla.key === "Enter") {
      const codigo = this.bufer;
      this.bufer = "";
      if (codigo.length < LARGO_MINIMO) return null;
      tecla.preventDefault();
      this.alLeer(codigo);
      return codigo;
    }
    if ([...tecla.key].length === 1) this.bufer += tecla.key;
    return null;
  }

  /** Escucha las teclas de `objetivo` hasta que se llame la función devuelta. */
  conectar(objetivo: Pick<Window, "addEventListener" | "removeEventListener"> = window): () => void {
    const oyente = (e: Event) => {
      this.procesar(e as KeyboardEvent);
    };
    objetivo.addEventListener("keydown", oyente);
    return () => objetivo.removeEventListener("keydown", oyente);
  }
}
