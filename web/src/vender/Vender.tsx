// La vista de venta: columna de productos (búsqueda, lector, categorías y cuadrícula) y columna de la
// venta (modo, carrito, totales, opciones). Trabaja entera desde el dispositivo.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
} from "react";
import { buscarPorCodigo, normalizarCodigo } from "../nucleo/codigos";
import { formatearPesos } from "../nucleo/dinero";
import { nuevoId } from "../nucleo/registros";
import { calcularTotales } from "../nucleo/ventas";
import type { Empresa } from "../sesion/tipos";
import type { SistemaSync } from "../sync/sistema";
import { avisarLectura } from "../ui/avisarLectura";
import { avisar } from "../ui/avisos";
import { LectorTeclado } from "../ui/LectorTeclado";
import { EncabezadoPagina } from "../ui/piezas";
import { AvisoExistencias } from "./AvisoExistencias";
import { ColumnaProductos } from "./ColumnaProductos";
import { itemDeLibre, productoDeServicio } from "./catalogoVenta";
import { DialogoCobro } from "./cobro/DialogoCobro";
import { usarCaja } from "./cobro/usarCaja";
import { guardarCuentas, leerCuentas, ponerEnEspera } from "./cuentas";
import { extrasEfectivos, ventaDeLaAplicacion, type Almacen, type Venta } from "./estadoVenta";
import { marcar, medirDesde } from "./marcas";
import { ControlPropina, OpcionesVenta, usarClientes } from "./Opciones";
import { PanelVenta, textoUnidades } from "./PanelVenta";
import {
  chequearSumar,
  modoPorOmision,
  modosHabilitados,
  resolverModo,
  type AvisoExistencias as Aviso,
} from "./reglas";
import { SeccionModo } from "./SeccionModo";
import { ETIQUETA_MODO, type CuentaAbierta, type ItemCatalogo } from "./tipos";
import { suscribirUltimoDocumento, ultimoDocumento } from "../documentos/almacenDocumentos";
import { fotoDeVenta } from "./documentos/fotoVenta";
import { Preventa } from "./documentos/Preventa";
import { reimprimirUltimo } from "../documentos/reimprimir";
import { documentosDe } from "../documentos/sistemaDocumentos";
import { usarDocumentos } from "../documentos/usarDocumentos";
import type { PuenteEscritorio } from "../marco/puenteEscritorio";
import { usarCatalogo } from "./usarCatalogo";
import "../ui/ficha.css";
import "./vender.css";

/** Porcentaje de propina sugerido cuando la configuración de documentos no dice otro. */
export const PROPINA_SUGERIDA = "10";

// Una sola consulta de medios para toda la vista: suscribirse y leerla en cada dibujo (cada toque)
// evaluaba la consulta de nuevo y volvía a poner el oyente.
const CONSULTA_ANGOSTA = "(max-width: 900px)";
let angosta: { de: typeof globalThis.matchMedia; consulta: MediaQueryList } | null = null;
function consultaAngosta(): MediaQueryList | null {
  const de = globalThis.matchMedia as typeof globalThis.matchMedia | undefined;
  if (!de) return null;
  if (angosta?.de !== de) angosta = { de, consulta: de.call(globalThis, CONSULTA_ANGOSTA) };
  return angosta.consulta;
}
const suscribirAngosta = (o: () => void) => {
  const m = consultaAngosta();
  m?.addEventListener("change", o);
  return () => m?.removeEventListener("change", o);
};
const esAngosta = () => consultaAngosta()?.matches ?? false;

function usarAngosta(): boolean {
  return useSyncExternalStore(suscribirAngosta, esAngosta);
}

export interface PropsVender {
  sistema: SistemaSync;
  empresa: Pick<
    Empresa,
    "modosVenta" | "permitirVentaSinStock" | "permitirVentaSinTurno" | "redondeoEfectivo"
  >;
  venta?: Venta;
  kv?: Almacen | null;
  sugerido?: string;
  /** Dentro del cascarón: sus atajos globales ("imprimir último" lo atiende esta vista). */
  puenteEscritorio?: Pick<PuenteEscritorio, "atajos"> | null;
}

