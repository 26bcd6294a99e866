// Botón que abre el diálogo "Escanear código de barras" con el visor de cámara: el primer código
// leído o escrito cierra el diálogo y se entrega a quien lo usa. Cerrar el diálogo apaga la cámara.
import * as Dialogo from "@radix-ui/react-dialog";
import { useState } from "react";
import { VisorCamara } from "./VisorCamara";
import "./dialogo.css";

export function BotonEscanear({
  alLeer,
  etiqueta = "Escanear",
  deshabilitado = false,
}: {
  alLeer: (codigo: string) => void;
  etiqueta?: string;
  deshabilitado?: boolean;
}) {
  const [abierto, setAbierto] = useState(false);
  return (
    <Dialogo.Root open={abierto} onOpenChange={setAbierto}>
      <Dialogo.Trigger asChild>
        <button type="button" className="boton" disabled={deshabilitado}>
          {etiqueta}
        </button>
      </Dialogo.Trigger>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--escanear" aria-describedby={undefined}>
          <Dialogo.Title>Escanear código de barras</Dialogo.Title>
          {abierto && (
            <VisorCamara
              alLeer={(c) => {
                setAbierto(false);
                alLeer(c);
              }}
            />
          )}
          <Dialogo.Close asChild>
            <button type="button" className="boton">
              Cerrar
            </button>
          </Dialogo.Close>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
