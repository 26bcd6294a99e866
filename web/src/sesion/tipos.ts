// Tipos del estado de sesión y de las respuestas del servicio de cuentas.

export const ROLES = ["dueno", "administrador", "vendedor", "cajero", "bodega", "contador"] as const;
export type Rol = (typeof ROLES)[number];

export interface Usuario {
  id: string;
  empresaId: string;
  nombre: string;
  correo: string;
  rol: Rol;
}

export interface RedondeoEfectivo {
  paso: number;
  modo: "cercano" | "abajo" | "arriba";
}

export interface Empresa {
  id: string;
  nombre: string;
  nit?: string;
  modulos: string[];
  modosVenta: ("mostrador" | "restaurante" | "taller")[];
  permitirVentaSinStock: boolean;
  permitirVentaSinTurno: boolean;
  redondeoEfectivo: RedondeoEfectivo;
  colorPrimario: string;
  zonaHoraria: string;
  onboardingCompleto: boolean;
  /** Campos que el servicio agregue y esta versión no conozca: se conservan tal cual. */
  [otro: string]: unknown;
}

export type Fase = "iniciando" | "activa" | "anonima" | "expirada";

export interface Cuenta {
  onboardingCompleto: boolean;
  correoVerificado: boolean;
}

export interface Soporte {
  actor: string;
  soloLectura: boolean;
  /** Fin del acceso, en ms desde 1970. */
  venceEn: number;
}

/** Estado de la sesión; se reemplaza entero en cada cambio. */
export interface EstadoSesion {
  fase: Fase;
  usuario: Usuario | null;
  empresa: Empresa | null;
  motivo: string | null;
  debeCambiarClave: boolean;
  cuenta: Cuenta;
  soporte?: Soporte;
}

/** Respuesta de ingreso, renovación, registro, ingreso con proveedor y cambio de clave. */
export interface RespuestaToken {
  accessToken: string;
  expiraEnSegundos: number;
  refresco?: string;
  usuario: Usuario;
  debeCambiarClave?: boolean;
  nuevaCuenta?: boolean;
}

export type Proveedor = "google" | "microsoft" | "apple";
export interface ProveedorDisponible {
  id: Proveedor;
  clienteId: string;
}
export interface CredencialProveedor {
  idToken: string;
  nonce: string;
  nombre?: string;
}

export interface DatosRegistro {
  nombre: string;
  correo: string;
  clave: string;
}
