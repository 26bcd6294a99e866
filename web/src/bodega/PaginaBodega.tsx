// Ruta /bodega: el mapa de estantes (o la lista), lo sin ubicar, el detalle del estante o producto
// elegido con su kárdex, el panel de escaneo (ubicar o contar) y el diálogo de traslado. Todas las
// cifras de una pintada salen de una sola llamada al núcleo.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { marco, useMarco } from "../marco/estadoMarco";
import { RUTA } from "../marco/rutas";
import { diferenciasConteo, ubicarEnEstantesVacios, vistaBodega, type VistaBodega } from "../nucleo/bodega";
import { buscarPorCodigo } from "../nucleo/codigos";
import { formatearPesos } from "../nucleo/dinero";
import { etiquetaKardex, nuevoId } from "../nucleo/registros";
import type { Bodega, Distribucion } from "../nucleo/registros.tipos";
import { usarSistemaSync } from "../sync/contexto";
import type { SistemaSync } from "../sync/sistema";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisarLectura } from "../ui/avisarLectura";
import { avisar } from "../ui/avisos";
import { BotonEscanear } from "../ui/BotonEscanear";
import {
  bodegaActual,
  encolarTraslado,
  marcarBodegaVieja,
  usarBodegas,
  usarDistribucion,
  usarKardex,
} from "../ui/consultasBodega";
import { LectorTeclado } from "../ui/LectorTeclado";
import { TIPO_ARRASTRE, MapaEstantes, type CargaArrastre } from "../ui/MapaEstantes";
import { EncabezadoPagina, ErrorConsulta, EstadoVacio, MarcadorCarga } from "../ui/piezas";
import { usarProductosBodega, type ProductoBodegaVista } from "../ui/productosBodega";
import { DialogoTraslado, type InicioTraslado } from "./DialogoTraslado";
import { GestionBodegas } from "./GestionBodegas";
import "../ui/dialogo.css";
import "../ui/formulario.css";
import "./bodega.css";

function usarSistemaDelDiseno(): SistemaSync | null {
  try {
    return usarSistemaSync();
  } catch {
    return null;
  }
}

export default function PaginaBodega() {
  const sistema = usarSistemaDelDiseno();
  if (!sistema) return <MarcadorCarga texto="Cargando la bodega" />;
  return <Bodegas sistema={sistema} />;
}

/** Verdadero en pantallas de 1 100 px o menos: el detalle se abre como hoja. */
function usarPantallaAngosta(): boolean {
  const consulta = "(max-width: 1100px)";
  return useSyncExternalStore(
    (o) => {
      const m = window.matchMedia(consulta);
      m.addEventListener("change", o);
      return () => m.removeEventListener("change", o);
    },
    () => window.matchMedia(consulta).matches,
  );
}

const num = (t: string) => Number(t);
const cifra = (t: string) => num(t).toLocaleString("es-CO", { maximumFractionDigits: 4 });

function Bodegas({ sistema }: { sistema: SistemaSync }) {
  const bodegas = usarBodegas(sistema);
  const elegida = useMarco((e) => e.bodegaElegida);
  const [gestion, setGestion] = useState<{ editar?: string } | null>(null);
  if (bodegas.isPending) return <MarcadorCarga texto="Cargando la bodega" />;
  if (bodegas.isError)
    return <ErrorConsulta error={bodegas.error} reintentar={() => void bodegas.refetch()} />;
  const actual = bodegaActual(bodegas.data, elegida);
  const dialogoGestion = gestion && (
    <GestionBodegas
      sistema={sistema}
      bodegas={bodegas.data}
      editarInicial={gestion.editar}
      alCerrar={() => setGestion(null)}
    />
  );
  if (!actual)
    return (
      <>
        <EncabezadoPagina titulo="Bodega" />
        <EstadoVacio
          icono="▦"
          titulo="Empieza creando tu primera bodega"
          texto={
            <>
              <strong>Todavía no tienes bodegas</strong>
              <br />
              Una bodega es el lugar donde guardas la mercancía: el local, un depósito o el carro. Dentro
              tiene estantes, y cada producto se ubica en uno.
            </>
          }
          acciones={
            <button type="button" className="boton boton--principal" onClick={() => setGestion({})}>
              Crear mi primera bodega
            </button>
          }
        />
        {dialogoGestion}
      </>
    );
  return (
    <VistaDeBodega
      sistema={sistema}
      bodegas={bodegas.data}
      actual={actual}
      abrirGestion={(editar) => setGestion({ editar })}
      dialogoGestion={dialogoGestion}
    />
  );
}