export function Vender({
  sistema,
  empresa,
  venta = ventaDeLaAplicacion(),
  kv,
  sugerido: sugeridoDado,
  puenteEscritorio = null,
}: PropsVender) {
  const almacen = useMemo(() => (kv !== undefined ? kv : (globalThis.localStorage ?? null)), [kv]);
  const estado = useSyncExternalStore(venta.suscribir, venta.obtener);
  const enVenta = useMemo(
    () => ({ suscribir: venta.suscribir, unidades: (id: string) => venta.obtener().cantidades[id] ?? 0 }),
    [venta],
  );
  const habilitados = useMemo(() => modosHabilitados(empresa.modosVenta), [empresa.modosVenta]);
  const modo = habilitados.includes(estado.modo) ? estado.modo : modoPorOmision(habilitados);
  useEffect(() => {
    const m = resolverModo(estado.modo, estado.modoElegido, habilitados);
    if (m !== estado.modo) venta.ajustarModo(m);
  }, [estado.modo, estado.modoElegido, habilitados, venta]);

  const [cobrando, setCobrando] = useState(false);
  // Configuración e historial de documentos de la empresa, y el último documento de esta ejecución.
  const documentos = usarDocumentos(documentosDe(sistema));
  const ultimo = useSyncExternalStore(suscribirUltimoDocumento, ultimoDocumento);
  // La propina sugerida es la de la configuración de documentos (10 % cuando no dice otra).
  const sugerido = sugeridoDado ?? (documentos.config.impuestos?.propinaPorcentaje || PROPINA_SUGERIDA);

  const { consulta, productos, buscarFuera } = usarCatalogo(sistema);
  // Productos tocados que la búsqueda trajo de la copia local más allá de los que hay en memoria:
  // forman líneas como los demás (después de ellos, en el orden en que se tocaron).
  const [deFuera, setDeFuera] = useState<readonly ItemCatalogo[]>([]);
  const enMemoria = useMemo(() => new Set(productos.map((p) => p.id)), [productos]);
  const fuera = useMemo(() => deFuera.filter((p) => !enMemoria.has(p.id)), [deFuera, enMemoria]);
  const catalogo = useMemo(
    () => [...productos, ...fuera, ...estado.extras.libres.map(itemDeLibre)],
    [productos, fuera, estado.extras.libres],
  );
  // Lugar de cada ítem en el catálogo: las líneas se arman recorriendo el carrito, no el catálogo.
  const porId = useMemo(() => {
    const m = new Map<string, { item: ItemCatalogo; lugar: number }>();
    catalogo.forEach((item, lugar) => m.set(item.id, { item, lugar }));
    return m;
  }, [catalogo]);
  const efectivos = useMemo(
    () => extrasEfectivos(estado.extras, modo, sugerido),
    [estado.extras, modo, sugerido],
  );
  // Solo los ítems con unidades forman líneas: el núcleo recibe esos, en orden de catálogo.
  const enCarrito = useMemo(() => {
    const l: { item: ItemCatalogo; lugar: number }[] = [];
    for (const [id, n] of Object.entries(estado.cantidades)) {
      const e = porId.get(id);
      if (e && n > 0) l.push(e);
    }
    return l.sort((a, b) => a.lugar - b.lugar).map((e) => e.item);
  }, [porId, estado.cantidades]);
  const totales = useMemo(
    () => calcularTotales(enCarrito, estado.cantidades, efectivos),
    [enCarrito, estado.cantidades, efectivos],
  );
  useLayoutEffect(() => medirDesde("vender:toque-total", "vender:toque"), [totales]);
  // Base (y tope) del descuento a toda la venta: las líneas después de sus propios descuentos (la
  // suma viene con los totales, sin una llamada al núcleo por línea en cada toque).
  const baseDescuento = totales.baseDescuento;

  const [aviso, setAviso] = useState<Aviso | null>(null);
  const permitir = empresa.permitirVentaSinStock !== false;
  /** Suma una unidad pasando por el chequeo de existencias; devuelve si la sumó. */
  /** Suma `cuantas` unidades (una por omisión) pasando por el chequeo de existencias; dice si las sumó. */
  const sumar = useCallback(
    (item: ItemCatalogo, cuantas = 1): boolean => {
      const e = venta.obtener();
      const q = e.cantidades[item.id] ?? 0;
      const r = chequearSumar(item, q, e.noVolverAPreguntar, permitir, cuantas);
      if (r.agregar) {
        if (cuantas === 1) venta.sumar(item.id);
        else venta.fijarCantidad(item.id, q + cuantas);
      } else setAviso(r.aviso);
      return r.agregar;
    },
    [venta, permitir],
  );
  const tocar = useCallback(
    (item: ItemCatalogo, cuantas = 1) => {
      marcar("vender:toque");
      if (!enMemoria.has(item.id)) setDeFuera((l) => (l.some((p) => p.id === item.id) ? l : [...l, item]));
      sumar(item, cuantas);
    },
    [sumar, enMemoria],
  );
  /** Una cantidad escrita en la línea: más unidades pasan por el chequeo; menos, o 0, se fijan. */
  const fijarCantidad = useCallback(
    (item: ItemCatalogo, n: number) => {
      const q = venta.obtener().cantidades[item.id] ?? 0;
      if (n > q) sumar(item, n - q);
      else venta.fijarCantidad(item.id, n);
    },
    [venta, sumar],
  );
  // Manejadores estables de las líneas: una línea que no cambió no se vuelve a dibujar.
  const quitar = useCallback((id: string) => venta.quitar(id), [venta]);
  const anotar = useCallback(
    (id: string, t: string) => venta.cambiarExtras((x) => ({ ...x, notas: { ...x.notas, [id]: t } })),
    [venta],
  );
  const descontar = useCallback(
    (id: string, t: string) =>
      venta.cambiarExtras((x) => ({ ...x, descuentos: { ...x.descuentos, [id]: t } })),
    [venta],
  );

  // Códigos: Enter en la búsqueda, el lector de teclado y (con su tarea) la cámara.
  const [desconocido, setDesconocido] = useState<string | null>(null);
  const productosRef = useRef(productos);
  productosRef.current = productos;
  const leerCodigo = useCallback(
    (codigo: string, cuantas = 1) => {
      const item = buscarPorCodigo(productosRef.current, codigo);
      if (!item) {
        avisarLectura("error");
        setDesconocido(normalizarCodigo(codigo));
        return;
      }
      setDesconocido(null);
      const agregado = sumar(item, cuantas);
      avisarLectura(agregado ? "ok" : "error");
      if (agregado) avisar(`Agregado: ${item.nombre}`);
    },
    [sumar],
  );
  useEffect(() => new LectorTeclado(leerCodigo).conectar(window), [leerCodigo]);
  const descartar = useCallback(() => setDesconocido(null), []);

  useLayoutEffect(() => marcar("vender:montaje"), []);
  const [cuentas, setCuentas] = useState<CuentaAbierta[]>(() => leerCuentas(almacen));
  const cambiarCuentas = (l: CuentaAbierta[]) => {
    setCuentas(l);
    guardarCuentas(almacen, l);
  };

  const servicio = useMemo(() => productoDeServicio(productos), [productos]);
  const clientes = usarClientes(sistema, estado.extras.clienteId !== null);
  const cliente = clientes.data?.find((c) => c.id === estado.extras.clienteId) ?? null;
  const caja = usarCaja(sistema);
  const angosta = usarAngosta();
  const raiz = useRef<HTMLDivElement>(null);
  // En pantallas anchas la vista se ajusta al alto que queda bajo el encabezado de la aplicación.
  useLayoutEffect(() => {
    const el = raiz.current;
    if (!el || angosta) return;
    const medir = () => {
      const arriba = el.getBoundingClientRect().top + globalThis.scrollY;
      el.style.setProperty("--vender-arriba", `${Math.max(0, Math.round(arriba))}px`);
    };
    medir();
    globalThis.addEventListener("resize", medir);
    return () => globalThis.removeEventListener("resize", medir);
  }, [angosta]);
  const hayUnidades = totales.unidades > 0;

  const hayUltimo = ultimo !== null || documentos.historial.length > 0;
  const reimprimir = useCallback(() => void reimprimirUltimo(documentosDe(sistema)), [sistema]);
  // F4 reimprime mientras se ve la vista de venta (Alt+F4 queda para el sistema); el atajo global
  // "imprimir último" del cascarón también, y solo aquí: fuera de la venta no imprime nada.
  useEffect(() => {
    const alTeclear = (e: KeyboardEvent) => {
      if (e.key !== "F4" || e.altKey || e.ctrlKey || e.metaKey) return;
      e.preventDefault();
      if (!e.repeat) reimprimir();
    };
    window.addEventListener("keydown", alTeclear);
    const dejar = puenteEscritorio?.atajos.escuchar((accion) => {
      if (accion === "imprimir_ultimo") void reimprimirUltimo(documentosDe(sistema), true);
    });
    return () => {
      window.removeEventListener("keydown", alTeclear);
      dejar?.();
    };
  }, [reimprimir, puenteEscritorio, sistema]);
  const armarFoto = () =>
    fotoDeVenta({
      id: nuevoId(),
      fecha: new Date().toISOString(),
      totales,
      catalogo: enCarrito,
      extras: efectivos,
      cliente: cliente
        ? {
            nombre: cliente.nombre,
            documento: cliente.documento,
            telefono: cliente.telefono,
            correo: cliente.correo,
            direccion: typeof cliente.direccion === "string" ? cliente.direccion : undefined,
          }
        : null,
      contexto: estado.contexto,
    });
  // Estable para la pre-cuenta (memorizada): la foto se arma al pedirla, con la venta de ese momento.
  const foto = useRef(armarFoto);
  foto.current = armarFoto;
  const tomarFoto = useCallback(() => foto.current(), []);

  return (
    <div className={angosta ? "vender" : "vender vender--ajustada"} ref={raiz}>
      <EncabezadoPagina
        titulo="Vender"
        descripcion="Toca un producto y se suma. Sin menús, sin pasos de más."
        acciones={
          habilitados.length > 1 ? (
            <label className="vender-campo vender-modo" data-tour="vender-modos">
              <span>Modo de venta</span>
              <select value={modo} onChange={(e) => venta.elegirModo(e.target.value as typeof modo)}>
                {habilitados.map((m) => (
                  <option key={m} value={m}>
                    {ETIQUETA_MODO[m]}
                  </option>
                ))}
              </select>
            </label>
          ) : undefined
        }
      />
      <div className={`vender__columnas${angosta ? " vender__columnas--apiladas" : ""}`}>
        <ColumnaProductos
          productos={productos}
          buscarFuera={buscarFuera}
          enVenta={enVenta}
          estadoConsulta={consulta.isPending ? "cargando" : consulta.isError ? "error" : "lista"}
          error={consulta.error}
          reintentar={consulta.refetch}
          alTocar={tocar}
          alLeerCodigo={leerCodigo}
          desconocido={desconocido}
          alDescartar={descartar}
        />
        <aside className="vender__venta" aria-label="Venta">
          <SeccionModo
            modo={modo}
            contexto={estado.contexto}
            cuentas={cuentas}
            hayUnidades={hayUnidades}
            alCampo={(k, v) => venta.fijarContexto(k, v)}
            alPonerEnEspera={() => {
              const e = venta.obtener();
              cambiarCuentas(
                ponerEnEspera(
                  cuentas,
                  { ...e, extras: extrasEfectivos(e.extras, modo, sugerido), modo },
                  nuevoId(),
                  new Date(),
                ),
              );
              venta.limpiarTodo();
            }}
            alRetomar={(c) => {
              venta.retomar(c);
              cambiarCuentas(cuentas.filter((x) => x.id !== c.id));
            }}
            alDescartar={(c) => cambiarCuentas(cuentas.filter((x) => x.id !== c.id))}
          />
          <PanelVenta
            catalogo={enCarrito}
            extras={estado.extras}
            totales={totales}
            alSumar={sumar}
            alQuitar={quitar}
            alCantidad={fijarCantidad}
            alNota={anotar}
            alDescuento={descontar}
            alVaciar={() => venta.limpiarTodo()}
            alCobrar={() => setCobrando(true)}
            preventa={
              <Preventa
                empresaId={sistema.empresaId}
                config={documentos.config}
                habilitados={habilitados}
                modo={modo}
                vacia={!hayUnidades}
                tomarFoto={tomarFoto}
                kv={almacen}
                hayUltimo={hayUltimo}
                alReimprimir={reimprimir}
              />
            }
          />
          {modo === "restaurante" && (
            <ControlPropina
              extras={efectivos}
              propina={totales.propina}
              sugerido={sugerido}
              alCambiar={(f) => venta.cambiarExtras((x) => f(extrasEfectivos(x, modo, sugerido)))}
            />
          )}
          <OpcionesVenta
            sistema={sistema}
            modo={modo}
            extras={estado.extras}
            propina={totales.propina}
            sugerido={sugerido}
            servicio={servicio}
            baseDescuento={baseDescuento}
            alCambiar={(f) => venta.cambiarExtras(f)}
            alAgregarLibre={(l) => {
              venta.cambiarExtras((x) => ({ ...x, libres: [...x.libres, l] }));
              venta.sumar(l.id);
            }}
          />
        </aside>
      </div>
      {angosta && hayUnidades && (
        <div className="vender-barra-flotante">
          <span>{textoUnidades(totales.unidades)}</span>
          <strong>{formatearPesos(totales.total)}</strong>
          <button
            type="button"
            className="boton boton--principal"
            onClick={() => document.getElementById("panel-venta")?.scrollIntoView({ behavior: "smooth" })}
          >
            Ver la venta
          </button>
        </div>
      )}
      <AvisoExistencias
        aviso={aviso}
        alCerrar={() => setAviso(null)}
        alVenderIgual={(noPreguntar) => {
          if (aviso) {
            const q = venta.obtener().cantidades[aviso.producto.id] ?? 0;
            venta.fijarCantidad(aviso.producto.id, q + (aviso.unidades ?? 1));
          }
          if (noPreguntar) venta.fijarNoVolverAPreguntar();
          setAviso(null);
        }}
      />
      {cobrando && (
        <DialogoCobro
          sistema={sistema}
          empresa={empresa}
          caja={caja}
          datos={{
            totales,
            catalogo,
            extras: efectivos,
            servicioId: servicio?.id,
            cliente,
            contexto: estado.contexto,
          }}
          alLimpiar={() => venta.limpiarTodo()}
          alCerrar={() => setCobrando(false)}
        />
      )}
    </div>
  );
}
