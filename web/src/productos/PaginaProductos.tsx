// Ruta /productos: la vista de productos con el sistema de sincronización del diseño.
import { ConSistema } from "./ConSistema";
import { Productos } from "./Productos";

export default function PaginaProductos() {
  return <ConSistema>{(sistema) => <Productos sistema={sistema} />}</ConSistema>;
}
