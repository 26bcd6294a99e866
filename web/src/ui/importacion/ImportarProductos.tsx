// El diálogo "Importar tus productos": la plantilla y el asistente fijo en productos. Lo abre el
// paso de productos del asistente de configuración; le cuenta cuántos productos quedaron.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import type { ClienteApi } from "../../sync/api";
import { AsistenteImportacion } from "./AsistenteImportacion";
import { descargarPlantilla, invalidarDatos } from "./compartido";
import { usarImportacion, usarImportacionCon } from "./usarImportacion";
import "./importacion.css";

export interface PropiedadesImportarProductos {
  alImportar?: (productos: number) => void;
  alCerrar: () => void;
  /**
   * El cliente del servicio cuando quien lo abre vive fuera del diseño (el asistente de
   * configuración, que no tiene sistema de sincronización); sin él se usa el del diseño.
   */
  api?: ClienteApi;
}

export function ImportarProductos({ api, ...resto }: PropiedadesImportarProductos) {
  return api ? <DialogoConApi api={api} {...resto} /> : <DialogoDelDiseno {...resto} />;
}

type Propiedades = Omit<PropiedadesImportarProductos, "api">;

function DialogoDelDiseno(p: Propiedades) {
  return <DialogoProductos {...p} {...usarImportacion()} />;
}

function DialogoConApi({ api, ...p }: Propiedades & { api: ClienteApi }) {
  return <DialogoProductos {...p} {...usarImportacionCon(api)} />;
}

function DialogoProductos({
  alImportar,
  alCerrar,
  cliente,
  destino,
}: Propiedades & ReturnType<typeof usarImportacion>) {
  const cache = useQueryClient();
  return (
    <Dialogo.Root open onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="importar__velo" />
        <Dialogo.Content className="importar__dialogo importar__dialogo--ancho">
          <Dialogo.Title>Importar tus productos</Dialogo.Title>
          <Dialogo.Description>
            Descarga la plantilla, llénala con tus productos y súbela.
          </Dialogo.Description>
          <button
            type="button"
            className="boton"
            onClick={() => descargarPlantilla("producto", "plantilla-productos.xlsx")}
          >
            Descargar plantilla de productos
          </button>
          <AsistenteImportacion
            cliente={cliente}
            destino={destino}
            entidadInicial="producto"
            alTerminar={(informe) => {
              invalidarDatos(cache);
              alImportar?.(informe.creados + informe.actualizados);
            }}
          />
          <Dialogo.Close className="boton importar__cerrar">Cerrar</Dialogo.Close>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
