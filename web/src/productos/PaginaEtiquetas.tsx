// Ruta /productos/etiquetas: la vista de etiquetas con el sistema de sincronización del diseño.
import { useEstadoSesion } from "../marco/contexto";
import { usarSistemaSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";
import { MarcadorCarga } from "../ui/piezas";
import { Etiquetas } from "./Etiquetas";
import "./productos.css";

function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}

export default function PaginaEtiquetas() {
  const { empresa } = useEstadoSesion();
  const sistema = usarSistemaDelDiseno();
  if (!empresa || !sistema) return <MarcadorCarga />;
  return <Etiquetas sistema={sistema} />;
}
