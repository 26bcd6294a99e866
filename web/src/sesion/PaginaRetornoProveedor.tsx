// Receptor de la ventana emergente de Microsoft: pasa el token a quien la abrió (solo a este mismo
// origen) y se cierra.
import { useEffect } from "react";
import { TIPO_RETORNO } from "./identidad";
import "./acceso.css";

export function leerRetorno(fragmento: string): { idToken: string | null; state: string | null } {
  const p = new URLSearchParams(fragmento.replace(/^#/, ""));
  return { idToken: p.get("id_token"), state: p.get("state") };
}

export default function PaginaRetornoProveedor() {
  useEffect(() => {
    const { idToken, state } = leerRetorno(window.location.hash);
    window.opener?.postMessage({ tipo: TIPO_RETORNO, idToken, state }, window.location.origin);
    window.close();
  }, []);
  return (
    <main className="acceso acceso--sola">
      <p className="marcador-carga" role="status">
        Terminando el ingreso…
      </p>
    </main>
  );
}
