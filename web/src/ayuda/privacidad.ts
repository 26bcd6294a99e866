// Lo que nunca sale del dispositivo: filtro de propiedades, limpieza de mensajes de error y la regla
// de rutas donde la grabación de la sesión no corre.

const NOMBRES_PRIVADOS =
  /correo|email|mail|clave|contrasena|password|token|secret|documento|cedula|nit|telefono|celular|direccion|nombre|tarjeta|cuenta|iban/i;
const CORREO = /[^\s@<>()[\]"',;:]+@[^\s@<>()[\]"',;:]+\.[^\s@<>()[\]"',;:]+/g;
const tieneCorreo = (t: string) => new RegExp(CORREO.source).test(t);

/** Quita propiedades de nombre privado y textos con un correo; recorta los demás textos a 200. */
export function filtrarPropiedades(p: Record<string, unknown> | undefined): Record<string, unknown> {
  const r: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(p ?? {})) {
    if (NOMBRES_PRIVADOS.test(k)) continue;
    if (typeof v === "string") {
      if (tieneCorreo(v)) continue;
      r[k] = v.slice(0, 200);
    } else if (v === null || typeof v === "number" || typeof v === "boolean") r[k] = v;
  }
  return r;
}

/** Correos tapados y recorte a 500 caracteres. */
export const limpiarTexto = (t: string) => t.replace(CORREO, "[correo]").slice(0, 500);

export function mensajeDeError(error: unknown): { mensaje: string; pila?: string } {
  const e = error instanceof Error ? error : null;
  const crudo = e ? e.message : typeof error === "string" ? error : "";
  const mensaje = crudo.trim() ? limpiarTexto(crudo) : "Error sin mensaje";
  return e?.stack ? { mensaje, pila: limpiarTexto(e.stack) } : { mensaje };
}

const SIN_GRABAR = [
  "/ingreso",
  "/registro",
  "/restablecer",
  "/verificar-correo",
  "/cambiar-clave",
  "/retorno-proveedor",
];

/** La grabación nunca corre en el ingreso, el registro ni el pago (ni en sus subrutas). */
export const grabableEn = (ruta: string) => !SIN_GRABAR.some((p) => ruta === p || ruta.startsWith(p));

/** El tipo de negocio según los modos de venta de la empresa. */
export function tipoNegocio(modos: readonly string[]): "mixto" | "restaurante" | "taller" | "comercio" {
  const r = modos.includes("restaurante");
  const t = modos.includes("taller");
  return r && t ? "mixto" : r ? "restaurante" : t ? "taller" : "comercio";
}
