// El historial de importaciones con su diálogo de deshacer. Una importación que cuelga de otra
// (las existencias iniciales de una importación de productos) va justo debajo de ella, con sangría.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { etiquetaEntidad } from "../nucleo/importar";
import { mensajeDeError } from "../sync/api";
import { avisar } from "../ui/avisos";
import { invalidarDatos } from "../ui/importacion/compartido";
import type { DestinoImportacion, Importacion, PlanDeshacer } from "../ui/importacion/destinoImportacion";
import { EFECTOS } from "../ui/importacion/textos";

const INSIGNIA: Record<Importacion["estado"], string> = {
  completada: "Completada",
  con_errores: "Con filas sin importar",
  deshecha: "Deshecha",
  en_curso: "Incompleta",
};

const fechaMedia = (iso: string) =>
  new Intl.DateTimeFormat("es-CO", {
    dateStyle: "medium",
    timeStyle: "short",
    timeZone: "America/Bogota",
  }).format(new Date(iso));
const fechaCorta = (iso: string) =>
  new Intl.DateTimeFormat("es-CO", { dateStyle: "short", timeZone: "America/Bogota" }).format(new Date(iso));

/** Cada importación con su nivel: las hijas presentes en la lista van debajo de su madre. */
export function ordenarHistorial(lista: Importacion[]): { importacion: Importacion; nivel: number }[] {
  const ids = new Set(lista.map((i) => i.id));
  const hijas = new Map<string, Importacion[]>();
  for (const i of lista)
    if (i.padreId && ids.has(i.padreId)) hijas.set(i.padreId, [...(hijas.get(i.padreId) ?? []), i]);
  const r: { importacion: Importacion; nivel: number }[] = [];
  const poner = (i: Importacion, nivel: number) => {
    r.push({ importacion: i, nivel });
    for (const h of hijas.get(i.id) ?? []) poner(h, nivel + 1);
  };
  for (const i of lista) if (!i.padreId || !ids.has(i.padreId)) poner(i, 0);
  return r;
}

function ayuda(i: Importacion): string | null {
  if (i.estado === "con_errores")
    return "Algunas filas se omitieron o tuvieron error; descarga el reporte al importar.";
  if (i.estado === "deshecha" && i.deshechaEn)
    return `La deshizo ${i.deshechaPor || "alguien"} el ${fechaCorta(i.deshechaEn)}.`;
  if (i.estado === "en_curso")
    return `Se guardaron ${i.bloquesAplicados} de ${i.totalBloques} grupos. Sube el mismo archivo otra vez para continuar donde quedó, o deshaz lo guardado.`;
  return null;
}

export function HistorialImportaciones({ destino }: { destino: DestinoImportacion }) {
  const consulta = useQuery({ queryKey: ["importaciones"], queryFn: () => destino.historial() });
  const [deshaciendo, setDeshaciendo] = useState<Importacion | null>(null);
  return (
    <section className="importar__historial" aria-labelledby="importar-historial">
      <h2 id="importar-historial">Importaciones anteriores</h2>
      {consulta.isError ? (
        <p role="alert">No pudimos cargar el historial. Revisa tu conexión e inténtalo de nuevo.</p>
      ) : !consulta.data ? (
        <p role="status">Cargando…</p>
      ) : consulta.data.length === 0 ? (
        <p className="texto-suave">
          Todavía no has importado nada. Cuando lo hagas, aquí verás cada importación y podrás deshacerla.
        </p>
      ) : (
        <ul className="importar__lista">
          {ordenarHistorial(consulta.data).map(({ importacion: i, nivel }) => {
            const r = i.resumen;
            const texto = ayuda(i);
            return (
              <li key={i.id} className="importar__item" style={{ marginInlineStart: `${nivel * 1.5}rem` }}>
                <div className="importar__item-cabeza">
                  <strong>{`${etiquetaEntidad(i.entidad)} · ${i.archivo}`}</strong>
                  <span className={`importar__estado-insignia importar__estado-insignia--${i.estado}`}>
                    {INSIGNIA[i.estado]}
                  </span>
                </div>
                <p className="texto-suave">{`${fechaMedia(i.creadaEn)} · ${i.usuarioNombre}`}</p>
                <p>
                  {[
                    `${r.creados ?? 0} creados`,
                    `${r.actualizados ?? 0} actualizados`,
                    `${r.omitidos ?? 0} omitidos`,
                    `${r.rechazados ?? 0} con error`,
                  ].join(" · ")}
                </p>
                {texto && <p className="texto-suave">{texto}</p>}
                {i.estado !== "deshecha" && (
                  <button
                    type="button"
                    className="boton"
                    aria-label={`Deshacer la importación de ${i.archivo}`}
                    onClick={() => setDeshaciendo(i)}
                  >
                    Deshacer esta importación
                  </button>
                )}
              </li>
            );
          })}
        </ul>
      )}
      {deshaciendo && (
        <DialogoDeshacer destino={destino} importacion={deshaciendo} cerrar={() => setDeshaciendo(null)} />
      )}
    </section>
  );
}

