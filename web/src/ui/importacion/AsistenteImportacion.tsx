// El asistente de importación en cuatro pasos (Archivo, Columnas, Revisión, Confirmar): lee el
// archivo en el trabajador, propone las columnas, limpia las filas, comprueba contra la cuenta con
// un simulacro y corre la importación por bloques. Nada se guarda hasta "Importar ahora".
import { useEffect, useRef, useState, type ChangeEvent, type DragEvent } from "react";
import {
  catalogoCampos,
  columnasVistaPrevia,
  entidadesImportacion,
  ErrorImportacion,
  etiquetaEntidad,
  faltantes,
  asignarColumna,
  formatearVistaPrevia,
  prepararHoja,
  type Entidad,
  type HojaPreparada,
  type InformeFila,
  type Mapeo,
  type Progreso,
  type ResumenLectura,
  type ResumenProcesamiento,
} from "../../nucleo/importar";
import type { ClienteImportacion } from "./clienteImportacion";
import { ErrorDestino, type DestinoImportacion, type Politica } from "./destinoImportacion";
import { TAMANO_BLOQUE, ejecutarImportacion, simularImportacion, type InformeImportacion } from "./corrida";
import {
  AYUDA_ENTIDAD,
  EXTENSIONES,
  MAXIMO_BYTES,
  MENSAJE_FALLA_CORRIDA,
  PREGUNTA_POLITICA,
  TIPO_CSV,
  TIPO_XLSX,
  descargar,
  mensajeTamano,
  textoProgreso,
} from "./textos";
import { MENSAJE_ARCHIVO_CORRUPTO } from "./mensajes";

export type Paso = "archivo" | "mapeo" | "revision" | "confirmar";
const PASOS: [Paso, string][] = [
  ["archivo", "Archivo"],
  ["mapeo", "Columnas"],
  ["revision", "Revisión"],
  ["confirmar", "Confirmar"],
];
const INSIGNIA = { alta: "Segura", media: "Revísala", baja: "Dudosa" } as const;

export interface PropiedadesAsistente {
  cliente: ClienteImportacion;
  destino: DestinoImportacion;
  entidadInicial?: Entidad;
  alTerminar?: (informe: InformeImportacion) => void;
}

const mensajeLectura = (e: unknown) => (e instanceof ErrorImportacion ? e.message : MENSAJE_ARCHIVO_CORRUPTO);
const mensajeCorrida = (e: unknown) =>
  e instanceof ErrorImportacion || e instanceof ErrorDestino ? e.message : MENSAJE_FALLA_CORRIDA;

/** Los bytes de un archivo elegido (con FileReader donde File no trae arrayBuffer). */
function bytesDe(f: File): Promise<Uint8Array> {
  if (typeof f.arrayBuffer === "function") return f.arrayBuffer().then((b) => new Uint8Array(b));
  return new Promise((resolver, rechazar) => {
    const lector = new FileReader();
    lector.onload = () => resolver(new Uint8Array(lector.result as ArrayBuffer));
    lector.onerror = () => rechazar(lector.error ?? new Error("lectura"));
    lector.readAsArrayBuffer(f);
  });
}

