// Ruta /pagar.
import { useEstadoSesion } from "../marco/contexto";
import { MarcadorCarga } from "../ui/piezas";
import { Pagar } from "./Pagar";
import { usarSistemaDelDiseno } from "./sistema";

export default function PaginaPagar() {
  const { empresa } = useEstadoSesion();
  const sistema = usarSistemaDelDiseno();
  if (!empresa || !sistema) return <MarcadorCarga />;
  return <Pagar sistema={sistema} />;
}
