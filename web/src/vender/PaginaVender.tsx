// Ruta /vender: la vista de venta con la empresa de la sesión y el sistema de sincronización del diseño.
import { useEstadoSesion } from "../marco/contexto";
import { usarSistemaSync } from "../sync/contexto";
import { MarcadorCarga } from "../ui/piezas";
import { Vender } from "./Vender";

export default function PaginaVender() {
  const { empresa } = useEstadoSesion();
  const sistema = usarSistemaSync();
  if (!empresa) return <MarcadorCarga />;
  return <Vender sistema={sistema} empresa={empresa} />;
}
