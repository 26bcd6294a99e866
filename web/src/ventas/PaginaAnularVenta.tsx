// Ruta /anular: buscar la venta equivocada y anularla con un motivo (se encola y funciona sin conexión).
import { MarcadorCarga } from "../ui/piezas";
import { AnularVenta } from "./AnularVenta";
import { usarSistemaDelDiseno } from "./usarSistema";

export default function PaginaAnularVenta() {
  const sistema = usarSistemaDelDiseno();
  if (!sistema) return <MarcadorCarga />;
  return <AnularVenta sistema={sistema} />;
}
