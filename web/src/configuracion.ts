// Dirección base del servicio de negocio, fija al construir (VITE_SERVICIO_URL).
// Por omisión es relativa ("/api"): la interfaz servida por el servicio lo alcanza en su mismo origen.
export const direccionServicio: string = (import.meta.env.VITE_SERVICIO_URL as string | undefined) ?? "/api";

// Analítica de uso: origen de ingesta (VITE_ANALITICA_ORIGEN, con uno por omisión) y clave pública
// del proyecto (VITE_ANALITICA_CLAVE). Sin clave la analítica queda apagada del todo.
export const origenAnalitica: string =
  (import.meta.env.VITE_ANALITICA_ORIGEN as string | undefined) ?? "https://analitica.tolvena.co";
export const claveAnalitica: string | null =
  (import.meta.env.VITE_ANALITICA_CLAVE as string | undefined) || null;
