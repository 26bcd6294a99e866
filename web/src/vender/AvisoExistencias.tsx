// Diálogo "Aviso de existencias": cuando se quiere sumar una unidad que el inventario no tiene.
import * as Dialogo from "@radix-ui/react-dialog";
import { useState } from "react";
import { textosAviso, type AvisoExistencias as Aviso } from "./reglas";

export function AvisoExistencias({
  aviso,
  alCerrar,
  alVenderIgual,
}: {
  aviso: Aviso | null;
  alCerrar: () => void;
  /** "Vender igual": suma la unidad; `noVolverAPreguntar` cuando la casilla estaba marcada. */
  alVenderIgual: (noVolverAPreguntar: boolean) => void;
}) {
  const [noPreguntar, setNoPreguntar] = useState(false);
  const t = aviso ? textosAviso(aviso) : null;
  return (
    <Dialogo.Root open={aviso !== null} onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="vender-fondo" />
        <Dialogo.Content className="vender-dialogo" aria-describedby="aviso-existencias-cuerpo">
          <Dialogo.Title className="solo-lectores">Aviso de existencias</Dialogo.Title>
          {aviso && t && (
            <>
              <h2>{t.titulo}</h2>
              <p id="aviso-existencias-cuerpo">{t.cuerpo}</p>
              <dl className="aviso-existencias__cifras">
                {t.cifras.map((c) => (
                  <div key={c.etiqueta}>
                    <dt>{c.etiqueta}</dt>
                    <dd>{c.valor}</dd>
                  </div>
                ))}
              </dl>
              {aviso.bloqueado ? (
                <div className="vender-dialogo__acciones">
                  <button type="button" className="boton boton--principal" onClick={alCerrar}>
                    Entendido
                  </button>
                </div>
              ) : (
                <>
                  <label className="vender-casilla">
                    <input
                      type="checkbox"
                      checked={noPreguntar}
                      onChange={(e) => setNoPreguntar(e.target.checked)}
                    />
                    No volver a preguntar en esta venta
                  </label>
                  <div className="vender-dialogo__acciones">
                    <button type="button" className="boton" onClick={alCerrar}>
                      Cancelar
                    </button>
                    <button
                      type="button"
                      className="boton boton--principal"
                      onClick={() => {
                        alVenderIgual(noPreguntar);
                        setNoPreguntar(false);
                      }}
                    >
                      Vender igual
                    </button>
                  </div>
                </>
              )}
            </>
          )}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