interface Conteo {
  productoId: string;
  contado: string;
}

function VistaDeBodega({
  sistema,
  bodegas,
  actual,
  abrirGestion,
  dialogoGestion,
}: {
  sistema: SistemaSync;
  bodegas: Bodega[];
  actual: Bodega;
  abrirGestion: (editar?: string) => void;
  dialogoGestion: ReactNode;
}) {
  const cache = useQueryClient();
  const navegar = useNavigate();
  const { consulta, distribucion } = usarDistribucion(sistema, actual.id);
  const productos = usarProductosBodega(sistema);
  const estanteElegido = useMarco((e) => e.estanteElegido);
  const productoElegido = useMarco((e) => e.productoElegido);
  const [modo, setModo] = useState<"mapa" | "lista">("mapa");
  const [escaneo, setEscaneo] = useState<"ubicar" | "contar">("ubicar");
  const [conteo, setConteo] = useState<Conteo[]>([]);
  const [traslado, fijarTraslado] = useState<InicioTraslado | null>(null);
  const [hoja, setHoja] = useState(false);
  // Abrir el traslado cierra la hoja de detalle: en pantallas angostas quedarían una sobre otra.
  const setTraslado = (t: InicioTraslado | null) => {
    if (t) setHoja(false);
    fijarTraslado(t);
  };
  const [enfocado, setEnfocado] = useState<string | null>(null);
  const angosta = usarPantallaAngosta();
  const guardarConteo = usarAccionUnica();
  const ubicarTodo = usarAccionUnica();

  const activas = bodegas.filter((b) => b.activa);
  const porId = useMemo(() => new Map(productos.map((p) => [p.id, p])), [productos]);
  const vista = useMemo(
    () => (distribucion ? vistaBodega(distribucion, productos) : null),
    [distribucion, productos],
  );

  // Lector de cuña de teclado mientras se ve la vista.
  const leerRef = useRef<(codigo: string) => void>(() => undefined);
  useEffect(() => new LectorTeclado((c) => leerRef.current(c)).conectar(window), []);
  leerRef.current = (codigo: string) => {
    const p = buscarPorCodigo(productos, codigo);
    if (!p) {
      avisarLectura("error");
      avisar(`El código ${codigo} no está en el catálogo.`);
      return;
    }
    avisarLectura("ok");
    if (escaneo === "contar") {
      setConteo((c) =>
        c.some((l) => l.productoId === p.id)
          ? c.map((l) => (l.productoId === p.id ? { ...l, contado: String(num(l.contado || "0") + 1) } : l))
          : [...c, { productoId: p.id, contado: "1" }],
      );
    } else {
      marco.elegirProducto(p.id);
      setHoja(true);
      avisar(`${p.nombre}: ${cifra(vista?.porProducto[p.id]?.enBodega ?? "0")} unidades`);
    }
  };

  if (!distribucion || !vista) {
    if (consulta.isError)
      return <ErrorConsulta error={consulta.error} reintentar={() => void consulta.refetch()} />;
    return <MarcadorCarga texto="Cargando la bodega" />;
  }

  const ocupada = consulta.isPlaceholderData;
  const elegirEstante = (id: string) => {
    marco.elegirEstante(id);
    setHoja(true);
  };
  const elegirProducto = (id: string) => {
    marco.elegirProducto(id);
    setHoja(true);
  };
  const soltar = (estanteId: string, carga: CargaArrastre) => {
    if (carga.bodegaId !== distribucion.bodega.id) return;
    setTraslado({
      productoId: carga.productoId,
      estanteOrigenId: carga.estanteId,
      estanteDestinoId: estanteId,
    });
  };
  const arrastrable = (productoId: string, estanteId: string | null) => ({
    draggable: true,
    onDragStart: (e: React.DragEvent) => {
      e.dataTransfer.setData(TIPO_ARRASTRE, JSON.stringify({ productoId, bodegaId: actual.id, estanteId }));
      e.dataTransfer.effectAllowed = "move";
    },
    ...arrastreTactil(estanteId, (destino) =>
      soltar(destino, { productoId, bodegaId: actual.id, estanteId }),
    ),
  });

  const encabezado = (
    <EncabezadoPagina
      titulo="Bodega"
      acciones={
        <>
          {activas.length > 1 && (
            <select
              aria-label="Bodega"
              value={actual.id}
              onChange={(e) => marco.elegirBodega(e.target.value)}
            >
              {activas.map((b) => (
                <option key={b.id} value={b.id}>
                  {b.nombre}
                </option>
              ))}
            </select>
          )}
          <div role="radiogroup" aria-label="Vista de la bodega" className="bodega-interruptor">
            {(["mapa", "lista"] as const).map((m) => (
              <button
                key={m}
                type="button"
                role="radio"
                aria-checked={modo === m}
                className={`boton ${modo === m ? "boton--principal" : ""}`}
                onClick={() => setModo(m)}
              >
                {m === "mapa" ? "Mapa" : "Lista"}
              </button>
            ))}
          </div>
          <button
            type="button"
            className="boton"
            onClick={() => abrirGestion(distribucion.estantes.length === 0 ? actual.id : undefined)}
          >
            Bodegas y estantes
          </button>
        </>
      }
    />
  );

  if (distribucion.estantes.length === 0)
    return (
      <>
        {encabezado}
        <EstadoVacio
          icono="▤"
          titulo={`${actual.nombre} no tiene estantes todavía`}
          texto="Un estante es un lugar de la bodega: una repisa, una vitrina, una nevera. Arma una cuadrícula (A1, A2, B1...) o agrega estantes sueltos y luego ubica tus productos."
          acciones={
            <button type="button" className="boton boton--principal" onClick={() => abrirGestion(actual.id)}>
              Armar los estantes
            </button>
          }
        />
        {dialogoGestion}
      </>
    );

  const resumen = diferenciasConteo(distribucion, conteo);
  const guardar = () =>
    guardarConteo.ejecutar(async () => {
      try {
        await sistema.sincronizador.encolar(
          "inventario.contar",
          {
            bodegaId: actual.id,
            lineas: resumen.lineas.map((l) => ({ productoId: l.productoId, cantidad: l.contado })),
            motivo: "Conteo desde Bodega",
          },
          nuevoId(),
        );
        setConteo([]);
        void marcarBodegaVieja(cache);
        avisar("Conteo guardado. Las diferencias quedan como ajustes en el kardex.");
      } catch {
        avisar("No se pudo guardar el conteo. Inténtalo otra vez.");
      }
    });
  const ubicarVacios = () =>
    ubicarTodo.ejecutar(async () => {
      for (const t of ubicarEnEstantesVacios(distribucion))
        await encolarTraslado(sistema, {
          productoId: t.productoId,
          bodegaOrigenId: actual.id,
          estanteOrigenId: null,
          bodegaDestinoId: actual.id,
          estanteDestinoId: t.estanteDestinoId,
          cantidad: t.cantidad,
          creadoEn: new Date().toISOString(),
        });
      avisar("Traslado guardado. Si no hay internet, se envía solo al volver la conexión.");
    });

  const detalle = (
    <PanelDetalle
      sistema={sistema}
      distribucion={distribucion}
      vista={vista}
      porId={porId}
      estanteId={estanteElegido}
      productoId={productoElegido}
      arrastrable={arrastrable}
      alTrasladar={setTraslado}
      alPedir={() => navegar(RUTA.compras.ruta)}
      enfocado={enfocado}
      setEnfocado={setEnfocado}
    />
  );
  const codigoElegido = distribucion.estantes.find((e) => e.id === estanteElegido)?.codigo;
  return (
    <div className="bodega" aria-busy={ocupada}>
      {encabezado}
      <div className="bodega__cuerpo">
        <div className="bodega__principal">
          <section className="bodega-ficha" aria-label="Escaneo">
            <div className="bodega-fila">
              <div role="radiogroup" aria-label="Qué hace el escaneo" className="bodega-interruptor">
                {(["ubicar", "contar"] as const).map((m) => (
                  <button
                    key={m}
                    type="button"
                    role="radio"
                    aria-checked={escaneo === m}
                    className={`boton ${escaneo === m ? "boton--principal" : ""}`}
                    onClick={() => setEscaneo(m)}
                  >
                    {m === "ubicar" ? "Ubicar" : "Contar inventario"}
                  </button>
                ))}
              </div>
              <BotonEscanear alLeer={(c) => leerRef.current(c)} />
            </div>
            {escaneo === "contar" && (
              <section className="bodega-conteo" aria-label="Conteo en curso">
                <h2>
                  Conteo en curso <span className="texto-suave">cada lectura suma una unidad</span>
                </h2>
                {conteo.length === 0 ? (
                  <p className="texto-suave">Escanea los productos para empezar a contar.</p>
                ) : (
                  <table className="bodega-tabla">
                    <thead>
                      <tr>
                        <th>Producto</th>
                        <th>Sistema</th>
                        <th>Contado</th>
                        <th>Diferencia</th>
                      </tr>
                    </thead>
                    <tbody>
                      {resumen.lineas.map((l, i) => {
                        const nombre = porId.get(l.productoId)?.nombre ?? l.productoId;
                        return (
                          <tr key={l.productoId}>
                            <td>{nombre}</td>
                            <td>{l.sistema}</td>
                            <td>
                              <input
                                aria-label={`Contado de ${nombre}`}
                                inputMode="numeric"
                                value={conteo[i]?.contado ?? ""}
                                onChange={(e) =>
                                  setConteo((c) =>
                                    c.map((x) =>
                                      x.productoId === l.productoId ? { ...x, contado: e.target.value } : x,
                                    ),
                                  )
                                }
                              />
                            </td>
                            <td>{l.diferencia}</td>
                          </tr>
                        );
                      })}
                    </tbody>
                  </table>
                )}
                <div className="bodega-fila">
                  <button
                    type="button"
                    className="boton boton--principal"
                    disabled={conteo.length === 0 || guardarConteo.ocupado}
                    onClick={() => void guardar()}
                  >
                    {resumen.aplicar ? "Aplicar conteo" : "Guardar conteo"}
                  </button>
                  <button type="button" className="boton" onClick={() => setConteo([])}>
                    Empezar de nuevo
                  </button>
                </div>
              </section>
            )}
          </section>

          {modo === "mapa" ? (
            <section
              className="bodega-ficha"
              aria-label="Cada celda es un estante"
              data-tutorial="bodega-mapa"
            >
              <h2>
                Cada celda es un estante <span className="texto-suave">el relleno es cuánto queda</span>
              </h2>
              <p className="texto-suave">
                Vacío, bien, o por agotarse (parpadea en rojo). Arrastra un producto para moverlo.
              </p>
              <MapaEstantes
                etiqueta={`Mapa de ${actual.nombre}`}
                celdas={vista.celdas}
                etiquetasFilas={vista.etiquetasFilas}
                columnas={distribucion.bodega.columnas}
                elegido={estanteElegido}
                alElegir={elegirEstante}
                alSoltar={soltar}
              />
              {vista.sueltos.length > 0 && (
                <div role="group" aria-label="Estantes sueltos" className="bodega-sueltos">
                  <h3>Estantes sueltos</h3>
                  {vista.sueltos.map((s) => (
                    <button
                      key={s.estanteId}
                      type="button"
                      data-estante-id={s.estanteId}
                      className={`boton ${s.estanteId === estanteElegido ? "boton--principal" : ""}`}
                      onClick={() => elegirEstante(s.estanteId)}
                      onDragOver={(e) => {
                        if (!e.dataTransfer.types.includes(TIPO_ARRASTRE)) return;
                        e.preventDefault();
                        e.currentTarget.classList.add(CLASE_SOBRE);
                      }}
                      onDragLeave={(e) => e.currentTarget.classList.remove(CLASE_SOBRE)}
                      onDrop={(e) => {
                        e.currentTarget.classList.remove(CLASE_SOBRE);
                        try {
                          const c = JSON.parse(e.dataTransfer.getData(TIPO_ARRASTRE)) as CargaArrastre;
                          e.preventDefault();
                          soltar(s.estanteId, c);
                        } catch {
                          // no era un producto
                        }
                      }}
                    >
                      {s.codigo} · {s.productos === 0 ? "vacío" : `${s.productos} prod.`}
                    </button>
                  ))}
                </div>
              )}
            </section>
          ) : (
            <ListaBodega vista={vista} porId={porId} alElegir={elegirProducto} />
          )}

          {vista.sinUbicar.length > 0 && (
            <section className="bodega-ficha" aria-label="Sin ubicar">
              <h2>
                Sin ubicar <span className="texto-suave">están en la bodega, pero sin estante</span>
              </h2>
              <p className="texto-suave">Arrástralos a un estante o tócalos para elegir dónde guardarlos.</p>
              <ul className="bodega-sin-ubicar">
                {vista.sinUbicar.map((s) => (
                  <li key={s.productoId}>
                    <button
                      type="button"
                      className="boton"
                      {...arrastrable(s.productoId, null)}
                      onClick={() =>
                        setTraslado({ productoId: s.productoId, estanteOrigenId: null, desdeSinUbicar: true })
                      }
                    >
                      {porId.get(s.productoId)?.nombre ?? s.productoId} · {cifra(s.cantidad)}
                    </button>
                  </li>
                ))}
              </ul>
              {vista.hayEstanteVacio && (
                <button
                  type="button"
                  className="boton boton--principal"
                  disabled={ubicarTodo.ocupado}
                  onClick={() => void ubicarVacios()}
                >
                  Ubicar en estantes vacíos
                </button>
              )}
            </section>
          )}
        </div>
        {!angosta && <aside className="bodega__detalle bodega-ficha">{detalle}</aside>}
      </div>
      {angosta && (
        <Dialogo.Root open={hoja && Boolean(estanteElegido || productoElegido)} onOpenChange={setHoja}>
          <Dialogo.Portal>
            <Dialogo.Overlay className="dialogo-fondo" />
            <Dialogo.Content className="bodega-hoja" aria-describedby={undefined}>
              <div className="bodega-fila bodega-fila--entre">
                <Dialogo.Title>
                  {!productoElegido && codigoElegido ? `Estante ${codigoElegido}` : "Detalle"}
                </Dialogo.Title>
                <Dialogo.Close className="boton">Cerrar</Dialogo.Close>
              </div>
              {detalle}
            </Dialogo.Content>
          </Dialogo.Portal>
        </Dialogo.Root>
      )}
      {traslado && (
        <DialogoTraslado
          sistema={sistema}
          distribucion={distribucion}
          vista={vista}
          bodegas={bodegas}
          productos={productos}
          inicio={traslado}
          alCerrar={() => setTraslado(null)}
        />
      )}
      {dialogoGestion}
    </div>
  );
}