function DialogoDeshacer({
  destino,
  importacion,
  cerrar,
}: {
  destino: DestinoImportacion;
  importacion: Importacion;
  cerrar: () => void;
}) {
  const cache = useQueryClient();
  // Se pregunta una sola vez, sin reintentos automáticos.
  const plan = useQuery({
    queryKey: ["importaciones", importacion.id, "deshacer"],
    queryFn: () => destino.revisarDeshacer(importacion.id),
    retry: false,
    gcTime: 0,
    staleTime: Infinity,
  });
  const [corriendo, setCorriendo] = useState(false);
  const [fallo, setFallo] = useState<string | null>(null);
  const deshacer = async () => {
    if (corriendo) return;
    setCorriendo(true);
    setFallo(null);
    try {
      await destino.deshacer(importacion.id);
      avisar("Importación deshecha");
      invalidarDatos(cache);
      cerrar();
    } catch (e) {
      setFallo(mensajeDeError(e));
    } finally {
      setCorriendo(false);
    }
  };
  const p: PlanDeshacer | undefined = plan.data;
  return (
    <Dialogo.Root open onOpenChange={(a) => !a && !corriendo && cerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="importar__velo" />
        <Dialogo.Content className="importar__dialogo">
          <Dialogo.Title>Deshacer esta importación</Dialogo.Title>
          <Dialogo.Description>{importacion.archivo}</Dialogo.Description>
          {plan.isError ? (
            <p role="alert">{mensajeDeError(plan.error)}</p>
          ) : !p ? (
            <p role="status">Revisando si es seguro deshacerla…</p>
          ) : p.posible ? (
            <>
              <p>Esto es lo que va a pasar:</p>
              <ul>
                {EFECTOS.filter(([k]) => p.efecto[k] > 0).map(([k, texto]) => (
                  <li key={k}>{`${p.efecto[k]} ${texto}`}</li>
                ))}
              </ul>
              <p>Lo que no se importó no se toca. Quedará anotado quién la deshizo y cuándo.</p>
              {fallo && <p role="alert">{fallo}</p>}
              <div className="importar__acciones">
                <button type="button" className="boton" disabled={corriendo} onClick={cerrar}>
                  No, dejarla como está
                </button>
                <button
                  type="button"
                  className="boton boton--peligro"
                  disabled={corriendo}
                  onClick={() => void deshacer()}
                >
                  {corriendo ? "Deshaciendo…" : "Sí, deshacerla"}
                </button>
              </div>
            </>
          ) : (
            <>
              <div role="alert">
                <p>Ya no se puede deshacer completa, para no descuadrar tu inventario ni tus cuentas:</p>
                <ul>
                  {p.bloqueos.map((b) => (
                    <li key={b}>{b}</li>
                  ))}
                </ul>
              </div>
              <p>
                Si te equivocaste, corrige esos datos a mano (por ejemplo, ajusta el inventario o anula los
                cobros) o pídenos ayuda.
              </p>
              <button type="button" className="boton" onClick={cerrar}>
                Entendido
              </button>
            </>
          )}
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
