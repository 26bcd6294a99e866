// Modelo de estado de sincronización para las vistas: textos de estado, la píldora del indicador,
// el botón de problema y el estado que se publica al icono del área de notificación.
import type { EstadoCanal, FaseCanal } from "./canal";
import type { EstadoSincronizador } from "./sincronizador";

export type Indicador = "sin_conexion" | "sincronizando" | "reconectando" | "en_linea";
export type EstadoBandeja = "error" | "sin_conexion" | "sincronizando" | "sincronizado";

export interface EstadoSync {
  crudo: EstadoSincronizador;
  canal?: FaseCanal;
  indicador: Indicador;
  pendientes: number;
  rechazados: number;
  /** Avisos del servicio sobre comandos ya aplicados que el usuario no ha dado por vistos. */
  avisos: number;
  problema: string | null;
  descripcion: string;
  sinConexion: boolean;
}

const textoPendientes = (n: number): string => (n === 1 ? "1 pendiente" : `${n} pendientes`);
const textoRechazados = (n: number): string => `${n} ${n === 1 ? "rechazado" : "rechazados"} por revisar`;
const textoAvisos = (n: number): string => `${n} ${n === 1 ? "aviso" : "avisos"} por revisar`;

export function describirEstado(e: EstadoSincronizador): string {
  if (e.requiereAtencion) return `Error al sincronizar: ${e.error || "revisa la sesión"}`;
  if (e.conexion === "sin_conexion")
    return e.pendientes > 0 ? `Sin conexión, ${textoPendientes(e.pendientes)}` : "Sin conexión";
  if (e.sincronizando) return "Sincronizando...";
  if (e.error) return `Reintentando, ${textoPendientes(e.pendientes)}`;
  if (e.rechazados > 0) return textoRechazados(e.rechazados);
  if (e.pendientes > 0) return textoPendientes(e.pendientes);
  return "Todo sincronizado";
}

export function indicadorDe(e: EstadoSincronizador, canal?: FaseCanal): Indicador {
  if (e.conexion === "sin_conexion") return "sin_conexion";
  if (e.sincronizando) return "sincronizando";
  if (canal === "reconectando") return "reconectando";
  return "en_linea";
}

export function textoIndicador(indicador: Indicador, pendientes: number): string {
  switch (indicador) {
    case "sin_conexion":
      return `Sin conexión · ${pendientes} ${pendientes === 1 ? "pendiente" : "pendientes"}`;
    case "reconectando":
      return "Reconectando…";
    case "sincronizando":
      return `Enviando ${pendientes}…`;
    case "en_linea":
      return "En línea";
  }
}

export function problemaDe(e: EstadoSincronizador, avisos = 0): string | null {
  if (e.requiereAtencion) return "Con error: revisa tu sesión";
  if (e.rechazados > 0) return textoRechazados(e.rechazados);
  if (e.error) return "Con error: reintentando";
  if (avisos > 0) return textoAvisos(avisos);
  return null;
}

export function estadoBandeja(e: EstadoSincronizador): EstadoBandeja {
  if (e.requiereAtencion || e.rechazados > 0) return "error";
  if (e.conexion === "sin_conexion") return "sin_conexion";
  if (e.error) return "error";
  if (e.sincronizando) return "sincronizando";
  return "sincronizado";
}

export function estadoSync(e: EstadoSincronizador, canal?: EstadoCanal | null, avisos = 0): EstadoSync {
  const fase = canal?.canal;
  const r: EstadoSync = {
    crudo: e,
    indicador: indicadorDe(e, fase),
    pendientes: e.pendientes,
    rechazados: e.rechazados,
    avisos,
    problema: problemaDe(e, avisos),
    descripcion: describirEstado(e),
    sinConexion: e.conexion === "sin_conexion",
  };
  if (fase !== undefined) r.canal = fase;
  return r;
}
