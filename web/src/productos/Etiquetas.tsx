// Vista de etiquetas: elegir productos y copias, el tamaño del papel, asignar un código interno a
// quien no tiene, ver las páginas e imprimirlas al tamaño de página del diseño, sin margen.
import { useMemo, useState } from "react";
import { hojaEtiquetas, type DisenoEtiqueta } from "../nucleo/documentos";
import { ErrorApi } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { avisar } from "../ui/avisos";
import { reservarCodigoInterno } from "../ui/codigoInterno";
import { imprimirPagina } from "../ui/impresion";
import { EncabezadoPagina, ErrorConsulta, MarcadorCarga } from "../ui/piezas";
import { cuerpoDe, usarGuardarProducto, usarListaGestion } from "./consultas";
import { compararEspanol, type ProductoGestion } from "./lista";
import "../ui/formulario.css";
import "./etiquetas.css";

const DISENOS: { id: DisenoEtiqueta; nombre: string }[] = [
  { id: "rollo", nombre: "Rollo 50 x 30 mm" },
  { id: "a4", nombre: "Hoja A4 (3 x 7)" },
];

const copiasDe = (v: string | undefined): number => {
  const n = Math.floor(Number(v));
  return Number.isFinite(n) && n > 0 ? n : 0;
};

function FilaEtiqueta({
  p,
  copias,
  alCambiar,
  alGenerar,
}: {
  p: ProductoGestion;
  copias: string;
  alCambiar: (c: string) => void;
  alGenerar: () => Promise<void>;
}) {
  const [generando, setGenerando] = useState(false);
  const conCodigo = Boolean(p.codigoBarras);
  return (
    <li className="etiquetas-lista__fila">
      <label className="etiquetas-lista__producto">
        <input
          type="checkbox"
          checked={copiasDe(copias) > 0}
          disabled={!conCodigo}
          onChange={(e) => alCambiar(e.target.checked ? "1" : "0")}
        />
        <span>{p.nombre}</span>
        {conCodigo && <span className="texto-suave">{p.codigoBarras}</span>}
      </label>
      {conCodigo ? (
        <input
          type="number"
          min={0}
          step={1}
          className="entrada etiquetas-lista__copias"
          aria-label={`Copias de ${p.nombre}`}
          value={copias}
          onChange={(e) => alCambiar(e.target.value)}
        />
      ) : (
        <button
          type="button"
          className="boton"
          disabled={generando}
          onClick={() => {
            setGenerando(true);
            void alGenerar().finally(() => setGenerando(false));
          }}
        >
          Generar código
        </button>
      )}
    </li>
  );
}

export function Etiquetas({ sistema }: { sistema: SistemaSync }) {
  const consulta = usarListaGestion(sistema);
  const guardar = usarGuardarProducto(sistema);
  const [diseno, setDiseno] = useState<DisenoEtiqueta>("rollo");
  const [copias, setCopias] = useState<Record<string, string>>({});
  const [imprimiendo, setImprimiendo] = useState(false);
  const activos = useMemo(
    () =>
      (consulta.data?.productos ?? [])
        .filter((p) => p.activo)
        .sort((a, b) => compararEspanol(a.nombre, b.nombre)),
    [consulta.data],
  );
  const seleccion = activos
    .filter((p) => p.codigoBarras && copiasDe(copias[p.id]) > 0)
    .map((p) => ({
      nombre: p.nombre,
      codigoBarras: p.codigoBarras!,
      precio: p.precio,
      copias: copiasDe(copias[p.id]),
    }));
  // La hoja se rearma solo cuando cambia lo elegido (no con cada lista nueva con lo mismo).
  const claveSeleccion = JSON.stringify(seleccion);
  const hoja = useMemo(() => {
    const elegidas = JSON.parse(claveSeleccion) as typeof seleccion;
    return elegidas.length ? hojaEtiquetas(elegidas, diseno) : null;
  }, [claveSeleccion, diseno]);

  const generar = async (p: ProductoGestion) => {
    try {
      const codigo = await reservarCodigoInterno(sistema.api);
      await guardar(cuerpoDe(p, { codigoBarras: codigo }), p.id);
      avisar("Código interno asignado");
    } catch (e) {
      avisar(e instanceof ErrorApi && e.message ? e.message : "No pudimos asignar el código.");
    }
  };
  const imprimir = async () => {
    if (!hoja) return;
    setImprimiendo(true);
    try {
      await imprimirPagina(hoja.html);
    } finally {
      setImprimiendo(false);
    }
  };

  let cuerpo;
  if (consulta.isPending) cuerpo = <MarcadorCarga texto="Cargando productos" />;
  else if (consulta.isError)
    cuerpo = <ErrorConsulta error={consulta.error} reintentar={() => void consulta.refetch()} />;
  else
    cuerpo = (
      <div className="etiquetas">
        <div className="etiquetas__controles">
          <fieldset className="etiquetas__diseno">
            <legend>Tamaño de la etiqueta</legend>
            {DISENOS.map((d) => (
              <label key={d.id}>
                <input
                  type="radio"
                  name="diseno"
                  checked={diseno === d.id}
                  onChange={() => setDiseno(d.id)}
                />
                {d.nombre}
              </label>
            ))}
          </fieldset>
          <div className="etiquetas__botones">
            <button
              type="button"
              className="boton"
              onClick={() =>
                setCopias(Object.fromEntries(activos.filter((p) => p.codigoBarras).map((p) => [p.id, "1"])))
              }
            >
              Una de cada producto
            </button>
            <button type="button" className="boton" onClick={() => setCopias({})}>
              Quitar selección
            </button>
          </div>
          {activos.length === 0 ? (
            <p>Aún no tienes productos.</p>
          ) : (
            <ul className="etiquetas-lista" aria-label="Productos">
              {activos.map((p) => (
                <FilaEtiqueta
                  key={p.id}
                  p={p}
                  copias={copias[p.id] ?? "0"}
                  alCambiar={(c) => setCopias((s) => ({ ...s, [p.id]: c }))}
                  alGenerar={() => generar(p)}
                />
              ))}
            </ul>
          )}
        </div>
        {hoja && (
          <iframe
            className={`etiquetas__vista etiquetas__vista--${diseno}`}
            title="Vista previa de las etiquetas"
            srcDoc={hoja.html}
            onLoad={(e) => {
              // Las páginas se achican al ancho del marco y el marco toma su alto: sin barras propias.
              const marco = e.currentTarget;
              const raiz = marco.contentDocument?.documentElement;
              if (!raiz) return;
              const escala = Math.min(1, (marco.clientWidth - 4) / raiz.scrollWidth);
              raiz.style.zoom = String(escala);
              marco.style.height = `${Math.ceil(raiz.scrollHeight * escala) + 4}px`;
            }}
          />
        )}
      </div>
    );

  return (
    <div className="pagina-productos">
      <EncabezadoPagina
        titulo="Etiquetas"
        descripcion="Elige los productos, cuántas etiquetas quieres de cada uno y el tamaño del papel."
        acciones={
          <button
            type="button"
            className="boton boton--principal"
            disabled={!hoja || imprimiendo}
            onClick={() => void imprimir()}
          >
            Imprimir
          </button>
        }
      />
      {cuerpo}
    </div>
  );
}
