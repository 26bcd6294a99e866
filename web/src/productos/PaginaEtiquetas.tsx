// Ruta /productos/etiquetas: la vista de etiquetas con el sistema de sincronización del diseño.
import { ConSistema } from "./ConSistema";
import { Etiquetas } from "./Etiquetas";
import "./productos.css";

export default function PaginaEtiquetas() {
  return <ConSistema>{(sistema) => <Etiquetas sistema={sistema} />}</ConSistema>;
}
