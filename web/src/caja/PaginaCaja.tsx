// Ruta /caja: abrir el turno con su base, registrar retiros e ingresos, y cerrarlo cuadrando.
import { useEstadoSesion } from "../marco/contexto";
import { usarSistemaSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";
import { MarcadorCarga } from "../ui/piezas";
import { Caja } from "./Caja";

function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}

export default function PaginaCaja() {
  const { usuario } = useEstadoSesion();
  const sistema = usarSistemaDelDiseno();
  if (!sistema) return <MarcadorCarga />;
  return <Caja sistema={sistema} persona={usuario?.nombre ?? ""} />;
}
