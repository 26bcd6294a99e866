// El recurso /onboarding del servicio: el avance del asistente de una empresa nueva (paso y datos)
// y su cierre. El marco lo entrega a las vistas en el contexto de la aplicación.
import { crearClienteApi, type ClienteApi } from "../sync/api";
import type { ServicioSesion } from "./sesion";

/** Lo que viaja en PUT /onboarding: el índice del paso, la forma del servidor y si termina. */
export interface AvanceOnboarding {
  paso: number;
  datos: unknown;
  completar: boolean;
}

export interface ServicioOnboarding {
  /** GET /onboarding: el avance guardado en el servicio, tal como llega. */
  leer(): Promise<unknown>;
  /** PUT /onboarding. */
  guardar(avance: AvanceOnboarding): Promise<void>;
}

export const onboardingDe = (api: ClienteApi): ServicioOnboarding => ({
  leer: () => api.pedir("/onboarding"),
  guardar: async (avance) => {
    await api.pedir("/onboarding", { metodo: "PUT", cuerpo: avance });
  },
});

/**
 * Con el cliente de la sesión, sin identificador de dispositivo: lo que el asistente crea no está en
 * el catálogo local y debe llegar a este dispositivo por el catálogo del servicio.
 */
export const crearServicioOnboarding = (urlApi: string, sesion: ServicioSesion): ServicioOnboarding =>
  onboardingDe(
    crearClienteApi({
      urlBase: urlApi,
      obtenerToken: () => sesion.obtenerToken(),
      renovarSesion: () => sesion.renovarSesion(),
    }),
  );
