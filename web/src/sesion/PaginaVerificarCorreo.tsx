// Verificación del correo desde el enlace enviado.
import { useEffect, useRef, useState } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { useSesion } from "../marco/contexto";
import { mensajeDeFalla } from "./clienteSesion";
import "./acceso.css";

type Estado = { fase: "verificando" } | { fase: "listo" } | { fase: "error"; mensaje: string };

export default function PaginaVerificarCorreo() {
  const sesion = useSesion();
  const navegar = useNavigate();
  const [p] = useSearchParams();
  const codigo = p.get("token");
  const [estado, setEstado] = useState<Estado>(
    codigo
      ? { fase: "verificando" }
      : { fase: "error", mensaje: "El enlace está incompleto. Pide uno nuevo desde la aplicación." },
  );
  const pedido = useRef(false);
  useEffect(() => {
    if (!codigo || pedido.current) return;
    pedido.current = true;
    sesion.verificarCorreo(codigo).then(
      () => setEstado({ fase: "listo" }),
      (e: unknown) => setEstado({ fase: "error", mensaje: mensajeDeFalla(e) }),
    );
  }, [codigo, sesion]);
  return (
    <main className="acceso acceso--sola">
      <section className="acceso__tarjeta">
        <div className="acceso__marca">
          <img src="/icono.svg" alt="" width={32} height={32} />
          <span>Tolvena</span>
        </div>
        {estado.fase === "verificando" && <h1>Verificando tu correo…</h1>}
        {estado.fase === "listo" && <h1>Correo verificado</h1>}
        {estado.fase === "error" && (
          <>
            <h1>No pudimos verificar tu correo</h1>
            <p role="alert">{estado.mensaje}</p>
          </>
        )}
        {estado.fase !== "verificando" && (
          <button
            type="button"
            className="boton boton--principal acceso__enviar"
            onClick={() => navegar("/")}
          >
            Continuar
          </button>
        )}
      </section>
    </main>
  );
}
