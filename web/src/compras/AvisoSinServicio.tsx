// Estas vistas hablan directo con el servicio: sin conexión lo dicen arriba, y lo escrito en sus
// formularios se conserva para enviarlo cuando vuelva.
import type { SistemaSync } from "../sync/sistema";
import { usarEnLinea } from "../ui/medios";

export const SIN_SERVICIO =
  "Sin conexión: compras, proveedores y pagos necesitan el servicio. Lo que escribas se conserva; envíalo cuando vuelva la conexión.";

export function AvisoSinServicio({ sistema }: { sistema: SistemaSync }) {
  const enLinea = usarEnLinea(sistema.conectividad);
  if (enLinea) return null;
  return (
    <p className="compras-sin-servicio" role="status">
      {SIN_SERVICIO}
    </p>
  );
}