export function AsistenteImportacion({ cliente, destino, entidadInicial, alTerminar }: PropiedadesAsistente) {
  const [paso, setPaso] = useState<Paso>("archivo");
  const [entidad, setEntidad] = useState<Entidad>(entidadInicial ?? "producto");
  const [nombreArchivo, setNombreArchivo] = useState("");
  const [archivo, setArchivo] = useState<ResumenLectura | null>(null);
  const [hoja, setHoja] = useState(0);
  const [preparada, setPreparada] = useState<HojaPreparada | null>(null);
  const [mapeo, setMapeo] = useState<Mapeo>({});
  const [resultado, setResultado] = useState<ResumenProcesamiento | null>(null);
  const [politica, setPolitica] = useState<Politica | null>(null);
  const [comprobacion, setComprobacion] = useState<InformeImportacion | null>(null);
  const [comprobando, setComprobando] = useState(false);
  const [informe, setInforme] = useState<InformeImportacion | null>(null);
  const [progreso, setProgreso] = useState<Progreso | null>(null);
  const [ocupado, setOcupado] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const enCurso = useRef(false);

  // El trabajador arranca (y carga su núcleo) al abrir el asistente, mientras se elige el archivo;
  // el asistente cerrado lo detiene.
  useEffect(() => {
    cliente.iniciar();
    return () => cliente.terminar();
  }, [cliente]);

  const preparar = (lectura: ResumenLectura, indice: number, ent: Entidad) => {
    const h = lectura.hojas[indice];
    if (!h) return;
    const p = prepararHoja(h, ent);
    setHoja(indice);
    setPreparada(p);
    setMapeo(p.propuesta.mapeo);
    setResultado(null);
  };

  const cargarArchivo = async (f: File) => {
    if (ocupado) return;
    setResultado(null);
    setError(null);
    if (!EXTENSIONES.some((x) => f.name.toLowerCase().endsWith(x)))
      return setError("Este tipo de archivo no está permitido.");
    if (f.size > MAXIMO_BYTES) return setError(mensajeTamano(f.size));
    setOcupado(true);
    setNombreArchivo(f.name);
    try {
      const bytes = await bytesDe(f);
      const lectura = await cliente.leer(bytes, setProgreso);
      setArchivo(lectura);
      preparar(lectura, lectura.hojaSugerida, entidad);
      setPaso("mapeo");
    } catch (e) {
      setError(mensajeLectura(e));
    } finally {
      setOcupado(false);
      setProgreso(null);
    }
  };

  const revisar = async () => {
    if (!archivo || !preparada) return;
    setOcupado(true);
    setError(null);
    try {
      // Las filas ya están en el trabajador: solo viajan la hoja y las columnas elegidas.
      const r = await cliente.procesar(
        hoja,
        { entidad, filaEncabezado: preparada.filaEncabezado, mapeo },
        setProgreso,
      );
      setResultado(r);
      setPaso("revision");
    } catch (e) {
      setError(mensajeLectura(e));
    } finally {
      setOcupado(false);
      setProgreso(null);
    }
  };

  const terminada = informe !== null && !informe.simulado && !informe.interrumpida;

  // La comprobación automática al llegar a Confirmar (y otra vez al cambiar la política). Cada una
  // lleva su turno: la respuesta de una comprobación que ya no vale (se volvió un paso) se descarta.
  const turno = useRef(0);
  useEffect(() => {
    if (paso !== "confirmar" || !resultado || comprobacion || informe || comprobando || error) return;
    const mio = ++turno.current;
    setComprobando(true);
    const p = politica ?? "omitir";
    cliente
      .envio(p, TAMANO_BLOQUE)
      .then((envio) => simularImportacion(destino, envio.salida, p))
      .then((r) => turno.current === mio && setComprobacion(r))
      .catch((e: unknown) => turno.current === mio && setError(mensajeCorrida(e)))
      .finally(() => turno.current === mio && setComprobando(false));
  }, [paso, resultado, comprobacion, informe, comprobando, error, cliente, destino, politica]);

  const confirmar = async (simulado: boolean) => {
    if (!resultado || enCurso.current) return;
    enCurso.current = true;
    setError(null);
    if (simulado) setComprobando(true);
    else setOcupado(true);
    try {
      const p = politica ?? "omitir";
      // La clave y los bloques los arma el trabajador sobre su limpieza guardada.
      const envio = await cliente.envio(p, TAMANO_BLOQUE);
      const r = simulado
        ? await simularImportacion(destino, envio.salida, p, { alProgresar: setProgreso })
        : await ejecutarImportacion(
            destino,
            { envio: envio.salida, politica: p, archivo: nombreArchivo, existencias: envio.existencias },
            { alProgresar: setProgreso },
          );
      setInforme(r);
      if (!simulado) alTerminar?.(r);
    } catch (e) {
      setError(mensajeCorrida(e));
    } finally {
      enCurso.current = false;
      setComprobando(false);
      setOcupado(false);
      setProgreso(null);
    }
  };

  const irAPaso = (p: Paso) => {
    turno.current++;
    setComprobando(false);
    setError(null);
    setComprobacion(null);
    setPaso(p);
  };
  const reiniciar = () => {
    setPaso("archivo");
    setNombreArchivo("");
    setArchivo(null);
    setPreparada(null);
    setMapeo({});
    setResultado(null);
    setPolitica(null);
    setComprobacion(null);
    setInforme(null);
    setError(null);
  };

  const nombreColumna = (campo: string): string => {
    const col = mapeo[campo];
    const nombre = col === null || col === undefined ? "" : (preparada?.encabezados[col] ?? "");
    if (nombre) return nombre;
    return catalogoCampos(entidad).find((c) => c.clave === campo)?.etiqueta ?? "";
  };

  const indice = PASOS.findIndex(([p]) => p === paso);
  const faltan = preparada ? faltantes(entidad, mapeo) : [];
  const etiquetasFaltan = faltan.map(
    (k) => catalogoCampos(entidad).find((c) => c.clave === k)?.etiqueta ?? k,
  );

  return (
    <section
      className="importar__asistente"
      data-tutorial="importar-asistente"
      aria-label="Asistente de importación"
    >
      <ol className="importar__pasos">
        {PASOS.map(([p, titulo], i) => (
          <li
            key={p}
            aria-current={p === paso ? "step" : undefined}
            className={p === paso ? "actual" : undefined}
          >
            {`${i + 1}. ${titulo}`}
          </li>
        ))}
      </ol>
      {error && (
        <p role="alert" className="importar__alerta">
          {error}
        </p>
      )}
      {(ocupado || (comprobando && progreso)) && progreso && (
        <div className="importar__progreso" role="status">
          <span>{textoProgreso(progreso)}</span>
          <progress value={progreso.hecho} max={Math.max(1, progreso.total)} />
        </div>
      )}

      {paso === "archivo" && (
        <PasoArchivo
          entidad={entidad}
          ocupado={ocupado}
          cambiarEntidad={setEntidad}
          cargarArchivo={(f) => void cargarArchivo(f)}
        />
      )}

      {paso === "mapeo" && archivo && preparada && (
        <div className="importar__paso">
          <p>
            Revisamos tu archivo y propusimos a qué dato corresponde cada columna. Corrige lo que no sea
            correcto; lo que marques con * es obligatorio.
          </p>
          {archivo.hojas.length > 1 && (
            <label className="importar__campo">
              Hoja del archivo
              <select value={hoja} onChange={(e) => preparar(archivo, Number(e.target.value), entidad)}>
                {archivo.hojas.map((h, i) => (
                  <option key={i} value={i}>
                    {h.nombre}
                  </option>
                ))}
              </select>
            </label>
          )}
          <VistaArchivo filas={archivo.hojas[hoja]!.filas} preparada={preparada} />
          <div className="importar__columnas">
            {catalogoCampos(entidad).map((c) => {
              const col = mapeo[c.clave];
              const nivel =
                col === null || col === undefined
                  ? null
                  : (preparada.propuesta.columnas.find((x) => x.indice === col)?.nivel ?? null);
              return (
                <label key={c.clave} className="importar__campo">
                  <span>
                    {`Columna para ${c.etiqueta}${c.requerido ? " *" : ""}`}
                    {nivel && (
                      <span className={`importar__insignia importar__insignia--${nivel}`}>
                        {INSIGNIA[nivel]}
                      </span>
                    )}
                  </span>
                  <select
                    value={col ?? ""}
                    onChange={(e) =>
                      setMapeo(
                        asignarColumna(
                          entidad,
                          mapeo,
                          c.clave,
                          e.target.value === "" ? null : Number(e.target.value),
                        ),
                      )
                    }
                  >
                    <option value="">No importar</option>
                    {preparada.encabezados.map((n, i) => (
                      <option key={i} value={i}>
                        {n || `Columna ${i + 1}`}
                      </option>
                    ))}
                  </select>
                </label>
              );
            })}
          </div>
          {faltan.length > 0 && (
            <p role="alert">{`Falta asignar una columna para ${etiquetasFaltan.join(", ")}.`}</p>
          )}
        </div>
      )}

      {paso === "revision" && resultado && (
        <PasoRevision
          entidad={entidad}
          resultado={resultado}
          nombreColumna={nombreColumna}
          descargarErrores={(formato) =>
            (formato === "xlsx"
              ? cliente.xlsxErrores(preparada?.encabezados ?? [], mapeo)
              : cliente.csvErrores(preparada?.encabezados ?? [], mapeo)
            ).then(
              (b) => descargar(b, `filas-con-error.${formato}`, formato === "xlsx" ? TIPO_XLSX : TIPO_CSV),
              (e: unknown) => setError(mensajeLectura(e)),
            )
          }
        />
      )}

      {paso === "confirmar" && resultado && (
        <PasoConfirmar
          entidad={entidad}
          resultado={resultado}
          politica={politica}
          comprobacion={comprobacion}
          comprobando={comprobando}
          informe={informe}
          ocupado={ocupado}
          terminada={terminada}
          elegirPolitica={(p) => {
            setPolitica(p);
            setComprobacion(null);
          }}
          confirmar={(s) => void confirmar(s)}
          reiniciar={reiniciar}
          descargarReporte={() =>
            informe &&
            cliente.csvReporte(informe.detalle).then(
              (b) => descargar(b, "no-importadas.csv", TIPO_CSV),
              (e: unknown) => setError(mensajeLectura(e)),
            )
          }
        />
      )}

      <div className="importar__navegacion">
        {indice > 0 && (
          <button
            type="button"
            className="boton"
            disabled={ocupado}
            onClick={() => irAPaso(PASOS[indice - 1]![0])}
          >
            Volver
          </button>
        )}
        {paso === "mapeo" && (
          <button
            type="button"
            className="boton boton--principal"
            disabled={faltan.length > 0 || ocupado}
            onClick={() => void revisar()}
          >
            Revisar datos
          </button>
        )}
        {paso === "revision" && (
          <button type="button" className="boton boton--principal" onClick={() => irAPaso("confirmar")}>
            Continuar
          </button>
        )}
      </div>
    </section>
  );
}

