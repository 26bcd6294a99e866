// Ruta /proveedores.
import { useEstadoSesion } from "../marco/contexto";
import { MarcadorCarga } from "../ui/piezas";
import { usarSistemaDelDiseno } from "./sistema";
import { Proveedores } from "./Proveedores";

export default function PaginaProveedores() {
  const { empresa } = useEstadoSesion();
  const sistema = usarSistemaDelDiseno();
  if (!empresa || !sistema) return <MarcadorCarga />;
  return <Proveedores sistema={sistema} />;
}
