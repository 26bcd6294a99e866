// Una acción que encola un comando o mueve dinero corre una sola vez a la vez: el segundo toque
// mientras la primera sigue en curso se ignora aunque React todavía no haya pintado el botón
// deshabilitado (la marca vive en una referencia, no en el estado).
import { useCallback, useRef, useState } from "react";

export function usarAccionUnica(): {
  ocupado: boolean;
  /** Corre `accion` si no hay otra en curso; devuelve su resultado o undefined si se ignoró. */
  ejecutar: <T>(accion: () => Promise<T>) => Promise<T | undefined>;
} {
  const enCurso = useRef(false);
  const [ocupado, setOcupado] = useState(false);
  const ejecutar = useCallback(async <T>(accion: () => Promise<T>): Promise<T | undefined> => {
    if (enCurso.current) return undefined;
    enCurso.current = true;
    setOcupado(true);
    try {
      return await accion();
    } finally {
      enCurso.current = false;
      setOcupado(false);
    }
  }, []);
  return { ocupado, ejecutar };
}
