// Recordatorio de correo sin verificar, con "Reenviar correo" y "Ahora no" (hasta montar el diseño de nuevo).
import { useState } from "react";
import { mensajeDeFalla } from "../sesion/clienteSesion";
import { avisar } from "../ui/avisos";
import { useEstadoSesion, useSesion } from "./contexto";

export function BannerVerificacion() {
  const estado = useEstadoSesion();
  const sesion = useSesion();
  const [oculto, setOculto] = useState(false);
  const [enviando, setEnviando] = useState(false);
  const [error, setError] = useState<string | null>(null);
  if (estado.cuenta.correoVerificado || estado.soporte || oculto || !estado.usuario) return null;
  const reenviar = async () => {
    setEnviando(true);
    setError(null);
    try {
      await sesion.reenviarVerificacion();
      avisar("Te reenviamos el correo de verificación.");
    } catch (e) {
      setError(mensajeDeFalla(e));
    } finally {
      setEnviando(false);
    }
  };
  return (
    <div className="banner banner--verificacion" role="region" aria-label="Verificación del correo">
      <span>{`Confirma tu correo ${estado.usuario.correo} con el enlace que te enviamos.`}</span>
      <div className="banner__acciones">
        <button type="button" className="boton" disabled={enviando} onClick={() => void reenviar()}>
          {enviando ? "Enviando…" : "Reenviar correo"}
        </button>
        <button type="button" className="boton" onClick={() => setOculto(true)}>
          Ahora no
        </button>
      </div>
      {error && (
        <p role="alert" className="banner__error">
          {error}
        </p>
      )}
    </div>
  );
}
