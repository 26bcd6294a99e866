// La vista de sincronización, con los avisos del marco.
import PaginaSincronizacion from "../sync/PaginaSincronizacion";
import { avisar } from "../ui/avisos";

export default function VistaSincronizacion() {
  return <PaginaSincronizacion avisar={(t) => avisar(t)} />;
}
