// Dirección base del servicio de negocio, fija al construir (VITE_SERVICIO_URL).
// Por omisión es relativa ("/api"): la interfaz servida por el servicio lo alcanza en su mismo origen.
export const direccionServicio: string = (import.meta.env.VITE_SERVICIO_URL as string | undefined) ?? "/api";