const CLASE_SOBRE = "bodega-sobre";

/**
 * Arrastre con el dedo o el lápiz: el arrastrar y soltar del navegador no funciona al tacto, así que
 * se sigue el puntero y se suelta sobre el estante que quede debajo (`data-estante-id`). El resaltado
 * se pone directo en el elemento, sin volver a pintar la vista en cada movimiento.
 */
function arrastreTactil(estanteId: string | null, alSoltar: (destino: string) => void) {
  const bajo = (x: number, y: number) =>
    document.elementFromPoint(x, y)?.closest<HTMLElement>("[data-estante-id]") ?? null;
  let activo = false;
  let movido = false;
  let resaltado: HTMLElement | null = null;
  const resaltar = (el: HTMLElement | null) => {
    if (el === resaltado) return;
    resaltado?.classList.remove(CLASE_SOBRE);
    el?.classList.add(CLASE_SOBRE);
    resaltado = el;
  };
  return {
    onPointerDown: (e: React.PointerEvent) => {
      if (e.pointerType === "mouse") return;
      activo = true;
      movido = false;
      e.currentTarget.setPointerCapture(e.pointerId);
    },
    onPointerMove: (e: React.PointerEvent) => {
      if (!activo) return;
      movido = true;
      resaltar(bajo(e.clientX, e.clientY));
    },
    onPointerUp: (e: React.PointerEvent) => {
      if (!activo) return;
      activo = false;
      resaltar(null);
      const destino = bajo(e.clientX, e.clientY)?.dataset.estanteId;
      if (movido && destino && destino !== estanteId) {
        e.preventDefault();
        alSoltar(destino);
      }
    },
    onPointerCancel: () => {
      activo = false;
      resaltar(null);
    },
    style: { touchAction: "none" as const },
  };
}

