// Mensajes de validación de las páginas de acceso. Cada función devuelve los errores por campo;
// un objeto vacío significa que se puede enviar.
import { cumpleReglas, evaluarReglas } from "./reglasClave";

export type Errores<C extends string> = Partial<Record<C, string>>;

const FORMA_CORREO = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** Error del correo, o null. */
export function errorCorreo(correo: string): string | null {
  const t = correo.trim();
  if (!t) return "Escribe tu correo.";
  if (!FORMA_CORREO.test(t)) return "Ese correo no parece válido.";
  return null;
}

export function validarIngreso(d: { correo: string; clave: string }): Errores<"correo" | "clave"> {
  const e: Errores<"correo" | "clave"> = {};
  const c = errorCorreo(d.correo);
  if (c) e.correo = c;
  if (!d.clave) e.clave = "Escribe tu contraseña.";
  return e;
}

/** Error de una clave nueva en registro y restablecimiento, o null. */
export function errorClaveNueva(clave: string): string | null {
  if (!clave) return "Escribe una clave.";
  if ([...clave].length < 8) return "La clave necesita al menos 8 caracteres.";
  const reglas = evaluarReglas(clave);
  if (!reglas.every((r) => r.id === "largo" || r.cumplida)) return "Mezcla al menos una letra y un número.";
  return null;
}

export type CampoRegistro = "nombre" | "correo" | "clave" | "terminos";
export function validarRegistro(d: {
  nombre: string;
  correo: string;
  clave: string;
  terminos: boolean;
}): Errores<CampoRegistro> {
  const e: Errores<CampoRegistro> = {};
  if ([...d.nombre.trim()].length < 2) e.nombre = "Escribe tu nombre.";
  const c = errorCorreo(d.correo);
  if (c) e.correo = c;
  const k = errorClaveNueva(d.clave);
  if (k) e.clave = k;
  if (!d.terminos) e.terminos = "Acepta los términos para crear tu cuenta.";
  return e;
}

export type CampoCambio = "actual" | "nueva" | "repetida";
export function validarCambioClave(d: {
  actual: string;
  nueva: string;
  repetida: string;
}): Errores<CampoCambio> {
  const e: Errores<CampoCambio> = {};
  if (!d.actual) e.actual = "Escribe tu clave actual.";
  if (!d.nueva) e.nueva = "Escribe la clave nueva.";
  else if (!cumpleReglas(d.nueva, d.actual)) e.nueva = "La clave nueva no cumple todas las reglas.";
  if (d.repetida !== d.nueva) e.repetida = "Las dos claves no son iguales.";
  return e;
}

/** Un destino tras ingresar es seguro si es una ruta propia: empieza por "/", no por "//" ni por "/ingreso". */
export function redirigirSeguro(valor: string | null | undefined): string {
  if (!valor || !valor.startsWith("/") || valor.startsWith("//") || valor.startsWith("/ingreso")) return "/";
  // Una barra invertida tras la primera la leen algunos navegadores como "//".
  if (valor.startsWith("/\\")) return "/";
  return valor;
}

export const hayErrores = (e: object) => Object.keys(e).length > 0;
