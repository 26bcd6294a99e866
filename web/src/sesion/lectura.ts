// Lectura estricta de las respuestas del servicio de cuentas: lo que no encaja se rechaza entero.
import { ROLES, type Empresa, type ProveedorDisponible, type RespuestaToken, type Usuario } from "./tipos";

/** Regla incumplida por una respuesta; el cliente la convierte en `respuesta_invalida`. */
export class RespuestaNoValida extends Error {
  constructor(readonly reglas: string[]) {
    super(reglas.join("; "));
    this.name = "RespuestaNoValida";
  }
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const COLOR = /^(#[0-9a-fA-F]{6}|--[a-z][a-z0-9-]*)$/;

type Objeto = Record<string, unknown>;
const esObjeto = (v: unknown): v is Objeto => typeof v === "object" && v !== null && !Array.isArray(v);
const esTexto = (v: unknown, min = 1): v is string => typeof v === "string" && v.length >= min;

export function leerUsuario(v: unknown, campo = "usuario"): Usuario {
  const fallas: string[] = [];
  if (!esObjeto(v)) throw new RespuestaNoValida([`${campo}: debe ser un objeto`]);
  if (!esTexto(v.id) || !UUID.test(v.id)) fallas.push(`${campo}.id`);
  if (!esTexto(v.empresaId) || !UUID.test(v.empresaId)) fallas.push(`${campo}.empresaId`);
  if (typeof v.nombre !== "string") fallas.push(`${campo}.nombre`);
  if (!esTexto(v.correo) || !v.correo.includes("@")) fallas.push(`${campo}.correo`);
  if (!(ROLES as readonly unknown[]).includes(v.rol)) fallas.push(`${campo}.rol`);
  if (fallas.length) throw new RespuestaNoValida(fallas);
  return { id: v.id, empresaId: v.empresaId, nombre: v.nombre, correo: v.correo, rol: v.rol } as Usuario;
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

const MODOS_VENTA = ["mostrador", "restaurante", "taller"];
const MODOS_REDONDEO = ["cercano", "abajo", "arriba"];

/** La empresa con sus valores por omisión; los campos desconocidos se conservan. */
export function leerEmpresa(v: unknown): Empresa {
  if (!esObjeto(v)) throw new RespuestaNoValida(["empresa: debe ser un objeto"]);
  const fallas: string[] = [];
  if (!esTexto(v.id) || !UUID.test(v.id)) fallas.push("empresa.id");
  if (typeof v.nombre !== "string" || v.nombre.trim().length < 2) fallas.push("empresa.nombre");
  if (v.nit !== undefined && v.nit !== null && typeof v.nit !== "string") fallas.push("empresa.nit");
  if (!Array.isArray(v.modulos) || v.modulos.some((m) => typeof m !== "string"))
    fallas.push("empresa.modulos");
  const modos = v.modosVenta ?? ["mostrador"];
  if (!Array.isArray(modos) || modos.some((m) => !MODOS_VENTA.includes(m as string)))
    fallas.push("empresa.modosVenta");
  const redondeo = (v.redondeoEfectivo ?? { paso: 50, modo: "cercano" }) as Objeto;
  if (
    !esObjeto(redondeo) ||
    !Number.isInteger(redondeo.paso) ||
    (redondeo.paso as number) < 0 ||
    (redondeo.paso as number) > 1000 ||
    !MODOS_REDONDEO.includes(redondeo.modo as string)
  )
    fallas.push("empresa.redondeoEfectivo");
  for (const c of ["permitirVentaSinStock", "permitirVentaSinTurno", "onboardingCompleto"])
    if (v[c] !== undefined && typeof v[c] !== "boolean") fallas.push(`empresa.${c}`);
  const color = v.colorPrimario ?? "--peach";
  if (typeof color !== "string" || !COLOR.test(color)) fallas.push("empresa.colorPrimario");
  const zona = v.zonaHoraria ?? "America/Bogota";
  if (typeof zona !== "string" || zona.trim().length > 64 || !(zona.includes("/") || zona === "UTC"))
    fallas.push("empresa.zonaHoraria");
  if (fallas.length) throw new RespuestaNoValida(fallas);
  return {
    ...v,
    id: v.id as string,
    nombre: (v.nombre as string).trim(),
    modulos: v.modulos as string[],
    modosVenta: modos as Empresa["modosVenta"],
    permitirVentaSinStock: (v.permitirVentaSinStock as boolean | undefined) ?? true,
    permitirVentaSinTurno: (v.permitirVentaSinTurno as boolean | undefined) ?? false,
    redondeoEfectivo: {
      paso: redondeo.paso as number,
      modo: redondeo.modo as Empresa["redondeoEfectivo"]["modo"],
    },
    colorPrimario: color as string,
    zonaHoraria: (zona as string).trim(),
    onboardingCompleto: (v.onboardingCompleto as boolean | undefined) ?? true,
  } as Empresa;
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
