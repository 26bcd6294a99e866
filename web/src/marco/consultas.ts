// Lecturas que el marco prepara antes de mostrar una vista. La definición (clave y función) es la
// misma que usa la vista, para que lo precargado sea exactamente lo que ella lee.
import type { QueryClient } from "@tanstack/react-query";
import { validarResumenHoy, type ResumenHoy } from "../nucleo/registros";
import type { ClienteApi } from "../sync/api";

export const consultaResumenHoy = (api: ClienteApi) => ({
  queryKey: ["resumen", "hoy"] as const,
  queryFn: (): Promise<ResumenHoy> => api.pedir("/resumen/hoy", { esquema: validarResumenHoy }),
});

/** Precargas por camino exacto; las fallas se ignoran (la vista vuelve a intentar al mostrarse). */
const PRECARGAS: Record<
  string,
  (api: ClienteApi) => { queryKey: readonly unknown[]; queryFn: () => Promise<unknown> }
> = {
  "/": consultaResumenHoy,
};

export function precargarDatos(camino: string, cache: QueryClient, api: ClienteApi) {
  const definir = PRECARGAS[camino];
  if (definir) void cache.prefetchQuery(definir(api)).catch(() => undefined);
}
