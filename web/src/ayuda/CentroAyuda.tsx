// Centro de ayuda: diálogo ancho con recorridos, preguntas, glosario y atajos.
import * as Dialogo from "@radix-ui/react-dialog";
import * as Pestanas from "@radix-ui/react-tabs";
import { marco, useMarco } from "../marco/estadoMarco";
import { useTutorial } from "./contextoTutorial";
import { ATAJOS, GLOSARIO, PREGUNTAS } from "./contenido";
import "../ui/dialogo.css";
import "./ayuda.css";

const PESTANAS = [
  ["recorridos", "Recorridos"],
  ["preguntas", "Preguntas"],
  ["glosario", "Glosario"],
  ["atajos", "Atajos"],
] as const;

export function CentroAyuda() {
  const abierta = useMarco((m) => m.ayudaAbierta);
  const pestana = useMarco((m) => m.ayudaPestana);
  const t = useTutorial();
  const elegir = (correr: () => void) => () => {
    marco.cerrarAyuda();
    correr();
  };
  return (
    <Dialogo.Root open={abierta} onOpenChange={(a) => (a ? marco.abrirAyuda(pestana) : marco.cerrarAyuda())}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo dialogo--ancho">
          <div>
            <Dialogo.Title>Centro de ayuda</Dialogo.Title>
            <Dialogo.Description className="texto-suave">
              Aprende a usar Tolvena a tu ritmo.
            </Dialogo.Description>
          </div>
          <Pestanas.Root value={pestana} onValueChange={(v) => marco.abrirAyuda(v)}>
            <Pestanas.List className="ayuda__pestanas" aria-label="Secciones de la ayuda">
              {PESTANAS.map(([valor, titulo]) => (
                <Pestanas.Trigger key={valor} value={valor} className="ayuda__pestana">
                  {titulo}
                </Pestanas.Trigger>
              ))}
            </Pestanas.List>
            <Pestanas.Content value="recorridos">
              <div className="ayuda__acciones">
                {t.pausado && (
                  <button type="button" className="boton boton--principal" onClick={elegir(t.continuar)}>
                    {`Continuar: ${t.pausado.titulo}`}
                  </button>
                )}
                {t.bienvenida && (
                  <button type="button" className="boton" onClick={elegir(t.repetir)}>
                    Repetir tutorial
                  </button>
                )}
              </div>
              <ul className="ayuda__lista">
                {t.disponibles.map((r) => (
                  <li key={r.id}>
                    <button
                      type="button"
                      className="boton ayuda__recorrido"
                      onClick={elegir(() => t.iniciar(r.id))}
                    >
                      <strong>
                        {r.titulo}
                        {t.vistos.includes(r.id) && <span> ✓ Visto</span>}
                      </strong>
                      <span className="texto-suave">{r.resumen}</span>
                    </button>
                  </li>
                ))}
              </ul>
            </Pestanas.Content>
            <Pestanas.Content value="preguntas">
              {PREGUNTAS.map((p) => {
                const r = p.recorrido ? t.disponibles.find((d) => d.id === p.recorrido) : undefined;
                return (
                  <details key={p.pregunta} className="ayuda__pregunta">
                    <summary>{p.pregunta}</summary>
                    <p>{p.respuesta}</p>
                    {r && (
                      <button type="button" className="boton" onClick={elegir(() => t.iniciar(r.id))}>
                        {`Ver el recorrido de ${r.titulo}`}
                      </button>
                    )}
                  </details>
                );
              })}
            </Pestanas.Content>
            <Pestanas.Content value="glosario">
              <dl className="ayuda__glosario">
                {GLOSARIO.map((g) => (
                  <div key={g.termino}>
                    <dt>{g.termino}</dt>
                    <dd>{g.significado}</dd>
                  </div>
                ))}
              </dl>
            </Pestanas.Content>
            <Pestanas.Content value="atajos">
              <table className="ayuda__tabla">
                <caption className="solo-lectores">Atajos de teclado</caption>
                <thead>
                  <tr>
                    <th scope="col">Teclas</th>
                    <th scope="col">Qué hace</th>
                  </tr>
                </thead>
                <tbody>
                  {ATAJOS.map((a) => (
                    <tr key={a.teclas}>
                      <td>
                        <kbd>{a.teclas}</kbd>
                      </td>
                      <td>{a.texto}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </Pestanas.Content>
          </Pestanas.Root>
          <Dialogo.Close className="boton ayuda__cerrar">Cerrar</Dialogo.Close>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}

/** Oferta única del recorrido de bienvenida; mostrarla la da por hecha. */
export function OfertaBienvenida({ alCerrar }: { alCerrar: () => void }) {
  const t = useTutorial();
  const bienvenida = t.bienvenida;
  if (!bienvenida) return null;
  return (
    <section className="panel-flotante" aria-label="Recorrido de bienvenida">
      <h2>¿Te mostramos cómo funciona?</h2>
      <p>Son unos minutos y puedes salir cuando quieras. Lo encuentras después en el Centro de ayuda.</p>
      <div className="ayuda__acciones">
        <button
          type="button"
          className="boton boton--principal"
          onClick={() => {
            alCerrar();
            t.iniciar(bienvenida.id);
          }}
        >
          Empezar el recorrido
        </button>
        <button type="button" className="boton" onClick={alCerrar}>
          Ahora no
        </button>
      </div>
    </section>
  );
}
