// Consentimiento de privacidad guardado en el dispositivo: si se puede medir el uso y grabar la
// sesión. Un registro ausente, ilegible, de otra versión o sin decidir vale "nada permitido".

export interface Consentimiento {
  version: 1;
  decidido: boolean;
  analitica: boolean;
  grabacion: boolean;
  decididoEn?: string;
}

export const CLAVE_CONSENTIMIENTO = "tolvena:consentimiento";
export const SIN_DECIDIR: Consentimiento = {
  version: 1,
  decidido: false,
  analitica: false,
  grabacion: false,
};

export function leerConsentimiento(texto: string | null): Consentimiento {
  if (!texto) return SIN_DECIDIR;
  try {
    const v = JSON.parse(texto) as Partial<Consentimiento> | null;
    if (!v || v.version !== 1 || v.decidido !== true) return SIN_DECIDIR;
    const analitica = v.analitica === true;
    return {
      version: 1,
      decidido: true,
      analitica,
      grabacion: analitica && v.grabacion === true,
      ...(typeof v.decididoEn === "string" ? { decididoEn: v.decididoEn } : {}),
    };
  } catch {
    return SIN_DECIDIR;
  }
}

type Almacen = Pick<Storage, "getItem" | "setItem" | "removeItem">;

export function crearConsentimiento(almacen: Almacen | undefined, ahora: () => Date = () => new Date()) {
  let actual = (() => {
    try {
      return leerConsentimiento(almacen?.getItem(CLAVE_CONSENTIMIENTO) ?? null);
    } catch {
      return SIN_DECIDIR;
    }
  })();
  const oyentes = new Set<(c: Consentimiento) => void>();
  const fijar = (c: Consentimiento) => {
    actual = c;
    try {
      if (c.decidido) almacen?.setItem(CLAVE_CONSENTIMIENTO, JSON.stringify(c));
      else almacen?.removeItem(CLAVE_CONSENTIMIENTO);
    } catch {
      // sin almacenamiento: la decisión vale para esta visita
    }
    oyentes.forEach((o) => o(c));
  };
  const configurar = (analitica: boolean, grabacion: boolean) =>
    fijar({
      version: 1,
      decidido: true,
      analitica,
      grabacion: analitica && grabacion,
      decididoEn: ahora().toISOString(),
    });
  return {
    estado: () => actual,
    aceptarTodo: () => configurar(true, true),
    soloNecesario: () => configurar(false, false),
    configurar,
    revocar: () => fijar(SIN_DECIDIR),
    suscribir(o: (c: Consentimiento) => void) {
      oyentes.add(o);
      return () => void oyentes.delete(o);
    },
  };
}
export type ServicioConsentimiento = ReturnType<typeof crearConsentimiento>;