function PasoArchivo({
  entidad,
  ocupado,
  cambiarEntidad,
  cargarArchivo,
}: {
  entidad: Entidad;
  ocupado: boolean;
  cambiarEntidad: (e: Entidad) => void;
  cargarArchivo: (f: File) => void;
}) {
  const [encima, setEncima] = useState(false);
  const soltar = (e: DragEvent) => {
    e.preventDefault();
    setEncima(false);
    const f = e.dataTransfer.files[0];
    if (f && !ocupado) cargarArchivo(f);
  };
  return (
    <div className="importar__paso">
      <label className="importar__campo">
        Qué vas a importar
        <select
          value={entidad}
          onChange={(e) => cambiarEntidad(e.target.value as Entidad)}
          disabled={ocupado}
        >
          {entidadesImportacion.map((e) => (
            <option key={e} value={e}>
              {etiquetaEntidad(e)}
            </option>
          ))}
        </select>
      </label>
      <p className="texto-suave">{AYUDA_ENTIDAD[entidad]}</p>
      <label
        className={`importar__zona${encima ? " importar__zona--encima" : ""}`}
        onDragOver={(e) => {
          e.preventDefault();
          setEncima(true);
        }}
        onDragLeave={() => setEncima(false)}
        onDrop={soltar}
      >
        <span className="importar__zona-titulo">Elige un archivo de Excel (.xlsx, .xls) o CSV</span>
        <span className="texto-suave">o arrástralo hasta aquí</span>
        <span className="texto-suave">.xlsx, .xls, .csv</span>
        <input
          type="file"
          accept=".xlsx,.xls,.csv"
          disabled={ocupado}
          aria-label="Elige un archivo de Excel (.xlsx, .xls) o CSV"
          onChange={(e: ChangeEvent<HTMLInputElement>) => {
            const f = e.target.files?.[0];
            e.target.value = "";
            if (f) cargarArchivo(f);
          }}
        />
      </label>
      <p className="texto-suave">
        Hasta 20.000 filas y 15 MB por archivo. Si el tuyo es más grande, divídelo. Todavía no se guarda nada:
        antes de importar vas a poder revisar todo.
      </p>
    </div>
  );
}

