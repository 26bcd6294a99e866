// Lectura estricta de las respuestas del servicio de cuentas: lo que no encaja se rechaza entero.
import { validarEmpresa, validarUsuario } from "../nucleo/registros";
import type { Empresa, ProveedorDisponible, RespuestaToken, Usuario } from "./tipos";

/** Regla incumplida por una respuesta; el cliente la convierte en `respuesta_invalida`. */
export class RespuestaNoValida extends Error {
  constructor(readonly reglas: string[]) {
    super(reglas.join("; "));
    this.name = "RespuestaNoValida";
  }
}

type Objeto = Record<string, unknown>;
const esObjeto = (v: unknown): v is Objeto => typeof v === "object" && v !== null && !Array.isArray(v);
const esTexto = (v: unknown, min = 1): v is string => typeof v === "string" && v.length >= min;

/** Usuario de la sesión, con las reglas del registro del núcleo. */
export function leerUsuario(v: unknown, campo = "usuario"): Usuario {
  const r = validarUsuario(v);
  if (!r.ok) throw new RespuestaNoValida(r.fallas.map((f) => `${campo}.${f.campo}: ${f.mensaje}`));
  const { id, empresaId, nombre, correo, rol } = r.valor;
  return { id, empresaId, nombre, correo, rol };
}

export function leerRespuestaToken(v: unknown): RespuestaToken {
  if (!esObjeto(v)) throw new RespuestaNoValida(["la respuesta debe ser un objeto"]);
  const fallas: string[] = [];
  if (!esTexto(v.accessToken)) fallas.push("accessToken");
  if (!Number.isInteger(v.expiraEnSegundos) || (v.expiraEnSegundos as number) <= 0)
    fallas.push("expiraEnSegundos");
  for (const c of ["refresco", "refreshToken"]) if (v[c] !== undefined && !esTexto(v[c])) fallas.push(c);
  if (v.debeCambiarClave !== undefined && typeof v.debeCambiarClave !== "boolean")
    fallas.push("debeCambiarClave");
  let usuario: Usuario | null = null;
  try {
    usuario = leerUsuario(v.usuario);
  } catch (e) {
    fallas.push(...(e as RespuestaNoValida).reglas);
  }
  if (fallas.length) throw new RespuestaNoValida(fallas);
  const refresco = (v.refresco ?? v.refreshToken) as string | undefined;
  return {
    accessToken: v.accessToken as string,
    expiraEnSegundos: v.expiraEnSegundos as number,
    ...(refresco ? { refresco } : {}),
    usuario: usuario!,
    debeCambiarClave: v.debeCambiarClave === true,
    ...(typeof v.nuevaCuenta === "boolean" ? { nuevaCuenta: v.nuevaCuenta } : {}),
  };
}

/** La empresa con las reglas y los valores por omisión del registro del núcleo. */
export function leerEmpresa(v: unknown): Empresa {
  const r = validarEmpresa(v);
  if (!r.ok) throw new RespuestaNoValida(r.fallas.map((f) => `empresa.${f.campo}: ${f.mensaje}`));
  return r.valor as Empresa;
}

/** Indicador de correo verificado de GET /auth/yo: el campo puede venir arriba o dentro de `usuario`. */
export function leerCorreoVerificado(v: unknown): boolean {
  if (!esObjeto(v)) throw new RespuestaNoValida(["yo: debe ser un objeto"]);
  const dentro = esObjeto(v.usuario) ? v.usuario.correoVerificado : undefined;
  const valor = v.correoVerificado ?? dentro;
  if (typeof valor !== "boolean") throw new RespuestaNoValida(["yo.correoVerificado"]);
  return valor;
}

/** Usuario de GET /auth/yo: el registro suelto o envuelto en `usuario`. */
export const leerYo = (v: unknown): Usuario =>
  leerUsuario(esObjeto(v) && esObjeto(v.usuario) ? v.usuario : v);

export function leerProveedores(v: unknown): ProveedorDisponible[] {
  if (!esObjeto(v) || !Array.isArray(v.proveedores)) throw new RespuestaNoValida(["proveedores"]);
  const lista: ProveedorDisponible[] = [];
  for (const p of v.proveedores) {
    if (!esObjeto(p) || !["google", "microsoft", "apple"].includes(p.proveedor as string)) continue;
    const clienteId = typeof p.clientId === "string" ? p.clientId : "";
    lista.push({ id: p.proveedor as ProveedorDisponible["id"], clienteId });
  }
  return lista;
}

/** Primera bodega de GET /bodegas (lista suelta o sobre de páginas). */
export function leerPrimeraBodega(v: unknown): string | null {
  const lista = Array.isArray(v) ? v : esObjeto(v) && Array.isArray(v.datos) ? v.datos : null;
  if (!lista) throw new RespuestaNoValida(["bodegas"]);
  const primera = lista[0] as Objeto | undefined;
  return primera && typeof primera.id === "string" ? primera.id : null;
}

export const leerOk = (_v: unknown): void => undefined;
