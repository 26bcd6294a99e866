// Diálogo "Trasladar existencias": producto, origen, cantidad, bodega y estante de destino, nota y
// el antes y después. La revisión y las cifras salen del núcleo; confirmar encola el traslado y lo
// superpone al instante.
import * as Dialogo from "@radix-ui/react-dialog";
import { useQuery } from "@tanstack/react-query";
import { useMemo, useState } from "react";
import { revisarTraslado, type VistaBodega } from "../nucleo/bodega";
import { buscarPorCodigo } from "../nucleo/codigos";
import type { Bodega, Distribucion } from "../nucleo/registros.tipos";
import { normalizarBusqueda } from "../nucleo/texto";
import type { SistemaSync } from "../sync/sistema";
import { usarAccionUnica } from "../ui/accionUnica";
import { avisar } from "../ui/avisos";
import { BotonEscanear } from "../ui/BotonEscanear";
import { claveDistribucion, encolarTraslado, leerDistribucion } from "../ui/consultasBodega";
import type { ProductoBodegaVista } from "../ui/productosBodega";
import "../ui/dialogo.css";

export interface InicioTraslado {
  productoId: string | null;
  /** undefined: nadie dio el origen (se toma el primer estante del producto). */
  estanteOrigenId?: string | null;
  desdeSinUbicar?: boolean;
  estanteDestinoId?: string | null;
  bodegaDestinoId?: string;
}

/** El origen cuando nadie lo dio: lo sin ubicar si se abrió desde ahí y hay, si no su primer estante. */
function origenPorOmision(v: VistaBodega, productoId: string | null, desdeSinUbicar: boolean): string | null {
  const p = productoId ? v.porProducto[productoId] : undefined;
  if (!p) return null;
  if (desdeSinUbicar && Number(p.sinUbicar) > 0) return null;
  return p.estantes[0]?.estanteId ?? null;
}

