// Sección "Dispositivo": tema de este dispositivo, su serie de numeración y restablecer la apariencia.
import { useState } from "react";
import { avisarCambioTema, CLAVE_TEMA, claveMarca, leerTema, type Tema } from "../estilos/temas";
import { AYUDA_SERIE, MENSAJE_SERIE_INVALIDA, mensajeSerieGuardada } from "../sync/dispositivo";
import type { SistemaSync } from "../sync/sistema";

const TEMAS: { tema: Tema; etiqueta: string }[] = [
  { tema: "light", etiqueta: "Claro" },
  { tema: "dark", etiqueta: "Oscuro" },
  { tema: "empresa", etiqueta: "De tu empresa" },
];

function guardarTema(tema: Tema) {
  try {
    localStorage.setItem(CLAVE_TEMA, JSON.stringify(tema));
  } catch {
    // sin almacenamiento el tema vale hasta recargar
  }
  avisarCambioTema();
}

export function SeccionDispositivo({ sistema, empresaId }: { sistema: SistemaSync; empresaId: string }) {
  const [tema, setTema] = useState<Tema>(() => leerTema());
  const [serie, setSerie] = useState(sistema.serie);
  const [estadoSerie, setEstadoSerie] = useState<string | null>(null);
  const elegir = (t: Tema) => {
    setTema(t);
    guardarTema(t);
  };
  return (
    <>
      <section className="ajustes__bloque" aria-labelledby="ajustes-apariencia">
        <h2 id="ajustes-apariencia">Apariencia</h2>
        <p className="texto-suave">Elige cómo se ve Tolvena en este dispositivo.</p>
        <fieldset className="ajustes__opciones">
          <legend>Tema</legend>
          {TEMAS.map((t) => (
            <label key={t.tema} className="ajustes__opcion">
              <input type="radio" name="tema" checked={tema === t.tema} onChange={() => elegir(t.tema)} />
              {t.etiqueta}
            </label>
          ))}
        </fieldset>
      </section>
      <section className="ajustes__bloque" aria-labelledby="ajustes-serie">
        <h2 id="ajustes-serie">Caja y serie</h2>
        <form
          className="ajustes__fila"
          onSubmit={(e) => {
            e.preventDefault();
            const r = sistema.cambiarSerie(serie);
            if (r) setSerie(r);
            setEstadoSerie(r ? mensajeSerieGuardada(r) : MENSAJE_SERIE_INVALIDA);
          }}
        >
          <div className="campo-gestion">
            <label htmlFor="ajustes-serie-campo">Serie de numeración</label>
            <input
              id="ajustes-serie-campo"
              value={serie}
              aria-describedby="ajustes-serie-ayuda"
              onChange={(e) => setSerie(e.target.value)}
            />
            <p id="ajustes-serie-ayuda" className="texto-suave">
              {AYUDA_SERIE}
            </p>
          </div>
          <button type="submit" className="boton boton--principal">
            Guardar serie
          </button>
        </form>
        <p role="status">{estadoSerie}</p>
      </section>
      <section className="ajustes__bloque" aria-labelledby="ajustes-avanzado">
        <h2 id="ajustes-avanzado">Avanzado</h2>
        <p className="texto-suave">Conectado al servidor de tu empresa.</p>
        <button
          type="button"
          className="boton"
          onClick={() => {
            try {
              localStorage.removeItem(claveMarca(empresaId));
            } catch {
              // nada guardado que quitar
            }
            elegir("light");
          }}
        >
          Restablecer apariencia
        </button>
      </section>
    </>
  );
}
