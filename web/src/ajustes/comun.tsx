// Piezas de la vista de ajustes: interruptor con su ayuda y el guardado de un ajuste de la empresa,
// cuya respuesta (la empresa actualizada) reemplaza la copia de la sesión.
import * as Switch from "@radix-ui/react-switch";
import { useId, type ReactNode } from "react";
import type { Empresa } from "../sesion/tipos";
import type { ClienteApi } from "../sync/api";
import { comoEsquema, mensajeDeFalla } from "../sesion/clienteSesion";
import { leerEmpresa } from "../sesion/lectura";
import { avisar } from "../ui/avisos";

export function Interruptor({
  etiqueta,
  ayuda,
  activo,
  deshabilitado,
  alCambiar,
}: {
  etiqueta: string;
  ayuda?: ReactNode;
  activo: boolean;
  deshabilitado?: boolean;
  alCambiar: (v: boolean) => void;
}) {
  const id = useId();
  return (
    <div className="ajustes__interruptor">
      <div>
        <label htmlFor={id} className="ajustes__etiqueta">
          {etiqueta}
        </label>
        {ayuda && (
          <p id={`${id}-a`} className="texto-suave">
            {ayuda}
          </p>
        )}
      </div>
      <Switch.Root
        id={id}
        className="interruptor"
        checked={activo}
        disabled={deshabilitado}
        aria-describedby={ayuda ? `${id}-a` : undefined}
        onCheckedChange={alCambiar}
      >
        <Switch.Thumb className="interruptor__perilla" />
      </Switch.Root>
    </div>
  );
}

const esquemaEmpresa = comoEsquema(leerEmpresa);

/**
 * Cambia un ajuste de la empresa: la respuesta reemplaza la empresa de la sesión y se avisa el
 * éxito. Si el servicio lo rechaza, se avisa su mensaje y la sesión queda igual (los controles
 * muestran lo que dice el registro, no el toque).
 */
export async function cambiarEmpresa(
  api: ClienteApi,
  ruta: string,
  cuerpo: unknown,
  actualizar: (e: Empresa) => void,
  exito: (e: Empresa) => string,
): Promise<boolean> {
  try {
    const empresa = await api.pedir(ruta, { metodo: "PUT", cuerpo, esquema: esquemaEmpresa });
    actualizar(empresa);
    avisar(exito(empresa));
    return true;
  } catch (e) {
    avisar(mensajeDeFalla(e));
    return false;
  }
}
