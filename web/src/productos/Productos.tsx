// Vista de productos: encabezado con acciones, filtros, la cuenta "{n} de {total} productos", la
// tabla o las tarjetas, el formulario y la desactivación con "Deshacer".
import * as Dialogo from "@radix-ui/react-dialog";
import * as Switch from "@radix-ui/react-switch";
import { useCallback, useEffect, useId, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { ErrorApi } from "../sync/api";
import type { SistemaSync } from "../sync/sistema";
import { avisar } from "../ui/avisos";
import { reservarCodigoInterno } from "../ui/codigoInterno";
import { tomarCodigoPendiente } from "../ui/codigoPendiente";
import { usarCatalogoIconos } from "../ui/FichaProducto";
import { marcar, medirDesde } from "../ui/marcas";
import { usarConsultaMedios, usarEnLinea } from "../ui/medios";
import { EncabezadoPagina, ErrorConsulta, ListaVacia, MarcadorCarga, SinCoincidencias } from "../ui/piezas";
import { cuerpoDe, usarGuardarProducto, usarListaGestion } from "./consultas";
import { FormularioProducto, SIN_SERVICIO } from "./FormularioProducto";
import {
  categoriasDe,
  FILTROS_VACIOS,
  filtrar,
  hayFiltros,
  indexar,
  ORDEN_INICIAL,
  ordenar,
  siguienteOrden,
  type ClaveOrden,
  type Filtros,
  type ProductoGestion,
} from "./lista";
import { TablaProductos, TarjetasProductos, type AccionesProducto } from "./TablaProductos";
import "../ui/dialogo.css";
import "../ui/formulario.css";
import "./productos.css";

const ORDENES: { clave: ClaveOrden; etiqueta: string }[] = [
  { clave: "nombre", etiqueta: "Nombre" },
  { clave: "categoria", etiqueta: "Categoría" },
  { clave: "precio", etiqueta: "Precio" },
  { clave: "stock", etiqueta: "Existencias" },
];

function Interruptor({
  etiqueta,
  valor,
  alCambiar,
}: {
  etiqueta: string;
  valor: boolean;
  alCambiar: (v: boolean) => void;
}) {
  const id = useId();
  return (
    <div className="filtros-productos__interruptor">
      <Switch.Root id={id} className="interruptor" checked={valor} onCheckedChange={alCambiar}>
        <Switch.Thumb className="interruptor__perilla" />
      </Switch.Root>
      <label htmlFor={id}>{etiqueta}</label>
    </div>
  );
}

type EstadoFormulario = { producto?: ProductoGestion; codigo?: string } | null;

export function Productos({ sistema }: { sistema: SistemaSync }) {
  const navegar = useNavigate();
  const consulta = usarListaGestion(sistema);
  const guardar = usarGuardarProducto(sistema);
  const conectado = usarEnLinea(sistema.conectividad);
  const enLinea = conectado && consulta.data?.local !== true;
  const angosta = usarConsultaMedios("(max-width: 600px)");
  const [vista, setVista] = useState<"tabla" | "tarjetas">("tabla");
  // La paleta llega con "?buscar=" para mostrar el producto que se eligió ahí.
  const [params] = useSearchParams();
  const buscado = params.get("buscar");
  const [filtros, setFiltros] = useState<Filtros>(() => ({ ...FILTROS_VACIOS, texto: buscado ?? "" }));
  useEffect(() => {
    if (buscado !== null) setFiltros((f) => ({ ...f, texto: buscado }));
  }, [buscado]);
  const [orden, setOrden] = useState(ORDEN_INICIAL);
  const [formulario, setFormulario] = useState<EstadoFormulario>(null);
  const [aDesactivar, setADesactivar] = useState<ProductoGestion | null>(null);
  const [desactivando, setDesactivando] = useState(false);
  const catalogo = usarCatalogoIconos(consulta.isSuccess);

  // El código que dejó la venta abre el formulario del producto nuevo con él (una sola vez).
  const pendiente = useRef<string | null | undefined>(undefined);
  useEffect(() => {
    if (pendiente.current !== undefined) return;
    pendiente.current = tomarCodigoPendiente();
    if (pendiente.current) setFormulario({ codigo: pendiente.current });
  }, []);

  const productos = consulta.data?.productos;
  const indice = useMemo(() => indexar(productos ?? []), [productos]);
  const ordenados = useMemo(() => ordenar(indice, orden), [indice, orden]);
  const visibles = useMemo(() => filtrar(ordenados, filtros), [ordenados, filtros]);
  useLayoutEffect(() => marcar("productos:montaje"), []);
  useLayoutEffect(() => medirDesde("productos:filtro", "productos:tecla"), [visibles]);
  const categorias = useMemo(() => categoriasDe(productos ?? []), [productos]);

  const necesitaServicio = useCallback(() => {
    if (enLinea) return false;
    avisar(SIN_SERVICIO);
    return true;
  }, [enLinea]);
  const cambiarActivo = useCallback(
    async (p: ProductoGestion, activo: boolean) => {
      try {
        await guardar(cuerpoDe(p, { activo }), p.id);
        return true;
      } catch (e) {
        avisar(e instanceof ErrorApi ? e.message : "No pudimos guardar el producto.");
        return false;
      }
    },
    [guardar],
  );
  const acciones = useMemo<AccionesProducto>(
    () => ({
      editar: (p) => setFormulario({ producto: p }),
      cambiarActivo: (p) => {
        if (necesitaServicio()) return;
        if (p.activo) setADesactivar(p);
        else void cambiarActivo(p, true);
      },
    }),
    [necesitaServicio, cambiarActivo],
  );
  const desactivar = async () => {
    const p = aDesactivar;
    if (!p) return;
    setDesactivando(true);
    const hecho = await cambiarActivo(p, false);
    setDesactivando(false);
    setADesactivar(null);
    if (hecho)
      avisar(`${p.nombre} desactivado`, {
        etiqueta: "Deshacer",
        alAccionar: () => void cambiarActivo(p, true),
      });
  };

  const nuevo = () => setFormulario({});
  const encabezado = (
    <EncabezadoPagina
      titulo="Productos"
      descripcion="Tu catálogo: precios, mínimos y datos propios de tu negocio."
      acciones={
        <>
          <button
            type="button"
            className="boton"
            data-tour="productos-etiquetas"
            onClick={() => void navegar("/productos/etiquetas")}
          >
            Imprimir etiquetas
          </button>
          <button
            type="button"
            className="boton boton--principal"
            data-tour="productos-nuevo"
            onClick={nuevo}
          >
            Nuevo producto
          </button>
        </>
      }
    />
  );

  let cuerpo;
  if (consulta.isPending) cuerpo = <MarcadorCarga texto="Cargando productos" />;
  else if (consulta.isError)
    cuerpo = <ErrorConsulta error={consulta.error} reintentar={() => void consulta.refetch()} />;
  else if (indice.length === 0)
    cuerpo = (
      <ListaVacia
        titulo="Aún no tienes productos"
        texto="Crea el primero o trae todo tu catálogo desde un Excel."
        crear="Crear producto"
        alCrear={nuevo}
      />
    );
  else {
    const cambiar = (c: Partial<Filtros>) => setFiltros((f) => ({ ...f, ...c }));
    const enTarjetas = angosta || vista === "tarjetas";
    cuerpo = (
      <>
        <div className="filtros-productos">
          <label className="filtros-productos__buscar">
            <span>Buscar productos</span>
            <input
              type="search"
              className="entrada"
              placeholder="Nombre, código o categoría"
              value={filtros.texto}
              onChange={(e) => {
                marcar("productos:tecla");
                cambiar({ texto: e.target.value });
              }}
            />
          </label>
          <label>
            <span>Filtrar por categoría</span>
            <select
              className="entrada"
              value={filtros.categoria}
              onChange={(e) => cambiar({ categoria: e.target.value })}
            >
              <option value="">Todas las categorías</option>
              {categorias.map((c) => (
                <option key={c} value={c}>
                  {c}
                </option>
              ))}
            </select>
          </label>
          <label>
            <span>Ordenar por</span>
            <select
              className="entrada"
              value={orden.clave}
              onChange={(e) => setOrden((o) => siguienteOrden(o, e.target.value as ClaveOrden))}
            >
              {ORDENES.map((o) => (
                <option key={o.clave} value={o.clave}>
                  {o.etiqueta}
                </option>
              ))}
            </select>
          </label>
          <Interruptor
            etiqueta="Stock bajo"
            valor={filtros.stockBajo}
            alCambiar={(v) => cambiar({ stockBajo: v })}
          />
          <Interruptor
            etiqueta="Solo activos"
            valor={filtros.soloActivos}
            alCambiar={(v) => cambiar({ soloActivos: v })}
          />
          {!angosta && (
            <div role="group" aria-label="Vista" className="filtros-productos__vista">
              {(["tabla", "tarjetas"] as const).map((v) => (
                <button
                  key={v}
                  type="button"
                  className="boton"
                  aria-pressed={vista === v}
                  onClick={() => setVista(v)}
                >
                  {v === "tabla" ? "Tabla" : "Tarjetas"}
                </button>
              ))}
            </div>
          )}
        </div>
        {!enLinea && (
          <p className="aviso-sin-servicio" role="status">
            {SIN_SERVICIO}
          </p>
        )}
        <p className="texto-suave" aria-live="polite">{`${visibles.length} de ${indice.length} productos`}</p>
        {visibles.length === 0 ? (
          <SinCoincidencias
            titulo="Ningún producto coincide"
            alQuitarFiltros={hayFiltros(filtros) ? () => setFiltros(FILTROS_VACIOS) : null}
          />
        ) : enTarjetas ? (
          <TarjetasProductos entradas={visibles} catalogo={catalogo} acciones={acciones} />
        ) : (
          <TablaProductos
            entradas={visibles}
            orden={orden}
            alOrdenar={(c) => setOrden((o) => siguienteOrden(o, c))}
            catalogo={catalogo}
            acciones={acciones}
          />
        )}
      </>
    );
  }

  return (
    <div className="pagina-productos">
      {encabezado}
      {cuerpo}
      <FormularioProducto
        abierto={formulario !== null}
        producto={formulario?.producto}
        codigoInicial={formulario?.codigo ?? ""}
        enLinea={enLinea}
        alCerrar={() => setFormulario(null)}
        guardar={guardar}
        reservar={() => reservarCodigoInterno(sistema.api)}
      />
      <Dialogo.Root
        open={aDesactivar !== null}
        onOpenChange={(a) => !a && !desactivando && setADesactivar(null)}
      >
        <Dialogo.Portal>
          <Dialogo.Overlay className="dialogo-fondo" />
          <Dialogo.Content className="dialogo">
            <Dialogo.Title>Desactivar producto</Dialogo.Title>
            <Dialogo.Description>
              {`¿Desactivar ${aDesactivar?.nombre ?? ""}? Deja de aparecer en Vender, pero conserva su historial y puedes activarlo de nuevo cuando quieras.`}
            </Dialogo.Description>
            <div className="formulario-producto__acciones">
              <Dialogo.Close asChild>
                <button type="button" className="boton" disabled={desactivando}>
                  Cancelar
                </button>
              </Dialogo.Close>
              <button
                type="button"
                className="boton boton--principal"
                disabled={desactivando}
                onClick={() => void desactivar()}
              >
                Sí, desactivar
              </button>
            </div>
          </Dialogo.Content>
        </Dialogo.Portal>
      </Dialogo.Root>
    </div>
  );
}