export function DialogoTraslado({
  sistema,
  distribucion,
  vista,
  bodegas,
  productos,
  inicio,
  alCerrar,
}: {
  sistema: SistemaSync;
  distribucion: Distribucion;
  vista: VistaBodega;
  bodegas: readonly Bodega[];
  productos: readonly ProductoBodegaVista[];
  inicio: InicioTraslado;
  alCerrar: () => void;
}) {
  const bodega = distribucion.bodega;
  const activas = bodegas.filter((b) => b.activa);
  const [productoId, setProductoId] = useState<string | null>(inicio.productoId);
  const [origen, setOrigen] = useState<string | null>(() =>
    inicio.estanteOrigenId !== undefined
      ? inicio.estanteOrigenId
      : origenPorOmision(vista, inicio.productoId, inicio.desdeSinUbicar ?? false),
  );
  const [cantidad, setCantidad] = useState("");
  const [bodegaDestino, setBodegaDestino] = useState(inicio.bodegaDestinoId ?? bodega.id);
  const [destino, setDestino] = useState<string | null>(inicio.estanteDestinoId ?? null);
  const [nota, setNota] = useState("");
  const [intentado, setIntentado] = useState(false);
  const [buscaProducto, setBuscaProducto] = useState("");
  const [buscaEstante, setBuscaEstante] = useState("");
  const { ocupado, ejecutar } = usarAccionUnica();

  const otra = bodegaDestino !== bodega.id;
  const destinoConsulta = useQuery({
    queryKey: claveDistribucion(bodegaDestino),
    queryFn: () => leerDistribucion(sistema, bodegaDestino),
    enabled: otra,
  });
  const distDestino = otra
    ? destinoConsulta.data
      ? sistema.pendientes.proyectarTraslados(destinoConsulta.data)
      : null
    : distribucion;
  // Un estante elegido que no existe en la bodega de destino se olvida.
  const destinoValido =
    destino && distDestino && !distDestino.estantes.some((e) => e.id === destino) ? null : destino;

  const nombreDe = useMemo(() => new Map(productos.map((p) => [p.id, p.nombre])), [productos]);
  const conExistencias = distribucion.existencias.filter((x) => Number(x.cantidad) > 0);
  const ofrecidos = conExistencias.filter((x) =>
    normalizarBusqueda(nombreDe.get(x.productoId) ?? "").includes(normalizarBusqueda(buscaProducto)),
  );
  const revision = revisarTraslado(
    {
      productoId,
      estanteOrigenId: origen,
      cantidad,
      bodegaDestinoId: bodegaDestino,
      estanteDestinoId: destinoValido,
    },
    distribucion,
    distDestino,
  );
  const mostrarError = intentado || cantidad !== "";
  const delProducto = productoId ? vista.porProducto[productoId] : undefined;
  const estantesProducto = delProducto?.estantes ?? [];
  const sinUbicar = Number(delProducto?.sinUbicar ?? 0);
  const codigoDe = (d: Distribucion | null, id: string) => d?.estantes.find((e) => e.id === id)?.codigo ?? "";
  const estantesDestino = (distDestino?.estantes ?? [])
    .filter((e) => otra || e.id !== origen)
    .filter((e) => normalizarBusqueda(e.codigo).includes(normalizarBusqueda(buscaEstante)));

  const elegirProducto = (id: string | null) => {
    setProductoId(id);
    setOrigen(origenPorOmision(vista, id, inicio.desdeSinUbicar ?? false));
    setCantidad("");
  };
  const alEscanear = (codigo: string) => {
    const candidatos = conExistencias
      .map((x) => productos.find((p) => p.id === x.productoId))
      .filter((p): p is ProductoBodegaVista => Boolean(p));
    const p = buscarPorCodigo(candidatos, codigo);
    if (!p) return avisar("Ese código no corresponde a un producto con existencias en esta bodega.");
    elegirProducto(p.id);
  };
  const confirmar = () =>
    ejecutar(async () => {
      setIntentado(true);
      if (revision.error || !productoId) return;
      const n = nota.trim();
      await encolarTraslado(sistema, {
        productoId,
        bodegaOrigenId: bodega.id,
        estanteOrigenId: origen,
        bodegaDestinoId: bodegaDestino,
        estanteDestinoId: destinoValido,
        cantidad: revision.cantidad,
        ...(n ? { nota: n } : {}),
        creadoEn: new Date().toISOString(),
      });
      try {
        navigator.vibrate?.(40);
      } catch {
        // sin vibración
      }
      avisar("Traslado guardado. Si no hay internet, se envía solo al volver la conexión.");
      alCerrar();
    });

  const nombreProducto = productoId ? (nombreDe.get(productoId) ?? "") : "";
  return (
    <Dialogo.Root open onOpenChange={(a) => !a && alCerrar()}>
      <Dialogo.Portal>
        <Dialogo.Overlay className="dialogo-fondo" />
        <Dialogo.Content className="dialogo bodega-traslado">
          <Dialogo.Title>Trasladar existencias</Dialogo.Title>
          <Dialogo.Description className="texto-suave">
            Muévelas a otro estante o a otra bodega. Queda en el kardex.
          </Dialogo.Description>
          <form
            className="bodega-traslado__form"
            onSubmit={(e) => {
              e.preventDefault();
              void confirmar();
            }}
          >
            <fieldset className="campo-gestion">
              <label htmlFor="traslado-producto">Producto</label>
              <div className="bodega-fila">
                <input
                  type="search"
                  aria-label="Busca por nombre"
                  placeholder="Busca por nombre"
                  value={buscaProducto}
                  onChange={(e) => setBuscaProducto(e.target.value)}
                />
                <BotonEscanear alLeer={alEscanear} />
              </div>
              {ofrecidos.length === 0 ? (
                <p className="texto-suave">No hay productos con existencias.</p>
              ) : (
                <select
                  id="traslado-producto"
                  value={productoId ?? ""}
                  onChange={(e) => elegirProducto(e.target.value || null)}
                >
                  <option value="">Elige un producto</option>
                  {ofrecidos.map((x) => (
                    <option key={x.productoId} value={x.productoId}>
                      {nombreDe.get(x.productoId) ?? x.productoId}
                    </option>
                  ))}
                </select>
              )}
              <span className="campo-gestion__ayuda">Solo los que tienen existencias en esta bodega.</span>
            </fieldset>
            {!productoId ? (
              <p className="texto-suave">Elige o escanea un producto para empezar.</p>
            ) : (
              <>
                <div className="campo-gestion">
                  <label htmlFor="traslado-origen">Sale de</label>
                  <select
                    id="traslado-origen"
                    value={origen ?? ""}
                    onChange={(e) => setOrigen(e.target.value || null)}
                  >
                    {estantesProducto.map((u) => (
                      <option key={u.estanteId} value={u.estanteId}>
                        {`Estante ${codigoDe(distribucion, u.estanteId)} (${Number(u.cantidad).toLocaleString("es-CO")})`}
                      </option>
                    ))}
                    {sinUbicar > 0 && (
                      <option value="">{`Sin ubicar (${sinUbicar.toLocaleString("es-CO")})`}</option>
                    )}
                  </select>
                </div>
                <div className="campo-gestion">
                  <label htmlFor="traslado-cantidad">Cantidad</label>
                  <div className="bodega-fila">
                    <input
                      id="traslado-cantidad"
                      inputMode="decimal"
                      autoComplete="off"
                      value={cantidad}
                      aria-invalid={mostrarError && Boolean(revision.error)}
                      onChange={(e) => setCantidad(e.target.value)}
                    />
                    <button type="button" className="boton" onClick={() => setCantidad(revision.disponible)}>
                      Trasladar todo
                    </button>
                  </div>
                  <span className="campo-gestion__ayuda">{`Disponible en el origen: ${revision.disponible}`}</span>
                </div>
                {activas.length > 1 && (
                  <div className="campo-gestion">
                    <label htmlFor="traslado-bodega">Bodega destino</label>
                    <select
                      id="traslado-bodega"
                      value={bodegaDestino}
                      onChange={(e) => {
                        setBodegaDestino(e.target.value);
                        setDestino(null);
                      }}
                    >
                      {activas.map((b) => (
                        <option key={b.id} value={b.id}>
                          {b.nombre}
                        </option>
                      ))}
                    </select>
                  </div>
                )}
                <div className="campo-gestion">
                  <label htmlFor="traslado-destino">Estante destino</label>
                  <input
                    type="search"
                    aria-label="Busca o elige un estante"
                    placeholder="Busca o elige un estante"
                    value={buscaEstante}
                    onChange={(e) => setBuscaEstante(e.target.value)}
                  />
                  {distDestino && distDestino.estantes.length === 0 && !otra ? (
                    <p className="texto-suave">Esa bodega no tiene estantes todavía.</p>
                  ) : (
                    <select
                      id="traslado-destino"
                      value={destinoValido ?? ""}
                      onChange={(e) => setDestino(e.target.value || null)}
                    >
                      {otra ? (
                        <option value="">Sin estante (queda sin ubicar)</option>
                      ) : (
                        <option value="">Elige un estante</option>
                      )}
                      {estantesDestino.map((e) => (
                        <option key={e.id} value={e.id}>
                          {e.codigo}
                        </option>
                      ))}
                    </select>
                  )}
                </div>
                <div className="campo-gestion">
                  <label htmlFor="traslado-nota">Nota (opcional)</label>
                  <input
                    id="traslado-nota"
                    maxLength={200}
                    placeholder="Por qué lo mueves"
                    value={nota}
                    onChange={(e) => setNota(e.target.value)}
                  />
                </div>
                <section className="bodega-antes" aria-label="Antes y después">
                  <h3>Antes y después</h3>
                  <p>{nombreProducto}</p>
                  {revision.origen && revision.destino ? (
                    [revision.origen, revision.destino].map((l) => (
                      <p key={l.etiqueta} className="bodega-antes__linea">
                        <span>{l.etiqueta}</span>
                        <span
                          aria-label={`${l.antes} pasa a ${l.despues}`}
                        >{`${l.antes} → ${l.despues}`}</span>
                      </p>
                    ))
                  ) : (
                    <p className="texto-suave">
                      Elige el estante de destino para ver cómo quedan las cantidades.
                    </p>
                  )}
                  {otra && (
                    <p className="texto-suave">
                      {`El valor total del inventario no cambia: sale de ${bodega.nombre} y entra a ${distDestino?.bodega.nombre ?? activas.find((b) => b.id === bodegaDestino)?.nombre ?? ""} al mismo costo.`}
                    </p>
                  )}
                </section>
              </>
            )}
            {mostrarError && revision.error && (
              <p className="campo-gestion__error" role="alert">
                {revision.error}
              </p>
            )}
            <div className="bodega-fila bodega-fila--fin">
              <button type="button" className="boton" onClick={alCerrar}>
                Cancelar
              </button>
              <button type="submit" className="boton boton--principal" disabled={!productoId || ocupado}>
                Confirmar traslado
              </button>
            </div>
          </form>
        </Dialogo.Content>
      </Dialogo.Portal>
    </Dialogo.Root>
  );
}
