// Lecturas que el marco prepara antes de mostrar una vista. La definición (clave y función) es la
// misma que usa la vista, para que lo precargado sea exactamente lo que ella lee.
import type { QueryClient } from "@tanstack/react-query";
import { validarResumenHoy, validarUsuario, type ResumenHoy, type Usuario } from "../nucleo/registros";
import { listarTodo, type ClienteApi } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { consultaCuentasServicio } from "../ui/cartera/consultas";
import { consultaCatalogoVenta } from "../vender/usarCatalogo";

export const consultaResumenHoy = (api: ClienteApi) => ({
  queryKey: ["resumen", "hoy"] as const,
  queryFn: (): Promise<ResumenHoy> => api.pedir("/resumen/hoy", { esquema: validarResumenHoy }),
});

/** Precargas por camino exacto; las fallas se ignoran (la vista vuelve a intentar al mostrarse). */
const PRECARGAS: Record<
  string,
  (
    sistema: Pick<SistemaSync, "api" | "catalogo">,
    cache: QueryClient,
  ) => { queryKey: readonly unknown[]; queryFn: () => Promise<unknown> }
> = {
  "/": (s) => consultaResumenHoy(s.api),
  "/vender": consultaCatalogoVenta,
  "/cobrar": consultaCuentasServicio,
};

export function precargarDatos(
  camino: string,
  cache: QueryClient,
  sistema: Pick<SistemaSync, "api" | "catalogo">,
) {
  const definir = PRECARGAS[camino];
  if (definir) void cache.prefetchQuery(definir(sistema, cache)).catch(() => undefined);
}

/** Usuarios activos de la empresa (vendedores de los informes, equipo del tablero): 5 min, sin reintento. */
export const consultaUsuariosActivos = (api: ClienteApi) => ({
  queryKey: ["usuarios", "activos"] as const,
  queryFn: async (): Promise<Usuario[]> =>
    (await listarTodo(api, "/usuarios", validarUsuario)).filter((u) => u.activo),
  staleTime: 5 * 60_000,
  retry: false,
});
