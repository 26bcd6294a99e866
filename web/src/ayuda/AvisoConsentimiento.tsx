// Aviso de privacidad: aparece cuando la página queda ociosa tras arrancar (a más tardar 800 ms)
// mientras no haya una decisión guardada. El propio aviso nunca se graba.
import * as Switch from "@radix-ui/react-switch";
import { useEffect, useId, useState, useSyncExternalStore } from "react";
import { alQuedarOcioso } from "../sync/sistema";
import { consentimiento, decidir } from "./privacidadApp";
import "./ayuda.css";
import "../ui/formulario.css";

const decidido = () => consentimiento.estado().decidido;
const suscribir = (o: () => void) => consentimiento.suscribir(o);

function Interruptor({
  titulo,
  texto,
  valor,
  alCambiar,
}: {
  titulo: string;
  texto: string;
  valor: boolean;
  alCambiar: (v: boolean) => void;
}) {
  const id = useId();
  return (
    <div className="consentimiento__interruptor">
      <Switch.Root
        id={id}
        className="interruptor"
        checked={valor}
        onCheckedChange={alCambiar}
        aria-describedby={`${id}-texto`}
      >
        <Switch.Thumb className="interruptor__perilla" />
      </Switch.Root>
      <div>
        <label htmlFor={id}>
          <strong>{titulo}</strong>
        </label>
        <p id={`${id}-texto`} className="texto-suave">
          {texto}
        </p>
      </div>
    </div>
  );
}

export function AvisoConsentimiento() {
  const yaDecidido = useSyncExternalStore(suscribir, decidido);
  const [listo, setListo] = useState(false);
  const [configurando, setConfigurando] = useState(false);
  const [uso, setUso] = useState(false);
  const [grabacion, setGrabacion] = useState(false);
  useEffect(() => alQuedarOcioso(() => setListo(true), 800), []);
  if (yaDecidido || !listo) return null;
  return (
    <section
      className="panel-flotante consentimiento"
      aria-labelledby="consentimiento-titulo"
      data-sin-grabar=""
    >
      <h2 id="consentimiento-titulo">Tu privacidad importa</h2>
      <p>
        Con tu permiso medimos cómo se usa Tolvena para arreglar errores y mejorar lo que más usas. Sin tu
        permiso no enviamos nada. Lo cambias cuando quieras en Ajustes.
      </p>
      {configurando && (
        <>
          <Interruptor
            titulo="Uso de la aplicación"
            texto="Qué funciones usas, en qué pantallas haces clic y si algo falla. Nunca tu correo, tu clave ni tus documentos."
            valor={uso}
            alCambiar={(v) => {
              setUso(v);
              if (!v) setGrabacion(false);
            }}
          />
          <Interruptor
            titulo="Grabación de la sesión"
            texto="Una grabación de tus movimientos para encontrar errores. Los campos de texto y los montos de dinero salen tapados, y el ingreso y el pago nunca se graban."
            valor={grabacion}
            alCambiar={(v) => {
              setGrabacion(v);
              if (v) setUso(true);
            }}
          />
        </>
      )}
      <div className="ayuda__acciones">
        {configurando ? (
          <button
            type="button"
            className="boton boton--principal"
            onClick={() => decidir("configurar", uso, grabacion)}
          >
            Guardar mi elección
          </button>
        ) : (
          <>
            <button
              type="button"
              className="boton boton--principal"
              onClick={() => decidir("todo", true, true)}
            >
              Aceptar todo
            </button>
            <button type="button" className="boton" onClick={() => decidir("minimo", false, false)}>
              Solo lo necesario
            </button>
            <button type="button" className="boton" onClick={() => setConfigurando(true)}>
              Configurar
            </button>
          </>
        )}
      </div>
    </section>
  );
}
