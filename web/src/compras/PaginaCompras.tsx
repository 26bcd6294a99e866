// Ruta /compras.
import { useEstadoSesion } from "../marco/contexto";
import { MarcadorCarga } from "../ui/piezas";
import { Compras } from "./Compras";
import { usarSistemaDelDiseno } from "./sistema";

export default function PaginaCompras() {
  const { empresa } = useEstadoSesion();
  const sistema = usarSistemaDelDiseno();
  if (!empresa || !sistema) return <MarcadorCarga />;
  return <Compras sistema={sistema} />;
}
