// "Así se verá tu tiquete": el tiquete de muestra (80 mm) armado con la configuración de documentos que
// sale de los datos, al lado del formulario y en un diálogo con "Ver mi tiquete".
import * as Dialogo from "@radix-ui/react-dialog";
import { useMemo, useState } from "react";
import { configDocumentos, type DatosAsistente } from "../nucleo/asistente";
import { documentoMuestra, generarDocumento, type ConfiguracionDocumentos } from "../nucleo/documentos";

const NOTA =
  "Solo el encabezado sale de lo que escribes. «Producto» y «Servicio» se reemplazan por lo que vendas.";

function Tiquete({ html, etiqueta }: { html: string; etiqueta: string }) {
  const [alto, setAlto] = useState(480);
  return (
    <iframe
      className="asistente__tiquete"
      title={etiqueta}
      sandbox="allow-same-origin"
      srcDoc={html}
      style={{ height: alto }}
      onLoad={(e) => {
        const cuerpo = e.currentTarget.contentDocument?.documentElement;
        if (cuerpo) setAlto(cuerpo.scrollHeight + 8);
      }}
    />
  );
}

export function VistaPrevia({ datos }: { datos: DatosAsistente }) {
  const [fecha] = useState(() => new Date().toISOString());
  const html = useMemo(() => {
    const config = configDocumentos<ConfiguracionDocumentos>({}, datos);
    return generarDocumento(documentoMuestra("tiquete", fecha), { config, tipo: "tiquete" }).html;
  }, [datos, fecha]);
  return (
    <aside className="asistente__vista" aria-labelledby="asistente-vista-titulo">
      <h2 id="asistente-vista-titulo">Así se verá tu tiquete</h2>
      {/* El papel se desplaza con el teclado: por eso recibe el foco. */}
      <div className="asistente__vista-papel" role="region" aria-label="Tiquete de muestra" tabIndex={0}>
        <Tiquete html={html} etiqueta="Vista previa del tiquete" />
      </div>
      <p className="texto-suave">{NOTA}</p>
      <Dialogo.Root>
        <Dialogo.Trigger asChild>
          <button type="button" className="boton">
            Ver mi tiquete
          </button>
        </Dialogo.Trigger>
        <Dialogo.Portal>
          <Dialogo.Overlay className="asistente__velo" />
          <Dialogo.Content className="asistente__dialogo">
            <Dialogo.Title>Así se verá tu tiquete</Dialogo.Title>
            <Dialogo.Description className="texto-suave">{NOTA}</Dialogo.Description>
            <Tiquete html={html} etiqueta="Tu tiquete" />
            <Dialogo.Close asChild>
              <button type="button" className="boton">
                Cerrar
              </button>
            </Dialogo.Close>
          </Dialogo.Content>
        </Dialogo.Portal>
      </Dialogo.Root>
    </aside>
  );
}
