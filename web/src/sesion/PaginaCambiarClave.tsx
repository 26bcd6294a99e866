// Cambio obligado de clave: se muestra en lugar de cualquier vista mientras la sesión lo pida.
import { useState, type FormEvent } from "react";
import { useSesion } from "../marco/contexto";
import { AreaError, CampoClave } from "./campos";
import { mensajeDeFalla } from "./clienteSesion";
import { IndicadorFuerza } from "./IndicadorFuerza";
import { hayErrores, validarCambioClave, type CampoCambio, type Errores } from "./validaciones";
import "./acceso.css";

export default function PaginaCambiarClave() {
  const sesion = useSesion();
  const [actual, setActual] = useState("");
  const [nueva, setNueva] = useState("");
  const [repetida, setRepetida] = useState("");
  const [errores, setErrores] = useState<Errores<CampoCambio>>({});
  const [falla, setFalla] = useState<string | null>(null);
  const [enviando, setEnviando] = useState(false);

  const enviar = async (e: FormEvent) => {
    e.preventDefault();
    const errs = validarCambioClave({ actual, nueva, repetida });
    setErrores(errs);
    if (hayErrores(errs)) return;
    setEnviando(true);
    setFalla(null);
    try {
      await sesion.cambiarClave(actual, nueva);
    } catch (err) {
      setFalla(mensajeDeFalla(err));
      setEnviando(false);
    }
  };

  return (
    <main className="acceso acceso--sola">
      <section className="acceso__tarjeta">
        <div className="acceso__marca">
          <img src="/icono.svg" alt="" width={32} height={32} />
          <span>Tolvena</span>
        </div>
        <h1>Crea tu clave</h1>
        <p className="texto-suave">
          Entraste con una clave temporal. Cámbiala por una tuya para seguir; solo tú la sabrás.
        </p>
        <form onSubmit={(e) => void enviar(e)} noValidate>
          <CampoClave
            etiqueta="Clave actual (la temporal)"
            autoComplete="current-password"
            value={actual}
            onChange={(e) => setActual(e.target.value)}
            error={errores.actual}
          />
          <CampoClave
            etiqueta="Clave nueva"
            autoComplete="new-password"
            value={nueva}
            onChange={(e) => setNueva(e.target.value)}
            error={errores.nueva}
            despues={<IndicadorFuerza clave={nueva} actual={actual} />}
          />
          <CampoClave
            etiqueta="Repite la clave nueva"
            autoComplete="new-password"
            value={repetida}
            onChange={(e) => setRepetida(e.target.value)}
            error={errores.repetida}
          />
          <AreaError mensaje={falla} />
          <button type="submit" className="boton boton--principal acceso__enviar" disabled={enviando}>
            {enviando ? "Guardando…" : "Guardar mi clave"}
          </button>
          <button type="button" className="boton acceso__enviar" onClick={() => void sesion.salir()}>
            Salir
          </button>
        </form>
      </section>
    </main>
  );
}