function VistaArchivo({
  filas,
  preparada,
}: {
  filas: ResumenLectura["hojas"][number]["filas"];
  preparada: HojaPreparada;
}) {
  const cuerpo = filas.slice(preparada.filaEncabezado + 1, preparada.filaEncabezado + 6);
  return (
    <div className="importar__tabla-envoltura">
      <table className="importar__tabla" aria-label="Así se ve tu archivo">
        <caption>Así se ve tu archivo</caption>
        <thead>
          <tr>
            {preparada.encabezados.map((n, i) => (
              <th key={i}>{n || `Columna ${i + 1}`}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {cuerpo.map((f, i) => (
            <tr key={i}>
              {preparada.encabezados.map((_, j) => (
                <td key={j}>{f[j] === null || f[j] === undefined ? "" : String(f[j])}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function TablaVistaPrevia({
  entidad,
  items,
}: {
  entidad: Entidad;
  items: ResumenProcesamiento["vistaPrevia"];
}) {
  const cols = columnasVistaPrevia(entidad);
  return (
    <div className="importar__tabla-envoltura">
      <table className="importar__tabla" aria-label="Así quedarán tus datos">
        <thead>
          <tr>
            {cols.map((c) => (
              <th key={c.clave}>{c.etiqueta}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {items.map((it) => (
            <tr key={it.id}>
              {cols.map((c) => (
                <td key={c.clave}>{formatearVistaPrevia(it[c.clave], c.formato)}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function PasoRevision({
  entidad,
  resultado,
  nombreColumna,
  descargarErrores,
}: {
  entidad: Entidad;
  resultado: ResumenProcesamiento;
  nombreColumna: (campo: string) => string;
  descargarErrores: (formato: "csv" | "xlsx") => void;
}) {
  const { resumen } = resultado;
  // El trabajador manda las primeras 50 filas con error y cuántas son en total.
  const primeras: InformeFila[] = resultado.primerosErrores;
  const totalErrores = resumen.conError;
  return (
    <div className="importar__paso">
      <div className="importar__cifras">
        <p>
          <strong>{resumen.validas}</strong> listas
        </p>
        <p>
          <strong>{resumen.corregidas}</strong> ajustadas automáticamente
        </p>
        <p>
          <strong>{resumen.conError}</strong> con error
        </p>
      </div>
      <p>
        {"Esto todavía no guarda nada. Las filas con error se quedan fuera; el resto se puede importar."}
        {resumen.fusionadas > 0 &&
          ` ${resumen.fusionadas} fila(s) repetidas dentro del archivo se unieron en una sola.`}
      </p>
      <h3>Así quedarán tus datos</h3>
      <TablaVistaPrevia entidad={entidad} items={resultado.vistaPrevia} />
      {totalErrores > 0 && (
        <>
          <h3>Filas que hay que corregir</h3>
          <div className="importar__tabla-envoltura">
            <table className="importar__tabla" aria-label="Filas que hay que corregir">
              <thead>
                <tr>
                  <th>Fila</th>
                  <th>Columna</th>
                  <th>Qué pasa</th>
                  <th>Cómo corregirlo</th>
                </tr>
              </thead>
              <tbody>
                {primeras.flatMap((f) =>
                  f.errores.map((e, i) => (
                    <tr key={`${f.fila}-${i}`}>
                      <td>{f.fila}</td>
                      <td>{nombreColumna(e.campo) || "Fila"}</td>
                      <td>{e.motivo}</td>
                      <td>{e.sugerencia}</td>
                    </tr>
                  )),
                )}
              </tbody>
            </table>
          </div>
          {totalErrores > primeras.length && (
            <p className="texto-suave">{`Se muestran las primeras ${primeras.length} filas con error de ${totalErrores}. Descarga el archivo para ver todas.`}</p>
          )}
          <div className="importar__acciones">
            <button type="button" className="boton" onClick={() => descargarErrores("xlsx")}>
              Descargar filas con error (Excel)
            </button>
            <button type="button" className="boton" onClick={() => descargarErrores("csv")}>
              Descargar filas con error (CSV)
            </button>
          </div>
        </>
      )}
    </div>
  );
}

function Cifras({ informe, simulado }: { informe: InformeImportacion; simulado: boolean }) {
  const t = simulado
    ? ["se crearán", "se actualizarán", "se omitirán", "no se podrán importar"]
    : ["creados", "actualizados", "omitidos", "con error"];
  return (
    <div className="importar__cifras" aria-label="Qué va a pasar">
      {[informe.creados, informe.actualizados, informe.omitidos, informe.rechazados].map((n, i) => (
        <p key={i}>
          <strong>{n}</strong> {t[i]}
        </p>
      ))}
    </div>
  );
}

function PasoConfirmar(p: {
  entidad: Entidad;
  resultado: ResumenProcesamiento;
  politica: Politica | null;
  comprobacion: InformeImportacion | null;
  comprobando: boolean;
  informe: InformeImportacion | null;
  ocupado: boolean;
  terminada: boolean;
  elegirPolitica: (p: Politica) => void;
  confirmar: (simulado: boolean) => void;
  reiniciar: () => void;
  descargarReporte: () => void;
}) {
  const { resumen } = p.resultado;
  const listos = resumen.validas + resumen.corregidas;
  const pregunta = PREGUNTA_POLITICA[p.entidad];
  const c = p.comprobacion;
  const existentes = c !== null && c.omitidos + c.actualizados > 0;
  const falta = existentes && pregunta !== undefined && p.politica === null;
  const deshabilitado = p.ocupado || p.comprobando || listos === 0 || falta || p.terminada;
  const noImportadas = c ? c.detalle.filter((d) => d.accion === "omitido" || d.accion === "rechazado") : [];
  const i = p.informe;
  return (
    <div className="importar__paso">
      <p>{`${listos} filas listas para importar${resumen.conError > 0 ? `; ${resumen.conError} con error se quedan fuera` : ""}.`}</p>
      {!p.terminada && (
        <>
          {p.comprobando && !c && <p role="status">Comprobando contra los datos de tu cuenta…</p>}
          {c && <Cifras informe={c} simulado />}
          {p.resultado.totalExistencias > 0 && (
            <p>{`Además se cargarán ${p.resultado.totalExistencias} existencias iniciales, con su costo y su asiento contable.`}</p>
          )}
          {noImportadas.length > 0 && (
            <details>
              <summary>Ver qué filas no se importarán y por qué</summary>
              <ul>
                {noImportadas.slice(0, 20).map((d) => (
                  <li key={d.id}>{d.motivo || "Sin detalle"}</li>
                ))}
              </ul>
            </details>
          )}
          {existentes && pregunta && (
            <fieldset className="importar__politica">
              <legend>Qué hacer con lo que ya existe</legend>
              <p>{pregunta.pregunta}</p>
              {(["omitir", "actualizar"] as const).map((v) => (
                <label key={v}>
                  <input
                    type="radio"
                    name="politica"
                    checked={p.politica === v}
                    disabled={p.ocupado || p.comprobando}
                    onChange={() => p.elegirPolitica(v)}
                  />
                  {pregunta[v]}
                </label>
              ))}
              {p.politica === null && <p className="texto-suave">Elige una opción para poder importar.</p>}
            </fieldset>
          )}
          <p className="texto-suave">
            Al importar se guarda en tu cuenta por grupos y queda en el historial, para que puedas deshacerlo
            mientras no hayas vendido ni movido nada con esos datos.
          </p>
        </>
      )}
      <div className="importar__acciones">
        <button type="button" className="boton" disabled={deshabilitado} onClick={() => p.confirmar(true)}>
          Hacer un simulacro (no guarda nada)
        </button>
        <button
          type="button"
          className="boton boton--principal"
          disabled={deshabilitado}
          onClick={() => p.confirmar(false)}
        >
          Importar ahora
        </button>
      </div>
      {i && (
        <section className="importar__estado" aria-live="polite">
          <h3>
            {i.simulado
              ? "Simulacro terminado: no se guardó nada."
              : i.interrumpida
                ? "Se cortó la conexión. Lo que ya se guardó está a salvo."
                : i.yaImportada
                  ? "Este archivo ya se había importado: no se duplicó nada."
                  : "Importación terminada."}
          </h3>
          <Cifras informe={i} simulado={i.simulado} />
          {i.existencias && (
            <p>{`Existencias iniciales: ${i.existencias.creados} cargadas${
              i.existencias.omitidos + i.existencias.rechazados > 0
                ? `, ${i.existencias.omitidos + i.existencias.rechazados} sin cargar`
                : ""
            }.`}</p>
          )}
          {i.bloquesFallidos.length > 0 && (
            <p>
              {i.interrumpida
                ? "Pulsa Continuar para seguir donde quedó; no se repetirá nada de lo ya guardado."
                : `${i.bloquesFallidos.length} grupo(s) de filas no se pudieron guardar: ${i.bloquesFallidos[0]!.motivo}`}
            </p>
          )}
          <div className="importar__acciones">
            {i.interrumpida ? (
              <button
                type="button"
                className="boton boton--principal"
                disabled={p.ocupado}
                onClick={() => p.confirmar(false)}
              >
                Continuar importación
              </button>
            ) : (
              <>
                {!i.simulado && i.omitidos + i.rechazados > 0 && (
                  <button type="button" className="boton" onClick={p.descargarReporte}>
                    Descargar lo que no se importó (CSV)
                  </button>
                )}
                <button type="button" className="boton" onClick={p.reiniciar}>
                  Importar otro archivo
                </button>
              </>
            )}
          </div>
        </section>
      )}
    </div>
  );
}
