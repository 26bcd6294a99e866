// Íconos elegidos hace poco: a lo sumo 8 ids, el más reciente primero, en el almacenamiento local.
export const CLAVE_RECIENTES = "tolvena.iconos.recientes";
export const MAXIMO_RECIENTES = 8;

export function leerRecientes(almacen: Pick<Storage, "getItem"> = localStorage): string[] {
  try {
    const v = JSON.parse(almacen.getItem(CLAVE_RECIENTES) ?? "[]") as unknown;
    return Array.isArray(v)
      ? v.filter((x): x is string => typeof x === "string").slice(0, MAXIMO_RECIENTES)
      : [];
  } catch {
    return [];
  }
}

export function anotarReciente(
  id: string,
  almacen: Pick<Storage, "getItem" | "setItem"> = localStorage,
): string[] {
  const l = [id, ...leerRecientes(almacen).filter((x) => x !== id)].slice(0, MAXIMO_RECIENTES);
  try {
    almacen.setItem(CLAVE_RECIENTES, JSON.stringify(l));
  } catch {
    // Sin almacenamiento, los recientes duran lo que la página.
  }
  return l;
}
