// Reserva de códigos internos del negocio: siempre los da el servicio, nunca el dispositivo.
import type { ClienteApi, Esquema } from "../sync/api";

const esquemaCodigo: Esquema<{ codigo: string }> = (v) => {
  const c = (v as { codigo?: unknown } | null)?.codigo;
  return typeof c === "string" && c
    ? { ok: true, valor: { codigo: c } }
    : { ok: false, fallas: [{ campo: "codigo", mensaje: "Debe ser un texto" }] };
};

/** POST /productos/codigo-interno sin cuerpo; falla con el error del cliente del servicio. */
export async function reservarCodigoInterno(api: ClienteApi): Promise<string> {
  const r = await api.pedir("/productos/codigo-interno", { metodo: "POST", esquema: esquemaCodigo });
  return r.codigo;
}

export const MENSAJE_NO_GENERADO = "No pudimos generar el código. Revisa tu conexión e intenta de nuevo.";
