// Ruta /vender: la vista de venta con la empresa de la sesión y el sistema de sincronización del diseño.
import { useAplicacion, useEstadoSesion } from "../marco/contexto";
import { usarSistemaSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";
import { MarcadorCarga } from "../ui/piezas";
import { Vender } from "./Vender";

/** El sistema del diseño, o null mientras el diseño todavía no lo ofrece (la vista espera). */
function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}

export default function PaginaVender() {
  const { empresa } = useEstadoSesion();
  const sistema = usarSistemaDelDiseno();
  const { puenteEscritorio } = useAplicacion();
  if (!empresa || !sistema) return <MarcadorCarga />;
  return <Vender sistema={sistema} empresa={empresa} puenteEscritorio={puenteEscritorio} />;
}
