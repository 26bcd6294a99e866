// Ruta /devoluciones: elegir una venta, indicar qué vuelve y reintegrar (necesita el servicio).
import { useEstadoSesion } from "../marco/contexto";
import { puedeAbrir } from "../marco/rutas";
import { MarcadorCarga } from "../ui/piezas";
import { Devoluciones } from "./Devoluciones";
import { usarSistemaDelDiseno } from "./usarSistema";

export default function PaginaDevoluciones() {
  const { usuario, empresa } = useEstadoSesion();
  const sistema = usarSistemaDelDiseno();
  if (!sistema) return <MarcadorCarga />;
  const puedeAnular =
    !!usuario && puedeAbrir("anular", { rol: usuario.rol, modulos: empresa?.modulos ?? [] });
  return <Devoluciones sistema={sistema} puedeAnular={puedeAnular} />;
}