const ALTO_FILA = 56;
const FILAS_EXTRA = 6;

function ListaBodega({
  vista,
  porId,
  alElegir,
}: {
  vista: VistaBodega;
  porId: Map<string, ProductoBodegaVista>;
  alElegir: (id: string) => void;
}) {
  const caja = useRef<HTMLDivElement>(null);
  const [arriba, setArriba] = useState(0);
  const [alto, setAlto] = useState(ALTO_FILA * 10);
  useEffect(() => {
    const el = caja.current;
    if (!el) return;
    const medir = () => setAlto(el.clientHeight || ALTO_FILA * 10);
    medir();
    const o = new ResizeObserver(medir);
    o.observe(el);
    return () => o.disconnect();
  }, []);
  if (vista.lista.length === 0)
    return <p className="bodega-ficha texto-suave">Esta bodega todavía no tiene productos.</p>;
  const desde = Math.max(0, Math.floor(arriba / ALTO_FILA) - FILAS_EXTRA);
  const hasta = Math.min(vista.lista.length, Math.ceil((arriba + alto) / ALTO_FILA) + FILAS_EXTRA);
  return (
    <section className="bodega-ficha" aria-label="Productos en bodega">
      <div
        role="table"
        aria-label="Productos en bodega"
        aria-rowcount={vista.lista.length + 1}
        className="bodega-lista"
      >
        <div role="rowgroup">
          <div role="row" className="bodega-lista__fila bodega-lista__fila--cabeza">
            {["Producto", "Estante", "En bodega", "Mínimo", "Estado"].map((c) => (
              <span role="columnheader" key={c}>
                {c}
              </span>
            ))}
          </div>
        </div>
        <div
          role="rowgroup"
          ref={caja}
          className="bodega-lista__cuerpo"
          onScroll={(e) => setArriba(e.currentTarget.scrollTop)}
        >
          <div style={{ height: vista.lista.length * ALTO_FILA, position: "relative" }}>
            {vista.lista.slice(desde, hasta).map((f, k) => (
              <div
                role="row"
                aria-rowindex={desde + k + 2}
                key={f.productoId}
                tabIndex={0}
                className="bodega-lista__fila"
                style={{
                  position: "absolute",
                  top: (desde + k) * ALTO_FILA,
                  height: ALTO_FILA,
                  left: 0,
                  right: 0,
                }}
                onClick={() => alElegir(f.productoId)}
                onKeyDown={(e) => e.key === "Enter" && alElegir(f.productoId)}
              >
                <span role="cell">{porId.get(f.productoId)?.nombre ?? f.productoId}</span>
                <span role="cell">{f.estantes}</span>
                <span role="cell">{cifra(f.enBodega)}</span>
                <span role="cell">{cifra(f.minimo)}</span>
                <span
                  role="cell"
                  className={`bodega-estado bodega-estado--${f.estado === "Bien" ? "bien" : "mal"}`}
                >
                  {f.estado}
                </span>
              </div>
            ))}
          </div>
        </div>
      </div>
    </section>
  );
}

