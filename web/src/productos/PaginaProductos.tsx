// Ruta /productos: la vista de productos con el sistema de sincronización del diseño.
import { useEstadoSesion } from "../marco/contexto";
import { usarSistemaSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";
import { MarcadorCarga } from "../ui/piezas";
import { Productos } from "./Productos";

function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}

export default function PaginaProductos() {
  const { empresa } = useEstadoSesion();
  const sistema = usarSistemaDelDiseno();
  if (!empresa || !sistema) return <MarcadorCarga />;
  return <Productos sistema={sistema} />;
}
