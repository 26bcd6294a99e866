// Un informe de tabla del servicio: título con "Exportar CSV", carga, error con "Reintentar", vacío,
// la tabla con su fila de totales y el paginado. Lo que se pinta sale del núcleo (formatos) y las
// columnas, de lo que mande el servicio.
import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { exportarCsv, nombreArchivoCsv, panelTabla, type PanelTabla } from "../nucleo/informes";
import { validarTablaInforme } from "../nucleo/registros";
import type { ClienteApi } from "../sync/api";
import { descargarArchivo } from "../ui/descarga";
import { ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { consultaInforme, INFORMES, type ClaveInforme, type Filtro, type Parametros } from "./consulta";

export function PanelInforme({
  api,
  filtro,
  informe,
  titulo,
  opciones = {},
}: {
  api: ClienteApi;
  filtro: Filtro;
  informe: ClaveInforme;
  titulo: string;
  opciones?: Parametros;
}) {
  const def = INFORMES[informe];
  // El paginado vuelve a la primera página cuando cambia cualquier filtro.
  const firma = JSON.stringify([filtro, opciones]);
  const [pagina, setPagina] = useState({ firma, n: 1 });
  const n = pagina.firma === firma ? pagina.n : 1;
  const q = useQuery(
    consultaInforme(
      api,
      def.ruta,
      {
        desde: filtro.desde,
        hasta: filtro.hasta,
        vendedorId: filtro.vendedorId,
        ...opciones,
        limite: def.tamano,
        pagina: n,
      },
      validarTablaInforme,
    ),
  );
  const panel = q.data ? panelTabla(q.data) : null;
  const minusculas = titulo.toLowerCase();
  const id = `informe-${informe}-${titulo.replace(/\W+/g, "-").toLowerCase()}`;
  const exportar = () => {
    if (!q.data) return;
    descargarArchivo(
      exportarCsv(q.data),
      nombreArchivoCsv(informe, filtro.desde, filtro.hasta),
      "text/csv;charset=utf-8",
    );
  };
  return (
    <section className="informes-panel" aria-labelledby={id} aria-busy={q.isFetching}>
      <div className="informes-panel__cabeza">
        <h3 id={id}>{titulo}</h3>
        <button type="button" className="boton informes-boton" disabled={!panel?.csv} onClick={exportar}>
          Exportar CSV
        </button>
      </div>
      {q.isError && !panel ? (
        <ErrorConsulta error={q.error} reintentar={() => void q.refetch()} />
      ) : !panel ? (
        <MarcadorCarga texto={`Cargando ${minusculas}`} />
      ) : panel.filas.length === 0 ? (
        <div className="informes-panel__vacio">
          <p>{def.vacio}</p>
          <p className="texto-suave">Prueba con otro periodo o quita el filtro de vendedor.</p>
        </div>
      ) : (
        <>
          {q.isError && <ErrorConsulta error={q.error} reintentar={() => void q.refetch()} />}
          <TablaPanel titulo={titulo} panel={panel} />
          {panel.paginado && (
            <div className="informes-panel__paginas">
              <button
                type="button"
                className="boton informes-boton"
                disabled={n <= 1}
                onClick={() => setPagina({ firma, n: n - 1 })}
              >
                Anterior
              </button>
              <span>Página {n}</span>
              <button
                type="button"
                className="boton informes-boton"
                disabled={!panel.hayMas}
                onClick={() => setPagina({ firma, n: n + 1 })}
              >
                Siguiente
              </button>
            </div>
          )}
        </>
      )}
    </section>
  );
}

/** Tabla ya formateada, con su título y la fila de totales cuando la hay. */
export function TablaPanel({ titulo, panel }: { titulo: string; panel: PanelTabla }) {
  return (
    <div
      className="informes-tabla"
      role="region"
      aria-label={`Tabla de ${titulo.toLowerCase()}`}
      tabIndex={0}
    >
      <table>
        <caption>{titulo}</caption>
        <thead>
          <tr>
            {panel.columnas.map((c) => (
              <th key={c.clave} scope="col" className={c.derecha ? "derecha" : undefined}>
                {c.etiqueta}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {panel.filas.map((f, i) => (
            <tr key={i}>
              {f.map((celda, j) => (
                <td key={j} className={panel.columnas[j]?.derecha ? "derecha" : undefined}>
                  {celda}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
        {panel.totales && (
          <tfoot>
            <tr>
              {panel.totales.map((celda, j) => (
                <td key={j} className={panel.columnas[j]?.derecha ? "derecha" : undefined}>
                  {celda}
                </td>
              ))}
            </tr>
          </tfoot>
        )}
      </table>
    </div>
  );
}