function PanelDetalle({
  sistema,
  distribucion,
  vista,
  porId,
  estanteId,
  productoId,
  arrastrable,
  alTrasladar,
  alPedir,
  enfocado,
  setEnfocado,
}: {
  /** El producto enfocado del estante: vive fuera del panel para que la hoja y el lateral lo compartan. */
  enfocado: string | null;
  setEnfocado: (id: string | null) => void;
  sistema: SistemaSync;
  distribucion: Distribucion;
  vista: VistaBodega;
  porId: Map<string, ProductoBodegaVista>;
  estanteId: string | null;
  productoId: string | null;
  arrastrable: (productoId: string, estanteId: string | null) => object;
  alTrasladar: (t: InicioTraslado) => void;
  alPedir: () => void;
}) {
  const estante = distribucion.estantes.find((e) => e.id === estanteId);
  const contenido = estante ? vista.contenidos[estante.id] : undefined;
  const foco =
    productoId ??
    (contenido?.productos.some((p) => p.productoId === enfocado)
      ? enfocado
      : contenido?.productos[0]?.productoId) ??
    null;
  const kardex = usarKardex(sistema, foco);
  const nombre = (id: string) => porId.get(id)?.nombre ?? id;
  const bodega = distribucion.bodega.nombre;

  const historial = foco && (
    <div className="bodega-historial">
      <h4>Traslados</h4>
      {kardex.isPending ? (
        <p className="texto-suave">
          {kardex.fetchStatus === "paused" ? "El historial se carga al volver la conexión." : "Cargando…"}
        </p>
      ) : (
        <Movimientos
          lista={(kardex.data ?? []).filter((m) => m.tipo === "traslado")}
          vacio="Todavía no hay traslados de este producto."
        />
      )}
      <h4>Kardex reciente</h4>
      {!kardex.isPending && (
        <Movimientos lista={(kardex.data ?? []).filter((m) => m.tipo !== "traslado").slice(0, 5)} vacio="" />
      )}
    </div>
  );

  if (productoId) {
    const p = vista.porProducto[productoId];
    return (
      <div className="bodega-detalle">
        <span className="texto-suave">Dónde está</span>
        <h3>{nombre(productoId)}</h3>
        <p>{`${cifra(p?.enBodega ?? "0")} unidades en ${bodega}`}</p>
        <ul className="bodega-detalle__lineas">
          {(p?.estantes ?? []).map((e) => (
            <li key={e.estanteId}>
              <span>{`Estante ${distribucion.estantes.find((x) => x.id === e.estanteId)?.codigo ?? ""}`}</span>
              <span>{cifra(e.cantidad)}</span>
              <button
                type="button"
                className="boton"
                onClick={() => alTrasladar({ productoId, estanteOrigenId: e.estanteId })}
              >
                Mover
              </button>
            </li>
          ))}
          {num(p?.sinUbicar ?? "0") > 0 && (
            <li>
              <span>Sin ubicar</span>
              <span>{cifra(p!.sinUbicar)}</span>
              <button
                type="button"
                className="boton"
                onClick={() => alTrasladar({ productoId, estanteOrigenId: null, desdeSinUbicar: true })}
              >
                Ubicar
              </button>
            </li>
          )}
        </ul>
        {historial}
      </div>
    );
  }
  if (!estante)
    return (
      <div className="bodega-detalle">
        <h3>Elige un estante</h3>
        <p className="texto-suave">
          Toca un estante del mapa para ver qué hay, moverlo o ubicar productos aquí.
        </p>
      </div>
    );
  const focoP = foco ? porId.get(foco) : undefined;
  const bajo = focoP ? num(focoP.stock) < num(focoP.stockMinimo) : false;
  const estanteBajo = (contenido?.productos ?? []).some((x) => {
    const q = porId.get(x.productoId);
    return q ? num(q.stock) < num(q.stockMinimo) : false;
  });
  const nivel = contenido?.nivel ?? 0;
  return (
    <div className="bodega-detalle">
      <span className="texto-suave">{`Estante ${estante.codigo} · ${bodega}`}</span>
      <h3>{foco ? nombre(foco) : "Estante vacío"}</h3>
      {!contenido || contenido.productos.length === 0 ? (
        <p className="texto-suave">Aquí cabe un producto. Arrastra uno o usa &quot;Ubicar aquí&quot;.</p>
      ) : (
        <>
          <ul className="bodega-detalle__lineas">
            {contenido.productos.map((x) => (
              <li key={x.productoId}>
                <button
                  type="button"
                  className="boton boton--texto"
                  {...arrastrable(x.productoId, estante.id)}
                  onClick={() => setEnfocado(x.productoId)}
                >
                  {nombre(x.productoId)}
                </button>
                <span>{cifra(x.cantidad)}</span>
                <button
                  type="button"
                  className="boton"
                  onClick={() => alTrasladar({ productoId: x.productoId, estanteOrigenId: estante.id })}
                >
                  Trasladar
                </button>
              </li>
            ))}
          </ul>
          {focoP && (
            <p>
              {formatearPesos(focoP.precio)} · {focoP.categoria}
            </p>
          )}
          <div
            className={`bodega-medidor ${estanteBajo ? "bodega-medidor--bajo" : ""}`}
            role="img"
            aria-label={`Nivel del estante: ${Math.round(nivel * 100)} %`}
          >
            {Array.from({ length: 24 }, (_, i) => (
              <span key={i} className={i < (contenido.segmentos ?? 0) ? "lleno" : ""} />
            ))}
          </div>
          {focoP && (
            <p className={bajo || num(focoP.stock) < 0 ? "bodega-estado--mal" : "bodega-estado--bien"}>
              {num(focoP.stock) < 0
                ? "Stock negativo: se vendió más de lo que había. Registra la compra o haz un ajuste para cuadrarlo."
                : bajo
                  ? `Por debajo del mínimo (${cifra(focoP.stockMinimo)}). Conviene pedir hoy.`
                  : `Por encima del mínimo (${cifra(focoP.stockMinimo)}).`}
            </p>
          )}
          {historial}
        </>
      )}
      <div className="bodega-fila">
        <button
          type="button"
          className="boton"
          onClick={() =>
            alTrasladar({
              productoId: null,
              estanteOrigenId: null,
              desdeSinUbicar: true,
              estanteDestinoId: estante.id,
            })
          }
        >
          Ubicar aquí
        </button>
        {bajo && (
          <button type="button" className="boton" onClick={alPedir}>
            Pedir al proveedor
          </button>
        )}
      </div>
    </div>
  );
}

function Movimientos({ lista, vacio }: { lista: { id: string; efecto: string }[]; vacio: string }) {
  if (lista.length === 0) return vacio ? <p className="texto-suave">{vacio}</p> : null;
  return (
    <ul className="bodega-movimientos">
      {lista.map((m) => (
        <li key={m.id}>
          <span>{etiquetaKardex(m as Parameters<typeof etiquetaKardex>[0])}</span>
          <span>{`${num(m.efecto) > 0 ? "+" : ""}${cifra(m.efecto)}`}</span>
        </li>
      ))}
    </ul>
  );
}
