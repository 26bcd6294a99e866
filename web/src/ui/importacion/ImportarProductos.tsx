// El diálogo "Importar tus productos": la plantilla y el asistente fijo en productos. Lo abre el
// paso de productos del asistente de configuración; le cuenta cuántos productos quedaron.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import { AsistenteImportacion } from "./AsistenteImportacion";
import { descargarPlantilla, invalidarDatos } from "./compartido";
import { usarImportacion } from "./usarImportacion";
import "./importacion.css";

export interface PropiedadesImportarProductos {
  alImportar?: (productos: number) => void;
  alCerrar: () => void;
}

export function ImportarProductos({ alImportar, alCerrar }: PropiedadesImportarProductos) {
  const { cliente, destino } = usarImportacion();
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
